#pragma once

#include "core/Controls.h"
#include "core/View.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

#include <map>
#include <string>
#include <vector>

class QAction;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QMainWindow;
class QWidget;

namespace corvane::core {
class EventRouter;
enum class EventKind;
struct Event;
} // namespace corvane::core

namespace corvane::ui {

/// The main window's controls as real widgets. It builds one widget per control of the table, with its
/// design values and place, then connects it: a widget's own signal (emitted only when its value
/// changed) and its mouse and key events become the program's events, so a write of the program raises
/// the control's handler exactly as in the headless view.
class QtView final : public QObject, public core::View
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtView)

public:
    QtView(QMainWindow& window, core::EventRouter& events);
    ~QtView() override;

    /// Creates the widgets of `controls` in the window (parents before children), places them, sets
    /// their design values and the Tab order, and only then connects them.
    void Build(const std::vector<core::ControlSpec>& controls);

    /// Shows the fixed tips of the controls in `language`.
    void ShowFixedTips(std::string_view language);

    /// The widget of a control; nullptr for a menu item or an unknown name.
    QWidget* Widget(std::string_view name) const;
    /// How often the program beeped: the beep itself cannot be heard by a test.
    int BeepCount() const { return m_beeps; }

    // View
    std::string Text(std::string_view name) const override;
    void SetText(std::string_view name, std::string_view text) override;
    int Value(std::string_view name) const override;
    void SetValue(std::string_view name, int value) override;
    bool Selected(std::string_view name) const override;
    void Select(std::string_view name) override;
    bool Enabled(std::string_view name) const override;
    void SetEnabled(std::string_view name, bool enabled) override;
    void SetDescription(std::string_view name, std::string_view text) override;
    void SetFocus(std::string_view name) override;
    void Beep() override;
    void LetEventsThrough() override;
    std::string ClipboardText() const override;
    void SetTopMost(int state) override;
    void Post(std::function<void()> task) override;
    void CloseWindow() override;
    bool OpenDocument(const std::string& path) override;
    void SetAccessibleName(std::string_view name, const core::AccessibleName& accessible) override;
    void SetAccessibleDescription(std::string_view name, std::string_view description) override;
    bool Warned(std::string_view name) const override;
    void SetWarning(std::string_view name, bool warning) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Control
    {
        const core::ControlSpec* design = nullptr;
        QWidget* widget = nullptr;
        QAction* action = nullptr;
    };

    const Control& Find(std::string_view name) const;
    QWidget* CreateWidget(const core::ControlSpec& design, QWidget* parent);
    void WidenNumberBoxes();
    void KeepCaptionsClearOfFigures();
    void Connect(const Control& control);
    void Raise(core::Event& event);
    void StepSpin(const core::ControlSpec& spin, bool up);
    void FitCheckBox(const Control& control);
    /// Gives the key as the window's handlers left it: 0 when they swallowed it.
    int PreviewKeys(QKeyEvent* key, bool press);
    /// Shows the description of `widget`, which has the focus, as its tip; hides the tip when it has none.
    void ShowFocusTip(QWidget* widget);
    void RaiseMouse(core::EventKind kind, const std::string& name, const QMouseEvent* event);

    QMainWindow& m_window;
    QWidget* m_client = nullptr;
    core::EventRouter& m_events;
    std::map<std::string, Control, std::less<>> m_controls;
    std::map<QObject*, const core::ControlSpec*> m_byWidget;
    /// While a paste runs through the key filter: the text it would paste.
    bool m_pasting = false;
    QString m_pasted;
    int m_beeps = 0;
    /// The whole texts of captions that show only their beginning.
    std::map<std::string, std::string, std::less<>> m_uncut;
    /// The palettes of the boxes shown as a warning, from before they were.
    std::map<QWidget*, QPalette> m_unwarned;
    /// The mouse release being handed to its widget before its mouse-up is raised.
    QEvent* m_forwarding = nullptr;
    /// The descriptions the program gave, shown as tips when the keyboard brings the focus.
    std::map<const QObject*, QString> m_tips;
    /// The control whose description shows as a tip, since the keyboard gave it the focus.
    QPointer<QWidget> m_focusTipFor;
    /// The balloon texts given as what a screen reader reads of a control, after its description.
    std::map<const QObject*, QString> m_balloons;

    // What a screen reader reads of `widget`: its description (a slot's title), then its balloon text.
    void UpdateAccessibleDescription(QWidget& widget);
};

} // namespace corvane::ui
