#include "work/MediaDrop.h"

#include "core/Controls.h"
#include "core/FixedTexts.h"
#include "core/Form1Core.h"
#include "core/Keys.h"
#include "core/MediaProber.h"
#include "core/NumberText.h"
#include "core/ProbeAnswer.h"
#include "core/Prompts.h"
#include "core/View.h"
#include "settings/Language.h"

#include <chrono>
#include <memory>
#include <optional>

namespace corvane::work {

namespace {

using core::RowControl;

enum class DropMode
{
    TrackPerFile,
    AddToTrack,
    TotalIntoTrack,
    ReportOnly,
};

DropMode ModeOf(int shift)
{
    switch (shift) {
    case 0:
        return DropMode::TrackPerFile;
    case core::modifiers::kShift:
        return DropMode::AddToTrack;
    case core::modifiers::kCtrl:
        return DropMode::TotalIntoTrack;
    default:
        return DropMode::ReportOnly;
    }
}

constexpr const char* kFailedEntry = "!!!!! Failed !!!!!";
constexpr const char* kCanceledEntry = "!!!!! Canceled !!!!!";

// How long the answer for a file is awaited before the window's events are let through again.
constexpr std::chrono::milliseconds kEventStep{50};

} // namespace

void RunMediaDrop(core::Form1Core& form, core::MediaProber& prober, int row, const std::vector<std::string>& files,
                  int shift)
{
    core::View& view = form.View();
    core::PlanState& plan = form.Plan();
    const DropMode mode = ModeOf(shift);
    const int n = static_cast<int>(files.size());
    const int first = plan.Page * core::kRowCount + row; // the track of the drop row
    std::vector<std::string> entries(files.size());
    float total = 0;
    bool listed = true;
    std::unique_ptr<core::MediaProbeRun> run;

    for (int k = 1; k <= n; ++k) {
        const std::string& path = files[static_cast<std::size_t>(k - 1)];
        view.SetText(core::ControlNamed("Form1"),
                     form.ProgramTitle() + " [" + core::FormatInt(k) + "/" + core::FormatInt(n) + "] " + path);
        // The whole drop must fit below track 70, whatever the mode: otherwise nothing is measured.
        if (first + n - 1 > plan.LastTrackIndex) {
            listed = false;
            break;
        }
        const std::string& progressBox =
            RowControl("InfoLabel", mode == DropMode::TrackPerFile ? (row + k - 1) % core::kRowCount : row);
        if (mode != DropMode::ReportOnly) {
            view.SetText(progressBox, "wait...");
        }
        view.LetEventsThrough();
        if (form.CloseRequested()) {
            break;
        }

        if (!run) {
            run = prober.StartDrop(files);
        }
        // The answer is awaited in short steps with the window's events let through in between: the
        // window stays live however long the file takes, and a close ends the run at once.
        std::optional<std::string> awaited;
        while (!(awaited = run->NextWithin(kEventStep)) && !form.CloseRequested()) {
            view.LetEventsThrough();
        }
        if (form.CloseRequested()) {
            break; // the program is ending: the answer may be cut short, or not have come
        }
        const auto measured = core::ProbeAnswerSeconds(*awaited);
        const std::string secondsText(measured.value_or("0"));
        const std::string status(measured ? core::kProbeDoneStatus : core::kProbeFailedStatus);
        const double seconds = core::ReadNumber(secondsText);
        // A length of 0 is of no use to a row: the file counts as failed, even with "done..." as its status.
        const bool failed = !measured || seconds == 0;
        entries[static_cast<std::size_t>(k - 1)] = failed ? kFailedEntry : secondsText;

        core::Track& dropTrack = plan.Tracks[static_cast<std::size_t>(first)];
        switch (mode) {
        case DropMode::TrackPerFile:
            plan.Tracks[static_cast<std::size_t>(first + k - 1)].Length = static_cast<float>(seconds);
            break;
        case DropMode::AddToTrack:
            dropTrack.Length = static_cast<float>(dropTrack.Length + seconds);
            break;
        case DropMode::TotalIntoTrack:
            total = static_cast<float>(total + seconds);
            dropTrack.Length = total;
            break;
        case DropMode::ReportOnly:
            break;
        }
        form.RefreshDisplay(true);
        // The figures wait for the calculation at the end of the run, but the plan's track count is
        // kept with its lengths now: a save before that calculation (the display lost, the session
        // ending) writes every track measured so far. Counted after the refresh, the window shows
        // the count of the calculated plan, as the other figures do.
        form.CountUsedTracks();

        bool stop = false;
        if (mode == DropMode::TrackPerFile) {
            view.SetText(progressBox, seconds == 0 ? std::string(core::kProbeFailedStatus) : status);
        } else if (mode != DropMode::ReportOnly) {
            view.SetText(progressBox, status);
            if (failed) {
                const std::string question =
                    core::FixedTextIn(core::FixedText::ContinueAfterFailure, form.CurrentLanguage(), {path});
                if (form.Prompts().MsgBox(question, core::MessageButtons::YesNo) == core::MessageAnswer::No) {
                    for (int j = k + 1; j <= n; ++j) {
                        entries[static_cast<std::size_t>(j - 1)] = kCanceledEntry;
                    }
                    stop = true;
                }
            }
        }
        view.LetEventsThrough();
        if (stop || form.CloseRequested()) {
            break;
        }
    }

    // A close asked for during the run ends it after the file at hand, without the report: what was
    // measured stays, and the window closes once the run is over.
    if (!form.CloseRequested()) {
        std::string report;
        if (listed) {
            for (int j = 0; j < n; ++j) {
                report += files[static_cast<std::size_t>(j)] + "  " + entries[static_cast<std::size_t>(j)] + "@";
            }
            report = settings::ExpandAtMarks(report);
        } else {
            // Nothing was measured: the box says why, in place of an empty list.
            report = core::FixedTextIn(core::FixedText::DropPastLastTrack, form.CurrentLanguage(),
                                       {core::FormatInt(first + 1), core::FormatInt(n)});
        }
        form.Prompts().MsgBox(report, core::MessageButtons::Ok);
    }
    view.SetText(core::ControlNamed("Form1"), form.ProgramTitle());
    form.RequestCalc();
}

} // namespace corvane::work
