#include "work/WorkFiles.h"

#include "core/Commas.h"
#include "core/Controls.h"
#include "core/Form1Core.h"
#include "core/NumberText.h"
#include "core/Prompts.h"
#include "core/View.h"
#include "settings/Language.h"
#include "settings/ProfileDocument.h"
#include "settings/TextFile.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace corvane::work {

namespace {

using core::Form1Core;
using core::FormatDouble;
using core::FormatFloat;
using core::FormatInt;
using core::ReadNumber;

constexpr const char* kNoSavedData = "保存されたデータがありません。";
constexpr const char* kSavingFailed = "Saving Failed";
// A slot's title stands in the first lines of its file: the scan reads no more of it.
constexpr std::size_t kScanBytes = 64 * 1024;
// The buffer length the title is read with: a title keeps its first 199 bytes as stored.
constexpr std::int32_t kTitleLength = 200;

int WholeNumber(std::string_view text, int minimum, int maximum)
{
    return std::clamp<int>(core::RoundToInt32(ReadNumber(text)), minimum, maximum);
}

float ToFloat(std::string_view text)
{
    constexpr double limit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(ReadNumber(text), -limit, limit));
}

// Track fields 1 to 5: fixed mark, video bitrate, own-audio mark, audio bitrate, length.
void ReadTrack(core::Track& t, std::string_view value)
{
    const auto fields = core::SplitAtCommas(value);
    const auto n = fields.size();
    if (n >= 1) {
        t.VideoFixed = static_cast<float>(WholeNumber(fields[0], 0, 1));
    }
    if (n >= 2) {
        t.VideoBitrate = core::RoundToInt32(ReadNumber(fields[1]));
    }
    if (n >= 3) {
        t.AudioOwn = static_cast<std::int16_t>(WholeNumber(fields[2], 0, 1));
    }
    if (n >= 4) {
        t.AudioBitrate = ToFloat(fields[3]);
    }
    if (n >= 5) {
        t.Length = ToFloat(fields[4]);
    }
}

void ShowTitle(Form1Core& form, const std::string& title)
{
    form.View().SetText(core::ControlNamed("LblOpenedName"), title);
    form.View().SetText(core::ControlNamed("Form1"), form.ProgramTitle() + "  " + title);
}

// Only the lines the older form uses are decoded; the others are passed over as bytes.
void ReadOlderForm(Form1Core& form, std::string_view bytes)
{
    core::PlanState& plan = form.Plan();
    settings::LineCursor cursor(bytes);
    settings::LineSpan span;
    ShowTitle(form, cursor.Next(span) ? settings::DecodeLine(cursor.Text(span)) : std::string());
    enum class Section
    {
        None,
        Head,
        Data
    } section = Section::None;
    int track = 0;
    while (cursor.Next(span)) {
        // The markers and the numbers are ASCII, which reads the same in both encodings.
        const std::string_view line = cursor.Text(span);
        if (line == "[HEAD]") {
            section = Section::Head;
        } else if (line == "[DATA]") {
            section = Section::Data;
        } else if (section == Section::Head) {
            const auto fields = line.empty() ? std::vector<std::string_view>{} : core::SplitAtCommas(line);
            const auto n = fields.size();
            if (n >= 1) {
                plan.MediaSize = ReadNumber(fields[0]);
            }
            if (n >= 2) {
                plan.AllAudioBitrate = ReadNumber(fields[1]);
            }
            if (n >= 3) {
                plan.Format = static_cast<core::MediaFormat>(WholeNumber(fields[2], 0, 1));
            }
            if (n >= 4) {
                plan.Unit = static_cast<core::KbUnit>(WholeNumber(fields[3], 0, 1));
            }
            if (n >= 5) {
                plan.Page = static_cast<std::int16_t>(WholeNumber(fields[4], 0, core::kPageCount - 1));
            }
            plan.Mode = n >= 6 ? static_cast<core::MpegMode>(WholeNumber(fields[5], 0, 4)) : core::MpegMode::VCD;
        } else if (section == Section::Data && track < core::kTrackCount) {
            ReadTrack(plan.Tracks[static_cast<std::size_t>(track)], line);
            ++track;
        }
    }
}

// The names of the DATA keys, "0" to "69".
const std::array<std::string, core::kTrackCount>& TrackKeys()
{
    static const auto keys = [] {
        std::array<std::string, core::kTrackCount> names;
        for (int t = 0; t < core::kTrackCount; ++t) {
            names[static_cast<std::size_t>(t)] = FormatInt(t);
        }
        return names;
    }();
    return keys;
}

