#pragma once

#include "core/Events.h"
#include "core/Form1Core.h"
#include "core/HeadlessView.h"
#include "core/MediaProber.h"
#include "core/Prompts.h"
#include "form/Dialogs.h"
#include "form/FormLogic.h"

namespace corvane::form {

/// The main window's logic on the headless view, with the same handlers as the window, wired together
/// in the order they need each other. Questions go to the prompts given, or are declined when none are
/// given; dropped files go to the prober given, or fail. No dialog is shown. Its default fields hold the
/// built-in values, as a window's do once it has read a new defaults file.
struct HeadlessForm
{
    HeadlessForm()
        : HeadlessForm(declining)
    {}
    explicit HeadlessForm(core::Prompts& prompts)
        : HeadlessForm(prompts, noProber)
    {}
    HeadlessForm(core::Prompts& prompts, core::MediaProber& prober)
        : logic(view, events, prompts, dialogs, prober)
        , form(logic.Core())
    {
        form.Defaults() = core::kBuiltInDefaults;
    }
    HeadlessForm(const HeadlessForm&) = delete;
    HeadlessForm& operator=(const HeadlessForm&) = delete;

    /// The start, as the window's: see `FormLogic::StartUp`.
    bool StartUp(const StartOptions& options = {}) { return logic.StartUp(options); }

    core::DecliningPrompts declining;
    core::NoMediaProber noProber;
    HeadlessDialogs dialogs;
    core::EventRouter events;
    core::HeadlessView view{events};
    FormLogic logic;
    core::Form1Core& form;
};

} // namespace corvane::form
