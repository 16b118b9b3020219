#pragma once

#include "core/Events.h"
#include "core/Form1Core.h"
#include "core/HeadlessView.h"

namespace corvane::core {

/// The main window's logic on the headless view, wired together in the order they need each other.
struct HeadlessForm
{
    EventRouter events;
    HeadlessView view{events};
    Form1Core form{view, events};
};

} // namespace corvane::core
