#include "ui/QtView.h"

#include "core/DisplayText.h"
#include "core/Events.h"
#include "core/FixedTexts.h"
#include "core/Languages.h"
#include "core/NumericEditing.h"
#include "ui/Accessibility.h"
#include "ui/Contrast.h"
#include "ui/ElidingLabel.h"
#include "ui/FieldEdit.h"
#include "ui/FigureWidgets.h"
#include "ui/Fonts.h"
#include "ui/SystemInfo.h"
#include "ui/Twips.h"
#include "ui/UpDownControl.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace corvane::ui {

namespace {

using core::ControlKind;

QString ToQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text)
{
    return text.toStdString();
}

int MouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return core::mouse::kLeft;
    case Qt::RightButton:
        return core::mouse::kRight;
    case Qt::MiddleButton:
        return core::mouse::kMiddle;
    default:
        return 0;
    }
}

int MouseButtons(Qt::MouseButtons buttons)
{
    return (buttons.testFlag(Qt::LeftButton) ? core::mouse::kLeft : 0) |
           (buttons.testFlag(Qt::RightButton) ? core::mouse::kRight : 0) |
           (buttons.testFlag(Qt::MiddleButton) ? core::mouse::kMiddle : 0);
}

// Sets the control's own font, when it differs from the one it inherits. A change of font lays out
// and measures the control's text again, so it comes before the text.
void SetOwnFont(const core::ControlSpec& design, QWidget& widget)
{
    if (design.figure) {
        widget.setFont(FigureFont(9));
    } else if (design.gothicFont) {
        const QFont gothic = JapaneseGothicFont(9);
        if (widget.font() != gothic) {
            widget.setFont(gothic);
        }
    }
}

// Whether the box `name` holds a number the user types or steps: a field with a key rule, or a box
// that a spin control steps.
bool HoldsANumber(std::string_view name)
{
    if (core::FindNumericField(name).has_value()) {
        return true;
    }
    const auto& controls = core::MainWindowControls();
    return std::any_of(controls.begin(), controls.end(), [name](const core::ControlSpec& design) {
        return design.kind == ControlKind::Spin && design.partner == name;
    });
}

