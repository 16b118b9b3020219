/*
 * Opens the menu's dialogs on demand over the parent window. Each dialog gets the prompts to use,
 * or none, so that it asks through its own real boxes.
 */
#include "ui/MenuDialogs.h"

#include "ui/AboutBox.h"
#include "ui/CustomSettingsDialog.h"
#include "ui/QtPrompts.h"
#include "ui/QtTranslation.h"
#include "ui/SystemInfo.h"

namespace corvane::ui {

MenuDialogs::MenuDialogs(core::Prompts& prompts, QWidget* parent)
    : m_prompts(prompts)
    , m_parent(parent)
{}

core::Prompts* MenuDialogs::DialogPrompts() const
{
    // With QtPrompts the dialog gets nullptr and makes its own boxes; any other Prompts, such as
    // scripted answers, is passed through.
    return dynamic_cast<QtPrompts*>(&m_prompts) != nullptr ? nullptr : &m_prompts;
}

form::CustomSettingsOutcome MenuDialogs::ShowCustomSettings(const core::ProgramPaths& paths,
                                                            const std::string& language)
{
    form::CustomSettingsOutcome outcome;
    outcome.shown = true;
    CustomSettingsDialog dialog(paths, language, DialogPrompts(), m_parent);
    // The language is set only on OK; after a cancel the outcome is marked shown but carries no
    // language.
    if (dialog.exec() == QDialog::Accepted) {
        outcome.language = dialog.CurrentLanguage();
        // The questions take the new language at once; so do Qt's texts.
        (void)UseQtTranslation(*outcome.language); // without it, only Qt's edit menus stay English
    }
    return outcome;
}

void MenuDialogs::ShowAbout(const core::ProgramPaths& paths, const std::string& language)
{
    DesktopServices services;
    AboutBox box(paths.AppPath, services, DialogPrompts(), m_parent);
    box.SetLanguage(language);
    box.exec();
}

} // namespace corvane::ui
