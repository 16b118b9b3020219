#include "ui/Accessibility.h"

#include "ui/UpDownControl.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QMenu>
#include <QVariant>

namespace corvane::ui {

namespace {

constexpr const char* kRadioButton = "corvaneRadioButton";
constexpr const char* kHidden = "corvaneAccessibleHidden";
constexpr const char* kHidesChildren = "corvaneHidesChildren";

bool Marked(const QObject& object, const char* mark)
{
    return object.property(mark).toBool();
}

// A caption without its access key marks: "&&" is a plain "&".
QString WithoutAccessKeys(const QString& caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption.at(i);
    }
    return plain;
}

class RadioButtonInterface final : public QAccessibleWidget
{
public:
    explicit RadioButtonInterface(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? WithoutAccessKeys(Button()->text()) : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == toggleAction() || action == pressAction()) {
            // An option is only ever selected: a click on the selected one changes nothing.
            if (widget()->isEnabled()) {
                Button()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

class HiddenInterface final : public QAccessibleWidget
{
public:
    explicit HiddenInterface(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {}

    QString text(QAccessible::Text) const override { return {}; }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.offscreen = true;
        return state;
    }
};

// A plain container whose children marked hidden are left out of its list.
class ContainerInterface final : public QAccessibleWidget
{
public:
    explicit ContainerInterface(QWidget* widget)
        : QAccessibleWidget(widget)
    {}

    int childCount() const override { return static_cast<int>(Children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child == nullptr ? -1 : static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    // The children Qt lists for any widget, less the hidden ones.
    QList<QWidget*> Children() const
    {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow() && !Marked(*child, kHidden) &&
                qobject_cast<QFocusFrame*>(child) == nullptr && qobject_cast<QMenu*>(child) == nullptr &&
                child->objectName() != QLatin1String("qt_rubberband")) {
                children << child;
            }
        }
        return children;
    }
};

QAccessibleInterface* CreateInterface(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Only the object's own class is looked at: the marks decide, before Qt's interface of a base class.
    if (widget == nullptr || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    if (Marked(*widget, kHidden)) {
        return new HiddenInterface(widget);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && Marked(*button, kRadioButton)) {
        return new RadioButtonInterface(button);
    }
    if (Marked(*widget, kHidesChildren) && className == QLatin1String("QWidget")) {
        return new ContainerInterface(widget);
    }
    if (qobject_cast<UpDownControl*>(widget) != nullptr) {
        // Two arrows that belong together.
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    return nullptr;
}

// An interface made before the widget was marked is dropped, so that the next query makes the right one.
template <typename Wanted>
void Renew(QObject& object)
{
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&object);
    if (made != nullptr && dynamic_cast<Wanted*>(made) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

} // namespace

void InstallAccessibility()
{
    // The factories installed last are asked first, so ours comes before Qt's own; Qt installs a
    // factory only once.
    QAccessible::installFactory(&CreateInterface);
}

void ShowAsRadioButton(QAbstractButton& button)
{
    button.setProperty(kRadioButton, true);
    Renew<RadioButtonInterface>(button);
}

void HideFromAccessibility(QWidget& widget)
{
    widget.setProperty(kHidden, true);
    Renew<HiddenInterface>(widget);
    if (QWidget* container = widget.parentWidget();
        container != nullptr && container->metaObject() == &QWidget::staticMetaObject) {
        container->setProperty(kHidesChildren, true);
        Renew<ContainerInterface>(*container);
    }
}

} // namespace corvane::ui