// Tab stops at the selected option of a group, as at a group of radio buttons, whoever selected it; the
// arrow keys move within the group. (Left alone, the stop stays with the option that last had the focus.)
void MakeTabStopOfItsGroup(QAbstractButton& selected)
{
    if (QButtonGroup* group = selected.group()) {
        for (QAbstractButton* button : group->buttons()) {
            const int policy = button->focusPolicy();
            button->setFocusPolicy(
                static_cast<Qt::FocusPolicy>(button == &selected ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
        }
    }
}

bool IsEnterKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

QtView::QtView(QMainWindow& window, core::EventRouter& events)
    : m_window(window)
    , m_events(events)
{}

QtView::~QtView() = default;

void QtView::Build(const std::vector<core::ControlSpec>& controls)
{
    // Before the first widget: the options and the focus sink are seen in their own way.
    InstallAccessibility();
    m_client = new QWidget(&m_window);
    m_client->setObjectName(QStringLiteral("client"));
    m_window.setCentralWidget(m_client);

    for (const auto& design : controls) {
        Control control;
        control.design = &design;
        if (design.kind == ControlKind::Window) {
            m_window.setObjectName(ToQt(design.name));
            m_window.setWindowTitle(ToQt(design.text));
        } else if (design.kind == ControlKind::MenuItem) {
            control.action = m_window.menuBar()->addAction(ToQt(design.text));
            control.action->setObjectName(ToQt(design.name));
            control.action->setEnabled(design.enabled);
        } else {
            const auto parent = m_controls.find(design.parent);
            QWidget* parentWidget =
                parent != m_controls.end() && parent->second.widget != nullptr ? parent->second.widget : m_client;
            control.widget = CreateWidget(design, parentWidget);
            m_byWidget[control.widget] = &design;
        }
        m_controls.emplace(design.name, control);
    }

    // Tab walks the columns of the rows in turn.
    std::vector<const Control*> tabbed;
    for (const auto& [name, control] : m_controls) {
        if (control.design->tabIndex >= 0 && control.widget != nullptr) {
            tabbed.push_back(&control);
        }
    }
    std::sort(tabbed.begin(), tabbed.end(),
              [](const Control* a, const Control* b) { return a->design->tabIndex < b->design->tabIndex; });
    for (std::size_t i = 1; i < tabbed.size(); ++i) {
        QWidget::setTabOrder(tabbed[i - 1]->widget, tabbed[i]->widget);
    }

    WidenNumberBoxes();
    KeepCaptionsClearOfFigures();

    for (const auto& [name, control] : m_controls) {
        Connect(control);
    }
    // One filter on the application sees the mouse events of every control and every key of the
    // window before the focused control does.
    qApp->installEventFilter(this);
}

QWidget* QtView::CreateWidget(const core::ControlSpec& design, QWidget* parent)
{
    QWidget* widget = nullptr;
    const QString text = ToQt(design.text);
    switch (design.kind) {
    case ControlKind::TextBox: {
        FieldEdit* edit = nullptr;
        if (HoldsANumber(design.name)) {
            edit = new NumberEdit(parent); // in the figures' font, fitted to its text
        } else {
            edit = design.figure ? new FigureEdit(parent) : new FieldEdit(parent);
            SetOwnFont(design, *edit);
        }
        edit->setText(text);
        edit->setAcceptDrops(design.acceptsDrops);
        if (design.rightAligned) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (design.borderless) {
            edit->setFrame(false);
        }
        if (design.discardsKeys) {
            // A box that takes no typed keys takes the focus from Tab alone, where Tab stops at it (its
            // handlers may step its value by keys): a click or a double-click on it leaves the focus where
            // its handlers put it.
            edit->setReadOnly(true);
            edit->setFocusPolicy(design.tabStop ? Qt::TabFocus : Qt::NoFocus);
        }
        if (design.buttonFace) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
            edit->setPalette(palette);
        }
        // A disabled video or audio box still shows a figure to read: the computed video bitrate.
        MakeDisabledTextReadable(*edit);
        if (design.acceptsDrops) {
            edit->setCursor(Qt::ArrowCursor);
        }
        widget = edit;
        break;
    }
    case ControlKind::Label: {
        QLabel* label =
            design.figure ? static_cast<QLabel*>(new FigureLabel(text, parent)) : new ElidingLabel(text, parent);
        // Labels show data such as titles: an "&" in them is no access key.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment((design.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        // Labels are painted on their container, beneath every other control.
        label->lower();
        widget = label;
        break;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(text, parent);
        box->setChecked(design.value != 0);
        if (core::ArrayNameOf(design.name) == core::ControlArray("VideoCHK").Name() ||
            core::ArrayNameOf(design.name) == core::ControlArray("AudioCHK").Name()) {
            box->setLayoutDirection(Qt::RightToLeft); // the box stands right of its caption
        }
        widget = box;
        break;
    }
    case ControlKind::Option: {
        auto* button = new QPushButton(text, parent);
        ShowAsRadioButton(*button);
        button->setCheckable(true);
        button->setChecked(design.selected);
        const QString groupName = ToQt(core::ArrayNameOf(design.name));
        auto* group = m_window.findChild<QButtonGroup*>(groupName, Qt::FindDirectChildrenOnly);
        if (group == nullptr) {
            group = new QButtonGroup(&m_window);
            group->setObjectName(groupName);
            group->setExclusive(true);
        }
        group->addButton(button, core::ArrayIndexOf(design.name));
        MarkSelectionClearly(*button);
        widget = button;
        break;
    }
    case ControlKind::Spin: {
        auto* spin = new UpDownControl(parent);
        spin->setStepHandler([this, &design](bool up) { StepSpin(design, up); });
        widget = spin;
        break;
    }
    case ControlKind::Button:
        widget = new QPushButton(text, parent);
        if (design.name == core::kFocusSink) {
            // It only holds the focus the program moves away: nothing a screen reader should offer.
            HideFromAccessibility(*widget);
        }
        break;
    case ControlKind::Frame:
        widget = new QGroupBox(text, parent);
        break;
    default:
        throw std::logic_error("no widget for " + design.name);
    }
    widget->setObjectName(ToQt(design.name));
    if (!design.tabStop && design.kind != ControlKind::TextBox) {
        // Only the program gives it the focus.
        widget->setFocusPolicy(Qt::NoFocus);
    }
    widget->setGeometry(twips(design.place.left), twips(design.place.top), twips(design.place.width),
                        twips(design.place.height));
    widget->setEnabled(design.enabled);
    widget->setVisible(design.visible);
    if (design.kind != ControlKind::TextBox) {
        SetOwnFont(design, *widget);
    }
    if (design.fixedTip) {
        // In Japanese until the start has read the interface language (ShowFixedTips).
        widget->setToolTip(ToQt(core::FixedTextIn(*design.fixedTip, core::kJapanese)));
    }
    return widget;
}

void QtView::ShowFixedTips(std::string_view language)
{
    for (const auto& [name, control] : m_controls) {
        if (control.design->fixedTip && control.widget != nullptr) {
            control.widget->setToolTip(ToQt(core::FixedTextIn(*control.design->fixedTip, language)));
        }
    }
}

void QtView::WidenNumberBoxes()
{
    // A box too narrow for the longest number its key filter lets through, even at the smallest size,
    // grows to the right. The number boxes of its column (same container, left edge and width: the
    // medium size and the common audio rate, or a column of the rows) grow alike, so that they stay
    // aligned, and the spin control at the right edge of each moves along.
    using Column = std::tuple<QWidget*, int, int>;
    const auto columnOf = [](const QWidget& box) { return Column{box.parentWidget(), box.x(), box.width()}; };
    std::map<Column, int> growth;
    for (const auto& [name, control] : m_controls) {
        const auto* box = qobject_cast<const NumberEdit*>(control.widget);
        const auto rule = core::FindNumericField(name);
        if (box != nullptr && rule.has_value()) {
            int& columnGrowth = growth[columnOf(*box)];
            columnGrowth = std::max(columnGrowth, WidthMissing(*box, *rule));
        }
    }
    for (const auto& [name, control] : m_controls) {
        auto* box = qobject_cast<NumberEdit*>(control.widget);
        const auto column = box != nullptr ? growth.find(columnOf(*box)) : growth.end();
        if (column == growth.end() || column->second == 0) {
            continue;
        }
        const int added = column->second;
        box->resize(box->width() + added, box->height());
        for (const auto& [spinName, spin] : m_controls) {
            if (spin.design->kind == ControlKind::Spin && spin.design->partner == name && spin.widget != nullptr) {
                spin.widget->move(spin.widget->x() + added, spin.widget->y());
            }
        }
    }
}

void QtView::KeepCaptionsClearOfFigures()
{
    // A right-aligned caption ends one pixel before its figure's box, and a figure may fill its box:
    // the caption's text keeps its distance by a margin on its right.
    constexpr int kGap = 2;
    for (const auto& [figureName, figure] : m_controls) {
        if (!figure.design->figure || figure.widget == nullptr) {
            continue;
        }
        const QRect box = figure.widget->geometry();
        for (const auto& [name, caption] : m_controls) {
            auto* label = qobject_cast<QLabel*>(caption.widget);
            if (label == nullptr || caption.design->figure || !caption.design->rightAligned ||
                label->parentWidget() != figure.widget->parentWidget()) {
                continue;
            }
            const QRect place = label->geometry();
            const int distance = box.left() - (place.right() + 1);
            const bool sameLine = place.top() < box.bottom() && box.top() < place.bottom();
            if (sameLine && distance >= 0 && distance < kGap) {
                label->setContentsMargins(0, 0, kGap - distance, 0);
            }
        }
    }
}

void QtView::Connect(const Control& control)
{
    const core::ControlSpec& design = *control.design;
    const std::string& name = design.name;
    if (control.action != nullptr) {
        connect(control.action, &QAction::triggered, this,
                [this, &name] { m_events.Raise(core::EventKind::Click, name); });
        return;
    }
    QWidget* widget = control.widget;
    if (widget == nullptr) {
        return;
    }
    // Mouse events reach eventFilter through the application-wide filter of Build.
    widget->setMouseTracking(true);

    switch (design.kind) {
    case ControlKind::TextBox: {
        auto* edit = static_cast<FieldEdit*>(widget);
        connect(edit, &QLineEdit::textChanged, this, [this, &name] { m_events.Raise(core::EventKind::Change, name); });
        const auto keyHandler = [this, &name](core::EventKind kind) {
            return [this, &name, kind](int key, int shift) {
                core::Event event;
                event.kind = kind;
                event.control = name;
                event.key = key;
                event.shift = shift;
                Raise(event);
                return event.key;
            };
        };
        edit->SetKeyDownHandler(keyHandler(core::EventKind::KeyDown));
        edit->SetKeyUpHandler(keyHandler(core::EventKind::KeyUp));
        edit->SetCharHandler([this, &name](int code, int start, int length, const QString& pasted) {
            core::Event event;
            event.kind = core::EventKind::KeyPress;
            event.control = name;
            event.key = code;
            event.selectionStart = start;
            event.selectionLength = length;
            m_pasting = code == core::keys::kPaste;
            m_pasted = pasted;
            Raise(event);
            m_pasting = false;
            return event.key;
        });
        if (design.acceptsDrops) {
            edit->SetDropHandler([this, &name](const std::vector<std::string>& files, int shift) {
                core::Event event;
                event.kind = core::EventKind::Drop;
                event.control = name;
                event.shift = shift;
                event.files = files;
                Raise(event);
            });
        }
        break;
    }
    case ControlKind::CheckBox:
        connect(static_cast<QCheckBox*>(widget), &QCheckBox::toggled, this,
                [this, &name] { m_events.Raise(core::EventKind::Click, name); });
        break;
    case ControlKind::Option: {
        auto* option = static_cast<QPushButton*>(widget);
        connect(option, &QPushButton::toggled, this, [this, &name, option](bool checked) {
            if (checked) {
                MakeTabStopOfItsGroup(*option);
                m_events.Raise(core::EventKind::Click, name);
            }
        });
        break;
    }
    case ControlKind::Button:
        connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this,
                [this, &name] { m_events.Raise(core::EventKind::Click, name); });
        break;
    default:
        break;
    }
}

