/*
 * Builds a spin control from two arrow buttons that share the widget's height. A click on either
 * arrow, or each auto-repeat while one is held, calls the step handler with the direction.
 */
#include "ui/UpDownControl.h"

#include <QToolButton>

#include <utility>

namespace corvane::ui {

namespace {
QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Holding an arrow repeats its click after 400 ms, then every 60 ms; each repeat reaches the
    // step handler.
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(60);
    // The arrows never take the focus, so it stays where it was, such as in the partner box.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    return button;
}
} // namespace

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent)
    , m_up(MakeArrow(this, Qt::UpArrow))
    , m_down(MakeArrow(this, Qt::DownArrow))
{
    connect(m_up, &QToolButton::clicked, this, [this] {
        // Until setStepHandler has run, clicks do nothing.
        if (m_step) {
            m_step(true);
        }
    });
    connect(m_down, &QToolButton::clicked, this, [this] {
        if (m_step) {
            m_step(false);
        }
    });
}

UpDownControl::~UpDownControl() = default;

void UpDownControl::SetAccessibleNames(const QString& name, const QString& up, const QString& down)
{
    const std::pair<QWidget*, const QString*> parts[] = {{this, &name}, {m_up, &up}, {m_down, &down}};
    for (const auto& [part, named] : parts) {
        // A name that is already the same is left untouched.
        if (part->accessibleName() != *named) {
            part->setAccessibleName(*named);
        }
    }
}

void UpDownControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With a height of 21, the up arrow gets rows 0 to 9 and the down arrow the other 11 rows,
    // from row 10.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

} // namespace corvane::ui
