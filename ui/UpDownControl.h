#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace corvane::ui {

/// A spin control: two small arrows that step the number in a partner text box, found by its name,
/// by an increment within a range. Holding an arrow repeats the step.
class UpDownControl : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpDownControl)

public:
    /// `step` is called with true for the up arrow and false for the down arrow.
    explicit UpDownControl(QWidget* parent = nullptr);
    ~UpDownControl() override;

    void setStepHandler(std::function<void(bool up)> handler) { m_step = std::move(handler); }
    /// What a screen reader says the spin and each of its arrows is.
    void SetAccessibleNames(const QString& name, const QString& up, const QString& down);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    std::function<void(bool up)> m_step;
};

} // namespace corvane::ui
