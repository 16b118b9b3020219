#pragma once

#include "form/Dialogs.h"

class QWidget;

namespace corvane::core {
class Prompts;
}

namespace corvane::ui {

/// The menu's dialogs over `parent`, each created for its use and deleted after: the Custom Settings
/// dialog and the About box. Their questions go where the window's go (`prompts`); real message boxes
/// stand over the dialog that asks.
class MenuDialogs final : public form::Dialogs
{
public:
    MenuDialogs(core::Prompts& prompts, QWidget* parent);

    form::CustomSettingsOutcome ShowCustomSettings(const core::ProgramPaths& paths,
                                                   const std::string& language) override;
    void ShowAbout(const core::ProgramPaths& paths, const std::string& language) override;

private:
    /// Scripted answers of a test stay in charge; real message boxes are better parented by the dialog.
    core::Prompts* DialogPrompts() const;

    core::Prompts& m_prompts;
    QWidget* m_parent;
};

} // namespace corvane::ui
