/*
 * Keeps handlers per control array and event kind: On appends to the list for a name, creating
 * that name's lists on first use, and Raise runs one event's list in order.
 */
#include "core/Events.h"

#include "core/Controls.h"

namespace corvane::core {

void EventRouter::On(std::string_view arrayName, EventKind kind, Handler handler)
{
    auto it = m_handlers.find(arrayName);
    if (it == m_handlers.end()) {
        it = m_handlers.emplace(std::string(arrayName), std::array<std::vector<Handler>, kEventKindCount>{}).first;
    }
    it->second[static_cast<std::size_t>(kind)].push_back(std::move(handler));
}

void EventRouter::Raise(Event& event)
{
    // "VideoBit(3)" finds the handlers filed under "VideoBit"; a control with nothing filed
    // returns without running anything.
    const auto it = m_handlers.find(ArrayNameOf(event.control));
    if (it == m_handlers.end()) {
        return;
    }
    const int index = ArrayIndexOf(event.control);
    for (const auto& handler : it->second[static_cast<std::size_t>(event.kind)]) {
        handler(event, index);
    }
}

void EventRouter::Raise(EventKind kind, std::string_view control)
{
    Event event;
    event.kind = kind;
    event.control = control;
    Raise(event);
}

} // namespace corvane::core