void QtView::Raise(core::Event& event)
{
    m_events.Raise(event);
}

int QtView::PreviewKeys(QKeyEvent* key, bool press)
{
    // The window sees every key of its own widgets before the focused control does.
    core::Event e;
    e.kind = press ? core::EventKind::KeyDown : core::EventKind::KeyUp;
    e.control = core::ControlNamed("Form1");
    e.key = FieldEdit::VirtualKey(key->key());
    e.shift = FieldEdit::KeyShiftState(key, press);
    Raise(e);
    return e.key;
}

bool QtView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // Only the first delivery counts, to the focused widget (or the window itself when nothing has
        // the focus): a key passed on to the parents is the same key.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (widget != nullptr && widget->window() == &m_window &&
            (widget == focus || (focus == nullptr && widget == &m_window))) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool press = event->type() == QEvent::KeyPress;
            if (PreviewKeys(key, press) == 0 && press && FieldEdit::VirtualKey(key->key()) != 0) {
                return true; // the window kept the key from the control
            }
            // Enter presses a button or an option that has the focus, as Space does.
            auto* button = qobject_cast<QPushButton*>(widget);
            if (press && IsEnterKey(*key) && button != nullptr && m_byWidget.count(button) != 0) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn && m_tips.count(watched) != 0) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            // Once the focus has settled: a tip hides at every change of the focus.
            QTimer::singleShot(0, this, [this, widget = QPointer<QWidget>(static_cast<QWidget*>(watched))] {
                if (widget != nullptr && widget->hasFocus()) {
                    ShowFocusTip(widget);
                }
            });
        }
    }
    const auto it = m_byWidget.find(watched);
    if (it == m_byWidget.end()) {
        return QObject::eventFilter(watched, event);
    }
    auto* widget = static_cast<QWidget*>(watched);
    core::EventKind kind{};
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        kind = core::EventKind::MouseDown;
        break;
    case QEvent::MouseButtonRelease:
        kind = core::EventKind::MouseUp;
        break;
    case QEvent::MouseMove:
        kind = core::EventKind::MouseMove;
        break;
    case QEvent::MouseButtonDblClick:
        kind = core::EventKind::DoubleClick;
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // A disabled control receives no mouse events, though a filter still sees them.
    if (!widget->isEnabled() || event == m_forwarding) {
        return QObject::eventFilter(watched, event);
    }
    if (kind == core::EventKind::MouseUp) {
        // The button handles its release first: a handler that moves the focus away on mouse-up would
        // otherwise release the button before it could click.
        m_forwarding = event;
        QCoreApplication::sendEvent(watched, event);
        m_forwarding = nullptr;
        RaiseMouse(kind, it->second->name, static_cast<QMouseEvent*>(event));
        return true;
    }
    RaiseMouse(kind, it->second->name, static_cast<QMouseEvent*>(event));
    return QObject::eventFilter(watched, event);
}

