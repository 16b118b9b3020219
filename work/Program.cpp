#include "work/Program.h"

#include "core/Controls.h"
#include "core/Form1Core.h"
#include "core/NumberText.h"
#include "core/Prompts.h"
#include "core/View.h"
#include "platform/ProgramLocation.h"
#include "settings/ApplyLanguage.h"
#include "settings/Defaults.h"
#include "settings/DefaultsKeys.h"
#include "settings/Language.h"
#include "settings/ProfileDocument.h"
#include "settings/ProfileStore.h"
#include "work/WorkFiles.h"

#include <exception>

namespace corvane::work {

namespace {

constexpr const char* kWelcome = "MPEG Corvaneをご利用頂きありがとうございます。\r\nサンプルファイルを開きますか？";
constexpr const char* kReadTheTutorial = "使い方が分かりにくいですので、ヘルプのTutorialをお読みください。\r"
                                         "また、各コントロールの上にマウスカーソルを置いておくとヘルプが表示されます。";

} // namespace

bool StartUpBeforeShow(core::Form1Core& form, const std::filesystem::path& executableFolder,
                       const std::optional<std::string>& language, settings::LanguageTexts* languageTexts)
{
    core::PlanState& plan = form.Plan();
    plan.LastTrackIndex = core::kTrackCount - 1;
    plan.UsedTracks = 0;

    form.Paths() = platform::LocateProgram(executableFolder);
    const core::ProgramPaths& paths = form.Paths();
    plan.Ready = false;
    plan.Calculating = false;

    std::error_code error;
    const bool firstRun = !std::filesystem::exists(paths.DefaultIniPath, error);
    if (firstRun) {
        form.CurrentLanguage() = "Japanese";
    }
    // The defaults file is read once: the window's place comes from the same reading.
    settings::LoadDefaults(paths.DataPath, paths.DefaultIniPath, form.Defaults(), form.CurrentLanguage(),
                           &form.SavedPlace());
    if (language) {
        form.CurrentLanguage() = *language;
        settings::WriteIni(settings::kDefaultsSection, settings::defaults_keys::kLanguage.written, *language,
                           paths.DefaultIniPath);
    }
    const settings::LanguageTexts texts = settings::ReadLanguageTexts(form.CurrentLanguage(), paths.LanguageIniPath);
    settings::ApplyLanguage(form.view(), texts);
    if (languageTexts != nullptr) {
        *languageTexts = texts;
    }
    // The rows are built with the window; Clear shows the empty plan with the defaults.
    form.Clear();
    ScanWorkSlots(form);
    form.CollectInputs();
    return firstRun;
}

WindowPosition RestoredWindowPosition(const core::Form1Core& form, double screenWidth, double screenHeight,
                                      double windowWidth, double windowHeight)
{
    WindowPosition position{(screenHeight - windowHeight) / 2, (screenWidth - windowWidth) / 2};
    // A saved value that is not a number is passed over: the window stays centred on that axis.
    const core::SavedWindowPlace& saved = form.SavedPlace();
    if (core::IsNumber(saved.Top)) {
        position.top = core::ReadNumber(saved.Top);
    }
    if (core::IsNumber(saved.Left)) {
        position.left = core::ReadNumber(saved.Left);
    }
    // Only a place past the bottom or the right edge is brought back; a negative one stays as read.
    if (position.top > screenHeight) {
        position.top = (screenHeight - windowHeight) / 2;
    }
    if (position.left > screenWidth) {
        position.left = (screenWidth - windowWidth) / 2;
    }
    return position;
}

void StartUpAfterShow(core::Form1Core& form, bool firstRun)
{
    if (firstRun) {
        if (form.prompts().MsgBox(kWelcome, core::MessageButtons::OkCancel) == core::MessageAnswer::Ok) {
            LoadSample(form);
        }
        form.prompts().MsgBox(kReadTheTutorial, core::MessageButtons::Ok);
    }
    form.view().SetFocus(core::kFocusSink);
}

void ShutDown(core::Form1Core& form, const WindowPosition& position)
{
    SaveWork(form, "save", true);
    // Both keys in one reading and one replacement of the file, with the bytes that writing them one at a
    // time would give. A file that cannot be read, or only in part, is left as it is.
    const auto& ini = form.Paths().DefaultIniPath;
    try {
        if (auto file = settings::ProfileDocument::Load(ini)) {
            file->Write(settings::kDefaultsSection, settings::defaults_keys::kTop.written,
                        core::FormatFloat(static_cast<float>(position.top)));
            file->Write(settings::kDefaultsSection, settings::defaults_keys::kLeft.written,
                        core::FormatFloat(static_cast<float>(position.left)));
            (void)file->SaveAtomically(ini);
        }
    } catch (const std::exception&) {
        // The window's place is not worth more than the plan, which is saved already.
    }
}

} // namespace corvane::work
