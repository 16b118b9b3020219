#include "work/WorkFiles.h"

#include "core/Commas.h"
#include "core/Controls.h"
#include "core/FixedTexts.h"
#include "core/Form1Core.h"
#include "core/Languages.h"
#include "core/NumberText.h"
#include "core/Prompts.h"
#include "core/View.h"
#include "settings/Language.h"
#include "settings/ProfileDocument.h"
#include "settings/TextFile.h"
#include "settings/WorkFileKeys.h"

namespace corvane::work {

namespace {

using core::Form1Core;
using core::FormatDouble;
using core::FormatFloat;
using core::FormatInt;
namespace keys = settings::work_file_keys;

// A slot's title stands in the first lines of its file: the scan reads no more of it.
constexpr std::size_t kScanBytes = 64 * 1024;
// A title keeps the first bytes that its buffer length leaves room for (199) as stored.
constexpr auto kTitleKept = static_cast<std::size_t>(keys::kTitle.length - 1);

void ShowTitle(Form1Core& form, const std::string& title)
{
    form.View().SetText(core::ControlNamed("LblOpenedName"), title);
    form.View().SetText(core::ControlNamed("Form1"), form.ProgramTitle() + "  " + title);
}

// The title in UTF-8, or, when that is longer than a slot gives back but code page 932 holds it within
// that, in code page 932: a long title read from a file of the older program is saved whole again, not
// cut at its next load.
bool WriteTitle(settings::ProfileDocument& file, const std::string& title)
{
    const settings::ProfileKey& key = keys::kTitle;
    if (title.size() > kTitleKept) {
        const auto cp932 = settings::EncodeCp932(title);
        if (cp932 && cp932->size() <= kTitleKept &&
            file.Write(key.section, key.key, title, settings::TextEncoding::Cp932)) {
            return true;
        }
    }
    return file.Write(key.section, key.key, title);
}

std::string LanguageText(Form1Core& form, const settings::LanguageKey& key)
{
    return settings::ReadLanguageText(form.CurrentLanguage(), key, form.Paths().LanguageIniPath);
}

// What the slot file at `path` holds: whether anything stands there, and its title.
core::WorkSlot ScanSlot(const std::filesystem::path& path)
{
    core::WorkSlot slot;
    std::error_code error;
    // Whatever stands at the name holds the slot, so that a save asks before it replaces it.
    slot.Exists = std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
    if (!slot.Exists) {
        return slot;
    }
    auto head = settings::ReadFileBytes(path, error, kScanBytes);
    if (!head) {
        return slot;
    }
    slot.Title = settings::ReadWorkFileTitle(std::move(head->bytes));
    return slot;
}

} // namespace

std::filesystem::path WorkFilePath(const std::filesystem::path& folder, std::string_view workName)
{
    return folder / ("work" + std::string(workName) + ".dat");
}

void ScanWorkSlots(Form1Core& form)
{
    for (int n = 0; n < core::kSlotCount; ++n) {
        form.SetWorkSlot(n, ScanSlot(WorkFilePath(form.Paths().DataPath, FormatInt(n))));
    }
    for (int k = 0; k < core::kRowCount; ++k) {
        form.View().SetEnabled(core::RowControl("CmdLoad", k), form.WorkSlots()[static_cast<std::size_t>(k)].Exists);
    }
    // The states just set are bank 0's, so bank 0 is shown again, even with the modifier still held.
    if (form.BankSwitched()) {
        form.ShowSlotBank(0);
    }
    form.DescribeSlotButtons();
}

bool LoadWorkFile(Form1Core& form, const std::filesystem::path& path)
{
    const auto work = OpenWorkFile(form.Prompts(), form.CurrentLanguage(), path);
    if (!work) {
        return false;
    }
    ShowWorkFile(form, *work);
    return true;
}

std::optional<settings::WorkFile> OpenWorkFile(core::Prompts& prompts, std::string_view language,
                                               const std::filesystem::path& path)
{
    std::error_code error;
    auto file = settings::ReadFileBytes(path, error);
    if (!file) {
        prompts.MsgBox(core::FixedTextIn(core::FixedText::NoSavedData, language), core::MessageButtons::Ok);
        return std::nullopt;
    }
    return settings::ReadWorkFile(std::move(file->bytes));
}

void ShowWorkFile(Form1Core& form, const settings::WorkFile& work)
{
    form.Plan().Ready = false;
    form.Clear();
    ShowTitle(form, work.Title);
    // Clear has given every value the file does not set its default.
    work.ApplyTo(form.Plan());
    form.RefreshDisplay(true);
    form.Plan().Ready = true;
    form.RequestCalc();
}

void LoadWork(Form1Core& form, std::string_view workName)
{
    LoadWorkFile(form, WorkFilePath(form.Paths().WorkFolder, workName));
}

void LoadSample(Form1Core& form)
{
    form.SetWorkFolder(form.Paths().AppPath);
    const std::string& language = form.CurrentLanguage();
    if (auto work = OpenWorkFile(form.Prompts(), language, WorkFilePath(form.Paths().WorkFolder, "sample"))) {
        // The sample shipped with the program has its title in the interface language; a sample the
        // user put in its place keeps its own.
        if (work->Title == core::FixedTextIn(core::FixedText::SampleTitle, core::kJapanese)) {
            work->Title = core::FixedTextIn(core::FixedText::SampleTitle, language);
        }
        ShowWorkFile(form, *work);
    }
    form.SetWorkFolder(form.Paths().DataPath);
}

void LoadLastWork(Form1Core& form)
{
    LoadWork(form, "save");
}

bool WriteWorkDocument(settings::ProfileDocument& file, const core::PlanState& plan, std::string_view title)
{
    const bool titleStored = WriteTitle(file, std::string(title));
    const auto write = [&file](const settings::ProfileKey& key, const std::string& value) {
        file.Write(key.section, key.key, value);
    };
    write(keys::kMediaSize, FormatDouble(plan.MediaSize));
    write(keys::kAllAudioBitrate, FormatDouble(plan.AllAudioBitrate));
    write(keys::kFormat, FormatInt(static_cast<int>(plan.Format)));
    write(keys::kUnit, FormatInt(static_cast<int>(plan.Unit)));
    write(keys::kPage, FormatInt(plan.Page));
    write(keys::kMode, FormatInt(static_cast<int>(plan.Mode)));
    write(keys::kUserMuxRatio, FormatDouble(plan.UserMuxRatio));
    for (int t = 0; t < plan.UsedTracks; ++t) {
        const core::Track& track = plan.Tracks[static_cast<std::size_t>(t)];
        file.Write(settings::kWorkDataSection, settings::WorkFileTrackKey(t),
                   FormatFloat(track.VideoFixed) + "," + FormatInt(track.VideoBitrate) + "," +
                       FormatInt(track.AudioOwn) + "," + FormatFloat(track.AudioBitrate) + "," +
                       FormatFloat(track.Length) + ",0");
    }
    // Written last, Number lands at the end of section HEAD, where the files of earlier versions have it.
    write(keys::kTrackCount, FormatInt(plan.UsedTracks));
    return titleStored;
}

void SaveWork(Form1Core& form, std::string_view workName, bool asLastWork)
{
    core::View& view = form.View();
    std::string title;
    if (asLastWork) {
        title = "LastWork";
    } else {
        // The load button of the same column shows whether the slot holds a work.
        // The caption's last digit is the column: a bank shows ten slots whose numbers end in 0 to 9.
        const int column = workName.empty() ? 0 : workName.back() - '0';
        const bool occupied =
            column >= 0 && column < core::kRowCount && view.Enabled(core::RowControl("CmdLoad", column));
        if (occupied) {
            const auto answer = form.Prompts().MsgBox(LanguageText(form, settings::LanguageKeyNamed("OverWrite")),
                                                      core::MessageButtons::OkCancel);
            if (answer != core::MessageAnswer::Ok) {
                return;
            }
            // A save over a slot keeps the title shown, that of the work opened last: open, edit, save over.
            title = view.Text(core::ControlNamed("LblOpenedName"));
        } else {
            // The box takes no more than a slot gives back, so the title is saved and loaded as typed.
            const std::string answer = form.Prompts().fInputBox("IndexName", "Input Save Name", "", "", kTitleKept);
            const auto pieces = core::SplitAtCommas(answer);
            if (pieces.size() < 2 || pieces[1] != "True") {
                return;
            }
            title = std::string(pieces[0]);
        }
    }

    // The work is built whole and replaces the former file in one step, so nothing of a longer former
    // work survives and a failure leaves the former work as it was.
    settings::ProfileDocument file;
    const bool titleStored = WriteWorkDocument(file, form.Plan(), title);
    const bool saved = !file.SaveAtomically(WorkFilePath(form.Paths().DataPath, workName));

    if (!titleStored || !saved) {
        form.Prompts().MsgBox(core::FixedTextIn(core::FixedText::SavingFailed, form.CurrentLanguage()),
                              core::MessageButtons::Ok);
    }
    ShowTitle(form, title);
}

void DeleteWorkSlot(Form1Core& form, int slot)
{
    const auto answer = form.Prompts().MsgBox(LanguageText(form, settings::LanguageKeyNamed("DeleteFile")),
                                              core::MessageButtons::OkCancel);
    if (answer != core::MessageAnswer::Ok) {
        return;
    }
    // A deletion that fails (no right to change the folder, a folder with files in it at the slot's name)
    // leaves the slot as it was, and the scan below shows it still taken, so losing the reason loses nothing:
    // no message for it was ever given. A file that is already gone is what was asked for.
    std::error_code error;
    (void)std::filesystem::remove(WorkFilePath(form.Paths().DataPath, FormatInt(slot)), error);
    ScanWorkSlots(form);
}

} // namespace corvane::work
