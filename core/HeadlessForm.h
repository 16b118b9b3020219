#pragma once

#include "core/Events.h"
#include "core/Form1Core.h"
#include "core/HeadlessView.h"
#include "core/Prompts.h"

namespace corvane::core {

/// The main window's logic on the headless view, wired together in the order they need each other.
/// Questions go to the prompts given, or are declined when none are given. Its default fields hold the
/// built-in values, as a window's do once it has read a new defaults file.
struct HeadlessForm
{
    HeadlessForm()
        : HeadlessForm(declining)
    {}
    explicit HeadlessForm(Prompts& prompts)
        : form(view, events, prompts)
    {
        form.Defaults() = kBuiltInDefaults;
    }
    HeadlessForm(const HeadlessForm&) = delete;
    HeadlessForm& operator=(const HeadlessForm&) = delete;

    DecliningPrompts declining;
    EventRouter events;
    HeadlessView view{events};
    Form1Core form;
};

} // namespace corvane::core