void ReadSectionedForm(Form1Core& form, const settings::ProfileDocument& file)
{
    enum Key
    {
        Title,
        MediaSize,
        AllAudioBitrate,
        Format,
        Unit,
        Page,
        Mode,
        UserConst,
        Number,
        FirstTrack,
    };
    // clang-format off
    std::vector<settings::ProfileKey> keys = {
        {"HEAD", "Title",       kTitleLength},
        {"HEAD", "Msize",       10},
        {"HEAD", "AllAudioBit", 10},
        {"HEAD", "Format",      10},
        {"HEAD", "Byte",        10},
        {"HEAD", "Frame",       10},
        {"HEAD", "MPEG",        10},
        {"HEAD", "UserConst",   20},
        {"HEAD", "Number",      10},
    };
    // clang-format on
    // Every track key is looked up in the same pass; the count then tells which of them are used.
    for (const std::string& name : TrackKeys()) {
        keys.push_back({"DATA", name, 100});
    }
    const std::vector<std::string> values = file.Read(keys);

    core::PlanState& plan = form.Plan();
    ShowTitle(form, values[Title]);
    plan.MediaSize = ReadNumber(values[MediaSize]);
    plan.AllAudioBitrate = ReadNumber(values[AllAudioBitrate]);
    plan.Format = static_cast<core::MediaFormat>(WholeNumber(values[Format], 0, 1));
    plan.Unit = static_cast<core::KbUnit>(WholeNumber(values[Unit], 0, 1));
    plan.Page = static_cast<std::int16_t>(WholeNumber(values[Page], 0, core::kPageCount - 1));
    plan.Mode = static_cast<core::MpegMode>(WholeNumber(values[Mode], 0, 4));
    const std::string& userConst = values[UserConst];
    plan.UserMuxRatio = core::MuxRatioFromText(userConst, form.Defaults().DefaultUserMuxRatio);

    const std::string& number = values[Number];
    const auto track = [&values](int t) -> const std::string& {
        return values[FirstTrack + static_cast<std::size_t>(t)];
    };
    if (core::IsNumber(number)) {
        const int count = WholeNumber(number, 0, core::kTrackCount);
        for (int t = 0; t < count; ++t) {
            ReadTrack(plan.Tracks[static_cast<std::size_t>(t)], track(t));
        }
    } else {
        // Without a usable count, the tracks are the DATA keys that follow each other from 0.
        for (int t = 0; t < core::kTrackCount && !track(t).empty(); ++t) {
            ReadTrack(plan.Tracks[static_cast<std::size_t>(t)], track(t));
        }
    }
}

// The title in UTF-8, or, when that is longer than a slot gives back but code page 932 holds it within
// that, in code page 932: a long title read from a file of the older program is saved whole again, not
// cut at its next load.
bool WriteTitle(settings::ProfileDocument& file, const std::string& title)
{
    constexpr auto kKept = static_cast<std::size_t>(kTitleLength - 1);
    if (title.size() > kKept) {
        const auto cp932 = settings::EncodeCp932(title);
        if (cp932 && cp932->size() <= kKept && file.Write("HEAD", "TITLE", title, settings::TextEncoding::Cp932)) {
            return true;
        }
    }
    return file.Write("HEAD", "TITLE", title);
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
    if (!settings::FirstLineBytes(head->bytes).starts_with('[')) {
        slot.Title = settings::FirstLine(head->bytes);
    } else {
        slot.Title = settings::ProfileDocument::Parse(std::move(head->bytes)).Read("HEAD", "Title", kTitleLength);
    }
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
}

bool LoadWorkFile(Form1Core& form, const std::filesystem::path& path)
{
    std::error_code error;
    auto file = settings::ReadFileBytes(path, error);
    if (!file) {
        form.Prompts().MsgBox(kNoSavedData, core::MessageButtons::Ok);
        return false;
    }

    form.Plan().Ready = false;
    form.Clear();

    // The file is read in one pass, in its own form: a sectioned file begins with "[" (after a byte-order
    // mark, if any); any other first line is the title of the older form.
    if (settings::FirstLineBytes(file->bytes).starts_with('[')) {
        ReadSectionedForm(form, settings::ProfileDocument::Parse(std::move(file->bytes)));
    } else {
        ReadOlderForm(form, file->bytes);
    }

    form.RefreshDisplay(true);
    form.Plan().Ready = true;
    form.RequestCalc();
    return true;
}

void LoadWork(Form1Core& form, std::string_view workName)
{
    LoadWorkFile(form, WorkFilePath(form.Paths().WorkFolder, workName));
}

void LoadSample(Form1Core& form)
{
    form.SetWorkFolder(form.Paths().AppPath);
    LoadWork(form, "sample");
    form.SetWorkFolder(form.Paths().DataPath);
}

void LoadLastWork(Form1Core& form)
{
    LoadWork(form, "save");
}

bool WriteWorkDocument(settings::ProfileDocument& file, const core::PlanState& plan, std::string_view title)
{
    const bool titleStored = WriteTitle(file, std::string(title));
    file.Write("HEAD", "MSize", FormatDouble(plan.MediaSize));
    file.Write("HEAD", "AllAudioBit", FormatDouble(plan.AllAudioBitrate));
    file.Write("HEAD", "Format", FormatInt(static_cast<int>(plan.Format)));
    file.Write("HEAD", "Byte", FormatInt(static_cast<int>(plan.Unit)));
    file.Write("HEAD", "Frame", FormatInt(plan.Page));
    file.Write("HEAD", "MPEG", FormatInt(static_cast<int>(plan.Mode)));
    file.Write("HEAD", "UserConst", FormatDouble(plan.UserMuxRatio));
    for (int t = 0; t < plan.UsedTracks; ++t) {
        const core::Track& track = plan.Tracks[static_cast<std::size_t>(t)];
        file.Write("DATA", FormatInt(t),
                   FormatFloat(track.VideoFixed) + "," + FormatInt(track.VideoBitrate) + "," +
                       FormatInt(track.AudioOwn) + "," + FormatFloat(track.AudioBitrate) + "," +
                       FormatFloat(track.Length) + ",0");
    }
    // Written last, Number lands at the end of section HEAD, where the files of earlier versions have it.
    file.Write("HEAD", "Number", FormatInt(plan.UsedTracks));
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
            const std::string answer =
                form.Prompts().fInputBox("IndexName", "Input Save Name", "", "", kTitleLength - 1);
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
        form.Prompts().MsgBox(kSavingFailed, core::MessageButtons::Ok);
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
    std::error_code error;
    std::filesystem::remove(WorkFilePath(form.Paths().DataPath, FormatInt(slot)), error);
    ScanWorkSlots(form);
}

} // namespace corvane::work
