#include "ui/MenuDialogs.h"

#include "core/Events.h"
#include "core/Form1Core.h"
#include "settings/Defaults.h"
#include "ui/AboutBox.h"
#include "ui/CustomSettingsDialog.h"
#include "ui/QtPrompts.h"
#include "ui/SystemInfo.h"

namespace corvane::ui {

namespace {

constexpr int kCustomCommand = 6;
constexpr int kVersionCommand = 12;

// Scripted answers of a test stay in charge; real message boxes are better parented by the dialog.
core::Prompts* DialogPrompts(core::Form1Core& form)
{
    return dynamic_cast<QtPrompts*>(&form.prompts()) != nullptr ? nullptr : &form.prompts();
}

void ShowCustomSettings(core::Form1Core& form, QWidget* parent)
{
    {
        CustomSettingsDialog dialog(form.Paths(), form.CurrentLanguage(), DialogPrompts(form), parent);
        if (dialog.exec() == QDialog::Accepted) {
            form.CurrentLanguage() = dialog.CurrentLanguage();
        }
    }
    // The plan on screen stays; the new defaults apply from the next Clear.
    settings::LoadDefaults(form.Paths().DataPath, form.Paths().DefaultIniPath, form.Defaults(), form.CurrentLanguage());
}

void ShowAboutBox(core::Form1Core& form, QWidget* parent)
{
    DesktopServices services;
    AboutBox box(form.Paths().AppPath, services, DialogPrompts(form), parent);
    box.SetLanguage(form.CurrentLanguage());
    box.exec();
}

} // namespace

void RegisterDialogHandlers(core::EventRouter& events, core::Form1Core& form, QWidget* parent)
{
    events.On("mnuMenu", core::EventKind::Click, [&form, parent](core::Event&, int index) {
        if (index == kCustomCommand) {
            ShowCustomSettings(form, parent);
        } else if (index == kVersionCommand) {
            ShowAboutBox(form, parent);
        }
    });
}

} // namespace corvane::ui