void QtView::RaiseMouse(core::EventKind kind, const std::string& name, const QMouseEvent* mouseEvent)
{
    core::Event e;
    e.kind = kind;
    e.control = name;
    e.button =
        kind == core::EventKind::MouseMove ? MouseButtons(mouseEvent->buttons()) : MouseButton(mouseEvent->button());
    e.shift = FieldEdit::ShiftState(mouseEvent->modifiers());
    Raise(e);
}

void QtView::StepSpin(const core::ControlSpec& spin, bool up)
{
    QWidget* spinWidget = Widget(spin.name);
    if (spinWidget == nullptr || !spinWidget->isEnabled()) {
        return;
    }
    // The partner is bound by its name, as the rows were built.
    auto* partner = m_window.findChild<QLineEdit*>(ToQt(spin.partner));
    if (partner == nullptr) {
        return;
    }
    const auto step = core::StepSpin(FromQt(partner->text()), up, spin.increment, spin.minimum, spin.maximum);
    if (!step.moved) {
        return;
    }
    SetText(spin.partner, step.text);
    m_events.Raise(core::EventKind::Change, spin.name);
}

const QtView::Control& QtView::Find(std::string_view name) const
{
    // Names come from the checked table, so a miss is a programming error; released builds read it as
    // a control without widget, which every operation leaves alone, since nothing may throw through
    // the event dispatch.
    static const Control nowhere;
    const auto it = m_controls.find(name);
    assert(it != m_controls.end() && "no such control");
    return it == m_controls.end() ? nowhere : it->second;
}

