#include "ui/MessageDialog.h"

#include "core/FixedTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::ui {

namespace {

// The text wraps at this width, or half the screen when that is narrower, as standard message boxes do.
constexpr int kWrapWidth = 500;

} // namespace

MessageDialog::MessageDialog(const QString& caption, const QString& text, core::MessageButtons buttons, QWidget* parent,
                             std::string_view language)
    : QDialog(parent)
    , m_scroll(new QScrollArea(this))
    , m_text(new QLabel(text))
    , m_buttons(new QDialogButtonBox(this))
    , m_answer(EscapeAnswer(buttons))
{
    setObjectName(QStringLiteral("MessageBox"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    m_text->setObjectName(QStringLiteral("MessageText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_scroll->setObjectName(QStringLiteral("MessageScroll"));
    m_scroll->setWidget(m_text);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_text->setAutoFillBackground(false);

    // The captions are ours, not the platform theme's: the same on every desktop, and in the interface
    // language whether or not Qt's own translation is installed.
    const auto add = [this, language](QDialogButtonBox::StandardButton button, core::FixedText label) {
        QPushButton* added = m_buttons->addButton(button);
        added->setText(QString::fromStdString(core::FixedTextIn(label, language)));
        return added;
    };
    QPushButton* preferred = nullptr;
    switch (buttons) {
    case core::MessageButtons::Ok:
        preferred = add(QDialogButtonBox::Ok, core::FixedText::ButtonOk);
        break;
    case core::MessageButtons::OkCancel:
        preferred = add(QDialogButtonBox::Ok, core::FixedText::ButtonOk);
        add(QDialogButtonBox::Cancel, core::FixedText::ButtonCancel);
        break;
    case core::MessageButtons::YesNo:
        preferred = add(QDialogButtonBox::Yes, core::FixedText::ButtonYes);
        add(QDialogButtonBox::No, core::FixedText::ButtonNo);
        break;
    }
    // Every button takes Enter while it has the focus; elsewhere Enter presses OK or Yes.
    for (QAbstractButton* button : m_buttons->buttons()) {
        static_cast<QPushButton*>(button)->setAutoDefault(true);
    }
    preferred->setDefault(true);
    preferred->setFocus();
    connect(m_buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        switch (m_buttons->standardButton(button)) {
        case QDialogButtonBox::Ok:
            m_answer = core::MessageAnswer::Ok;
            break;
        case QDialogButtonBox::Cancel:
            m_answer = core::MessageAnswer::Cancel;
            break;
        case QDialogButtonBox::Yes:
            m_answer = core::MessageAnswer::Yes;
            break;
        default:
            m_answer = core::MessageAnswer::No;
            break;
        }
        done(m_answer == core::MessageAnswer::Ok || m_answer == core::MessageAnswer::Yes ? Accepted : Rejected);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll);
    layout->addWidget(m_buttons);
    Fit();
}

MessageDialog::~MessageDialog() = default;

core::MessageAnswer MessageDialog::EscapeAnswer(core::MessageButtons buttons)
{
    switch (buttons) {
    case core::MessageButtons::OkCancel:
        return core::MessageAnswer::Cancel;
    case core::MessageButtons::YesNo:
        return core::MessageAnswer::No;
    default:
        return core::MessageAnswer::Ok;
    }
}

void MessageDialog::Fit()
{
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();

    // The text's own width, up to the wrapping width.
    const QFontMetrics metrics(m_text->font());
    int textWidth = 0;
    for (const QString& line : m_text->text().split(QLatin1Char('\n'))) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
        if (textWidth >= kWrapWidth) {
            break;
        }
    }
    textWidth = std::min({textWidth + 2, kWrapWidth, available.width() / 2});

    QFont captionFont = QApplication::font("QMdiSubWindowTitleBar");
    captionFont.setBold(true);
    const int captionWidth = QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + kCaptionRoom;

    const int buttonsHeight = m_buttons->sizeHint().height();
    const int textHeight = m_text->heightForWidth(textWidth);
    const int roomForText =
        available.height() - kFrameRoom - margins.top() - margins.bottom() - spacing - buttonsHeight;
    int viewWidth = textWidth;
    // A pixel or two of slack: the label's own height for a width and the view's rounding differ by
    // one at times, and a text that fits must never get a scroll bar that narrows it further.
    int viewHeight = textHeight + 2;
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (viewHeight > roomForText) {
        // Taller than the screen: the text scrolls, and the box makes room for the scroll bar.
        viewHeight = std::max(roomForText, metrics.lineSpacing());
        viewWidth += m_scroll->verticalScrollBar()->sizeHint().width();
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    m_scroll->setFixedHeight(viewHeight);
    const int width = std::min(std::max({viewWidth + margins.left() + margins.right(), captionWidth,
                                         m_buttons->sizeHint().width() + margins.left() + margins.right()}),
                               available.width());
    setFixedSize(width, viewHeight + buttonsHeight + spacing + margins.top() + margins.bottom());
}

} // namespace corvane::ui
