#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::core {

enum class EventKind
{
    Click,  ///< a check box's value changed, an option became selected, a button or menu item was chosen
    Change, ///< a text box's text changed, or a spin control stepped
    MouseDown,
    MouseUp,
    MouseMove,
    KeyPress, ///< a character; a handler may set `key` to 0 to swallow it
    KeyDown,  ///< a virtual key; a handler may set `key` to 0 to swallow it
    KeyUp,
    DoubleClick,
    Drop, ///< files dropped on the control
};

inline constexpr std::size_t kEventKindCount = 10;

/// Mouse buttons of mouse events.
namespace mouse {
inline constexpr int kLeft = 1;
inline constexpr int kRight = 2;
inline constexpr int kMiddle = 4;
} // namespace mouse

/// One event of one control, as the window system raises it.
struct Event
{
    EventKind kind = EventKind::Click;
    std::string_view control; ///< the control's full name: "VideoBit(3)"
    int button = 0;           ///< mouse events: 1 left, 2 right, 4 middle
    int shift = 0;            ///< modifier state: Shift 1, Ctrl 2, Alt 4
    int key = 0;              ///< KeyPress: character code; KeyDown/KeyUp: virtual key
    int selectionStart = 0;   ///< KeyPress: the text box's selection, in characters
    int selectionLength = 0;
    std::vector<std::string> files; ///< Drop: the dropped files' paths
};

/// Passes each event to the handlers registered for its control array and kind. A handler gets the
/// event and the control's index in its array (-1 for a control that is no array element).
class EventRouter
{
public:
    using Handler = std::function<void(Event&, int index)>;

    /// Registers a handler for every element of `arrayName` ("VideoBit") or one plain control ("MSize").
    /// Handlers are registered before events flow, never from inside a handler.
    void On(std::string_view arrayName, EventKind kind, Handler handler);

    /// Runs the handlers of the event's control, in the order they were registered.
    void Raise(Event& event);

    /// Shorthand for events that carry nothing but their kind.
    void Raise(EventKind kind, std::string_view control);

private:
    std::map<std::string, std::array<std::vector<Handler>, kEventKindCount>, std::less<>> m_handlers;
};

} // namespace corvane::core