QWidget* QtView::Widget(std::string_view name) const
{
    const auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second.widget;
}

std::string QtView::Text(std::string_view name) const
{
    const Control& c = Find(name);
    if (c.design == nullptr) {
        return {};
    }
    if (const auto uncut = m_uncut.find(name); uncut != m_uncut.end()) {
        return uncut->second;
    }
    switch (c.design->kind) {
    case ControlKind::Window:
        return FromQt(m_window.windowTitle());
    case ControlKind::MenuItem:
        return FromQt(c.action->text());
    case ControlKind::TextBox:
        return FromQt(static_cast<QLineEdit*>(c.widget)->text());
    case ControlKind::Label:
        return FromQt(static_cast<QLabel*>(c.widget)->text());
    case ControlKind::Frame:
        return FromQt(static_cast<QGroupBox*>(c.widget)->title());
    case ControlKind::CheckBox:
    case ControlKind::Option:
    case ControlKind::Button:
        return FromQt(static_cast<QAbstractButton*>(c.widget)->text());
    default:
        return {};
    }
}

void QtView::SetText(std::string_view name, std::string_view text)
{
    const Control& c = Find(name);
    if (c.design == nullptr) {
        return;
    }
    // A caption shows at most what the window system can take; the program reads back the whole text.
    std::string cut;
    std::string_view shown = text;
    if (c.design->kind != ControlKind::TextBox) {
        cut = core::CutForDisplay(text);
        shown = cut;
    }
    if (shown.size() != text.size()) {
        m_uncut.insert_or_assign(std::string(name), std::string(text));
    } else if (const auto uncut = m_uncut.find(name); uncut != m_uncut.end()) {
        m_uncut.erase(uncut);
    }
    const QString value = ToQt(shown);
    switch (c.design->kind) {
    case ControlKind::Window:
        m_window.setWindowTitle(value);
        break;
    case ControlKind::MenuItem:
        c.action->setText(value);
        break;
    case ControlKind::TextBox: {
        auto* edit = static_cast<QLineEdit*>(c.widget);
        if (edit->text() != value) {
            edit->setText(value); // raises the change through textChanged
        }
        break;
    }
    case ControlKind::Label:
        static_cast<QLabel*>(c.widget)->setText(value);
        break;
    case ControlKind::Frame:
        static_cast<QGroupBox*>(c.widget)->setTitle(value);
        break;
    case ControlKind::CheckBox:
        static_cast<QAbstractButton*>(c.widget)->setText(value);
        FitCheckBox(c);
        break;
    case ControlKind::Option:
    case ControlKind::Button:
        static_cast<QAbstractButton*>(c.widget)->setText(value);
        break;
    default:
        break;
    }
}

