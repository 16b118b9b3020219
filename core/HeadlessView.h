#pragma once

#include "core/Controls.h"
#include "core/Events.h"
#include "core/View.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::core {

/// The main window without a window system: it keeps every control's values from the control table,
/// raises events through the router as the window would, and performs the user's actions the way a
/// person at the keyboard and mouse would. Tests, the command-line planner and the benchmarks drive
/// the program through it. A user action on a disabled control does nothing.
class HeadlessView final : public View
{
public:
    explicit HeadlessView(EventRouter& events, const std::vector<ControlSpec>& controls = MainWindowControls());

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
    void SetAccessibleName(std::string_view name, const AccessibleName& accessible) override;
    void SetAccessibleDescription(std::string_view name, std::string_view description) override;
    bool Warned(std::string_view name) const override;
    void SetWarning(std::string_view name, bool warning) override;

    // The user's actions.

    /// Types each character of `characters` (UTF-8) into the box, each as one keystroke (see
    /// `Keystroke`) without modifiers; a swallowed character changes nothing.
    void Type(std::string_view name, std::string_view characters);
    /// Selects the whole text of a box and types `text` over it (Backspace for an empty text), as a
    /// user replaces a value.
    void Replace(std::string_view name, std::string_view text);
    /// One key pressed and released in a box, the way the window's line edits take it. The focus moves
    /// to the box. The modifiers of `shift` go down first (Shift, Ctrl, Alt) and up last, each a key of
    /// its own. The window sees every key before the box (its key-down and key-up), and its key-down or
    /// the box's may swallow the key. What the key then does: Ctrl+A selects all; Ctrl+C and Ctrl+Insert
    /// copy, Ctrl+V and Shift+Insert paste, Ctrl+X and Shift+Delete cut, Backspace deletes, each first
    /// through the box's key-press handlers as the codes 3, 22, 24 and 8; a `character` is typed through
    /// them too (typed with Ctrl it inserts nothing); Delete deletes; Home and End move the caret, with
    /// Shift they stretch the selection. Other keys move neither text nor caret. A disabled box takes
    /// no keys.
    /// On a check box, an option or a button the key goes the same way; then the release of Space does
    /// what a click does (without its mouse events), and so does Enter on an option or a button as it
    /// goes down.
    void Keystroke(std::string_view name, int virtualKey, int shift = 0, char32_t character = 0);
    /// One key press with a character code alone (no key-down or key-up): 8 Backspace, 3 copy, 22 paste,
    /// 24 cut, or a character.
    void PressKey(std::string_view name, int code);
    /// A key going down or up with a virtual key code and the modifier state, raised on that control
    /// alone.
    void KeyDown(std::string_view name, int virtualKey, int shift = 0);
    void KeyUp(std::string_view name, int virtualKey, int shift = 0);
    /// Selects part of a box's text (character offsets), as dragging the mouse over it would; the caret
    /// goes to the end of the selection.
    void SetSelection(std::string_view name, int start, int length);
    /// A left click. A check box, an option, a button and a box that takes keys get the focus; then
    /// mouse down, the control's own reaction (a check box toggles, an option is selected, a button or
    /// menu item is chosen), mouse up.
    void Click(std::string_view name);
    /// One press of a spin control's arrow: the partner box steps, then the spin raises its change.
    void PressSpin(std::string_view name, bool up);
    void MouseDown(std::string_view name, int button, int shift = 0);
    void MouseUp(std::string_view name, int button, int shift = 0);
    void MouseMove(std::string_view name, int button = 0, int shift = 0);
    void DoubleClick(std::string_view name);
    void Drop(std::string_view name, std::vector<std::string> files, int shift = 0);

    /// Runs the tasks posted so far, as the event loop would once the current event is handled. Each
    /// user action runs them before it returns.
    void RunPosted();

    // What the user would see or hear.
    const std::string& Focus() const { return m_focus; }
    /// The description the program gave a control.
    const std::string& Description(std::string_view name) const { return State(name).description; }
    /// The caret of a box and its selection, in characters; without a selection its start is the caret.
    int CaretPosition(std::string_view name) const;
    int SelectionStart(std::string_view name) const;
    int SelectionLength(std::string_view name) const;
    int BeepCount() const { return m_beeps; }
    int TopMost() const { return m_topMost; }
    bool Closed() const { return m_closed; }
    /// The documents opened with the desktop, in order.
    const std::vector<std::string>& OpenedDocuments() const { return m_opened; }
    void SetClipboardText(std::string text) { m_clipboard = std::move(text); }
    /// What a screen reader would be told of a control.
    const AccessibleName& AccessibleNameOf(std::string_view name) const { return State(name).accessible; }
    /// What a screen reader reads of it: its description (a slot's title), then its balloon text, lines
    /// apart.
    std::string AccessibleDescription(std::string_view name) const;

private:
    struct ControlState
    {
        const ControlSpec* design = nullptr;
        std::string text;
        int value = 0;
        bool selected = false;
        bool enabled = true;
        bool warning = false;
        int cursor = 0; ///< the caret, in characters
        int anchor = 0; ///< the other end of the selection; the caret itself when nothing is selected
        AccessibleName accessible;
        std::string description;
        std::string accessibleDescription;
    };

    ControlState& State(std::string_view name);
    const ControlState& State(std::string_view name) const;
    void RaiseMouse(EventKind kind, std::string_view name, int button, int shift);
    /// Gives the key as the handlers left it: 0 when one of them swallowed it.
    int RaiseKey(EventKind kind, std::string_view name, int virtualKey, int shift);
    int RaiseInput(EventKind kind, std::string_view name, int button, int key, int shift);
    /// What a check box, an option, a button or a menu item does when it is clicked, after its mouse-down.
    void React(const ControlSpec& design);
    void OrderFocusChain();
    bool TakesTabFocus(const ControlSpec& design) const;
    void FocusNextAfter(const ControlSpec& design);
    void MoveFocus(const std::string& name);
    void KeyGoesDown(ControlState& box, int virtualKey, int shift, char32_t character);
    void KeyGoesUp(const ControlState& box, int virtualKey, int shift);
    void EditKey(ControlState& box, int virtualKey, int shift);
    bool RaiseKeyPress(ControlState& box, int& code);
    void ApplyKey(ControlState& box, int code);

    EventRouter& m_events;
    std::map<std::string, ControlState, std::less<>> m_controls;
    mutable ControlState m_nowhere; ///< what a name of no control reads and writes
    std::map<std::string, std::vector<std::string>, std::less<>> m_groups; ///< option group -> members
    std::string m_window;                         ///< the window's own name: it previews every key
    std::vector<const ControlSpec*> m_focusChain; ///< the Tab order, all controls but the window and menus
    std::string m_focus;
    std::string m_clipboard;
    int m_beeps = 0;
    int m_topMost = 0;
    bool m_closed = false;
    std::vector<std::string> m_opened;
    std::vector<std::function<void()>> m_posted;
};

} // namespace corvane::core
