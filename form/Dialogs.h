#pragma once

#include "core/Paths.h"

#include <optional>
#include <string>

namespace corvane::form {

/// How the Custom Settings dialog closed.
struct CustomSettingsOutcome
{
    bool shown = false;                  ///< false: there is no dialog to show, and nothing changed
    std::optional<std::string> language; ///< the language chosen when the dialog closed with OK
};

/// The dialogs that the menu opens. The window shows real ones; a form without a window shows none.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    /// Shows the Custom Settings dialog over the window and waits until it closes. The dialog writes
    /// the defaults file itself.
    virtual CustomSettingsOutcome ShowCustomSettings(const core::ProgramPaths& paths, const std::string& language) = 0;
    /// Shows the About box and waits until it closes.
    virtual void ShowAbout(const core::ProgramPaths& paths, const std::string& language) = 0;
};

/// The dialogs of a form without a window: none is shown.
class HeadlessDialogs final : public Dialogs
{
public:
    CustomSettingsOutcome ShowCustomSettings(const core::ProgramPaths&, const std::string&) override { return {}; }
    void ShowAbout(const core::ProgramPaths&, const std::string&) override {}
};

} // namespace corvane::form
