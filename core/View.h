#pragma once

#include "core/AccessibleNames.h"

#include <functional>
#include <string>
#include <string_view>

namespace corvane::core {

/// The main window as the program's logic sees it: controls by name (see `MainWindowControls`) and a
/// few operations. The headless view and the Qt window implement it alike.
///
/// A write stores the value and, only when the value changed, raises the control's event before it
/// returns: a text box's Change, a check box's Click, the newly selected option's Click (the others
/// of its group are deselected without events). Writes inside handlers nest the same way; nothing
/// queues or blocks them, so the plan's `Ready` and `Calculating` flags are the only guards.
class View
{
public:
    virtual ~View() = default;

    /// Text of a text box, caption of a label, frame, button, menu item or the window.
    virtual std::string Text(std::string_view name) const = 0;
    virtual void SetText(std::string_view name, std::string_view text) = 0;

    /// Check value of a check box, 0 or 1.
    virtual int Value(std::string_view name) const = 0;
    virtual void SetValue(std::string_view name, int value) = 0;

    /// Whether an option is selected; `Select` selects it and deselects the rest of its group.
    virtual bool Selected(std::string_view name) const = 0;
    virtual void Select(std::string_view name) = 0;

    virtual bool Enabled(std::string_view name) const = 0;
    virtual void SetEnabled(std::string_view name, bool enabled) = 0;

    /// A text that tells more about a control than its caption: screen readers read it, and a control
    /// that gets the focus from the keyboard shows it as its tip. Empty for none.
    virtual void SetDescription(std::string_view name, std::string_view text) = 0;

    /// Moves the keyboard focus; does nothing for a disabled control.
    virtual void SetFocus(std::string_view name) = 0;

    /// The system beep.
    virtual void Beep() = 0;

    /// Lets pending window events through during a long handler.
    virtual void LetEventsThrough() = 0;

    /// The clipboard's text, for pasting through a key filter.
    virtual std::string ClipboardText() const = 0;

    /// Keeps the window above all others (`state` 1) or not (0), without moving or activating it.
    virtual void SetTopMost(int state) = 0;

    /// Runs `task` once the current event has been handled, from the window's own event loop.
    virtual void Post(std::function<void()> task) = 0;

    /// Closes the window, as its close box does.
    virtual void CloseWindow() = 0;

    /// Opens a document with the desktop's handler for its type. Gives false when that failed.
    virtual bool OpenDocument(const std::string& path) = 0;

    /// What a screen reader says the control is; an empty name leaves it to the control's caption or
    /// text. Raises nothing.
    virtual void SetAccessibleName(std::string_view name, const AccessibleName& accessible) = 0;
    /// What more a screen reader can read of the control: its balloon text, lines apart by line
    /// feeds. Raises nothing.
    virtual void SetAccessibleDescription(std::string_view name, std::string_view description) = 0;
    /// Marks the figure of a text box as a warning (a computed bitrate below zero, the plan short of
    /// room): the window draws it so that it cannot pass for a plain figure. Raises no event.
    virtual bool Warned(std::string_view name) const = 0;
    virtual void SetWarning(std::string_view name, bool warning) = 0;

protected:
    View() = default;
    View(const View&) = default;
    View& operator=(const View&) = default;
};

} // namespace corvane::core