void QtView::FitCheckBox(const Control& c)
{
    // A row's check box is narrow, with its box on the right: a caption that needs more room grows it
    // to the left, into the gap before it, keeping the box where it is.
    if (c.widget->layoutDirection() != Qt::RightToLeft) {
        return;
    }
    constexpr int kMostGrowth = 12;
    const QRect design(twips(c.design->place.left), c.widget->y(), twips(c.design->place.width), c.widget->height());
    const int width = std::clamp(c.widget->sizeHint().width(), design.width(), design.width() + kMostGrowth);
    c.widget->setGeometry(design.right() + 1 - width, design.y(), width, design.height());
}

int QtView::Value(std::string_view name) const
{
    const Control& c = Find(name);
    auto* box = qobject_cast<QCheckBox*>(c.widget);
    return box != nullptr && box->isChecked() ? 1 : 0;
}

void QtView::SetValue(std::string_view name, int value)
{
    if (auto* box = qobject_cast<QCheckBox*>(Find(name).widget)) {
        box->setChecked(value != 0); // raises the click through toggled when it changes
    }
}

bool QtView::Selected(std::string_view name) const
{
    auto* button = qobject_cast<QAbstractButton*>(Find(name).widget);
    return button != nullptr && button->isChecked();
}

void QtView::Select(std::string_view name)
{
    auto* button = qobject_cast<QAbstractButton*>(Find(name).widget);
    if (button != nullptr && !button->isChecked()) {
        button->setChecked(true); // the group deselects the others; toggled(true) raises the click
    }
}

bool QtView::Enabled(std::string_view name) const
{
    const Control& c = Find(name);
    if (c.design == nullptr) {
        return false;
    }
    if (c.design->kind == ControlKind::Window) {
        return m_window.isEnabled();
    }
    return c.action != nullptr ? c.action->isEnabled() : (c.widget != nullptr && c.widget->isEnabled());
}

void QtView::SetEnabled(std::string_view name, bool enabled)
{
    const Control& c = Find(name);
    if (c.design == nullptr) {
        return;
    }
    if (c.design->kind == ControlKind::Window) {
        m_window.setEnabled(enabled);
    } else if (c.action != nullptr) {
        c.action->setEnabled(enabled);
    } else if (c.widget != nullptr) {
        c.widget->setEnabled(enabled);
    }
}

void QtView::SetDescription(std::string_view name, std::string_view text)
{
    QWidget* widget = Find(name).widget;
    if (widget == nullptr) {
        return;
    }
    const QString description = ToQt(core::CutForDisplay(text));
    m_tips.insert_or_assign(widget, description);
    UpdateAccessibleDescription(*widget);
    // A tip on show follows its text, as the slot buttons' does when a bank comes up.
    if (widget == m_focusTipFor && widget->hasFocus()) {
        ShowFocusTip(widget);
    }
}

void QtView::ShowFocusTip(QWidget* widget)
{
    m_focusTipFor = widget;
    const auto tip = m_tips.find(widget);
    if (tip == m_tips.end() || tip->second.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(widget->mapToGlobal(QPoint(0, widget->height())), tip->second, widget);
}

void QtView::SetFocus(std::string_view name)
{
    QWidget* widget = Find(name).widget;
    if (widget != nullptr && widget->isEnabled()) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

void QtView::Beep()
{
    ++m_beeps;
    QApplication::beep();
}

void QtView::LetEventsThrough()
{
    QCoreApplication::processEvents();
}

std::string QtView::ClipboardText() const
{
    return m_pasting ? FromQt(m_pasted) : FromQt(QApplication::clipboard()->text());
}

void QtView::Post(std::function<void()> task)
{
    QTimer::singleShot(0, &m_window, std::move(task));
}

void QtView::CloseWindow()
{
    m_window.close();
}

bool QtView::OpenDocument(const std::string& path)
{
    return OpenWithDesktop(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void QtView::SetAccessibleName(std::string_view name, const core::AccessibleName& accessible)
{
    QWidget* widget = Find(name).widget;
    if (widget == nullptr) {
        return;
    }
    // A page switch names every row again, mostly as they were: only a change is announced.
    if (auto* spin = qobject_cast<UpDownControl*>(widget)) {
        spin->SetAccessibleNames(ToQt(accessible.name), ToQt(accessible.up), ToQt(accessible.down));
    } else if (const QString named = ToQt(accessible.name); widget->accessibleName() != named) {
        widget->setAccessibleName(named);
    }
}

void QtView::SetAccessibleDescription(std::string_view name, std::string_view description)
{
    if (QWidget* widget = Find(name).widget) {
        m_balloons.insert_or_assign(widget, ToQt(description));
        UpdateAccessibleDescription(*widget);
    }
}

void QtView::UpdateAccessibleDescription(QWidget& widget)
{
    const auto tip = m_tips.find(&widget);
    const auto balloon = m_balloons.find(&widget);
    QStringList parts;
    if (tip != m_tips.end() && !tip->second.isEmpty()) {
        parts << tip->second;
    }
    if (balloon != m_balloons.end() && !balloon->second.isEmpty()) {
        parts << balloon->second;
    }
    const QString description = parts.join(QLatin1Char('\n'));
    if (widget.accessibleDescription() != description) {
        widget.setAccessibleDescription(description);
    }
}

bool QtView::Warned(std::string_view name) const
{
    const Control& c = Find(name);
    return c.widget != nullptr && m_unwarned.count(c.widget) != 0;
}

void QtView::SetWarning(std::string_view name, bool warning)
{
    const Control& c = Find(name);
    if (c.widget == nullptr) {
        return;
    }
    const auto unwarned = m_unwarned.find(c.widget);
    if (warning && unwarned == m_unwarned.end()) {
        m_unwarned.emplace(c.widget, c.widget->palette());
        MakeTextAWarning(*c.widget);
    } else if (!warning && unwarned != m_unwarned.end()) {
        c.widget->setPalette(unwarned->second);
        m_unwarned.erase(unwarned);
    }
}

void QtView::SetTopMost(int state)
{
    // Only the window manager's stacking hint changes. Setting the widget's flag would re-create the
    // native window, and the new one would be placed by its client area instead of its frame.
    const Qt::WindowFlags flags = m_window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, state != 0);
    m_window.overrideWindowFlags(flags);
    if (QWindow* native = m_window.windowHandle()) {
        native->setFlags(flags);
    }
}

} // namespace corvane::ui
