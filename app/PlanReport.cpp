/*
 * Builds the plan report in two forms: a JSON object with the plan's stored fields, the texts and
 * values the View shows for the window's controls, and a summary; or a text table of the used
 * tracks followed by the shown totals and summary lines. Both forms get their summary through
 * Summarize, so the JSON "Summary" and the printed lines come from the same figures for the same
 * plan, flag and disc. Display texts are read from the View by control name, and row controls
 * through RowControl, so they are whatever the View holds at the call. WarnAboutImage is separate
 * and writes to the error stream only when an authored image is predicted not to fit.
 */
#include "app/PlanReport.h"

#include "app/TerminalText.h"
#include "core/Controls.h"
#include "core/Form1Core.h"
#include "core/NumberText.h"
#include "core/View.h"
#include "disc/DvdPlan.h"
#include "disc/PlanSummary.h"
#include "disc/Targets.h"

#include <iomanip>
#include <ostream>
#include <sstream>
#include <string_view>

namespace corvane::cli {

using core::RowControl;

namespace {

// Uses the classic locale so the decimal mark is always a point whatever the global locale is;
// Fixed(1.5, 3) gives "1.500" and Fixed(95.6, 0) gives "96".
std::string Fixed(double value, int decimals)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

} // namespace

disc::PlanSummary Summarize(const core::PlanState& plan, bool standard, const disc::DvdDisc* dvd)
{
    // With a DVD the `standard` flag is not passed on; only the plain plan summary takes it.
    return dvd != nullptr ? disc::SummarizeDvdPlan(plan, *dvd) : disc::SummarizePlan(plan, standard);
}

nlohmann::ordered_json SummaryJson(const disc::PlanSummary& summary)
{
    nlohmann::ordered_json json;
    // A plan with no common video rate writes JSON null rather than leaving the key out, so
    // "VideoBitrate" is always present.
    json["VideoBitrate"] = summary.videoBitrate ? nlohmann::ordered_json(*summary.videoBitrate) : nullptr;
    json["RoomMB"] = summary.roomMB;
    json["StreamMB"] = summary.streamMB;
    json["FreeMB"] = summary.freeMB;
    json["Fits"] = summary.fits;
    // The image, standard and capped keys appear only when the summary carries them, so a reader
    // must treat them as optional.
    if (summary.image) {
        json["ImageSectors"] = summary.image->imageSectors;
        json["DiscSectors"] = summary.image->discSectors;
        json["ImageFits"] = summary.image->fits;
    }
    if (summary.standard) {
        json["Standard"] = *summary.standard;
    }
    if (summary.capped) {
        json["StandardStreamMB"] = summary.cappedStreamMB;
        json["StandardFreeMB"] = summary.cappedFreeMB;
    }
    return json;
}

void PrintSummary(std::ostream& out, const disc::PlanSummary& summary)
{
    // Prints "-" when no common rate could be found, matching the null in SummaryJson.
    out << "Common video rate   " << (summary.videoBitrate ? std::to_string(*summary.videoBitrate) + " kbps" : "-")
        << '\n'
        << "Room                " << Fixed(summary.roomMB, 3) << " MB\n"
        << "Free                " << Fixed(summary.freeMB, 3) << " MB\n"
        << "Fits                " << (summary.fits ? "yes" : "no");
    // On a disc the image answers; the room above is the classic estimate, which may say otherwise.
    if (summary.image && summary.fits != summary.roomFits) {
        out << (summary.fits ? " (the authored image below fits; the classic room above is over)"
                             : " (the authored image below does not fit)");
    } else if (summary.fits && summary.freeMB < 0) {
        // Here the plan is judged to fit although the room computes slightly negative, which is
        // put down to rounding of the common rate rather than printed as a contradiction.
        out << " (over by no more than the rounding of the common rate)";
    }
    out << '\n';
    if (summary.image) {
        const auto& image = *summary.image;
        // The percentage guards against a disc of zero sectors by printing 0.00; 300000 of 359845
        // sectors prints "83.37 %".
        out << std::left << std::setw(20) << std::string(image.disc) + " image" << std::right << image.imageSectors
            << " of " << image.discSectors << " sectors ("
            << Fixed(image.discSectors > 0
                         ? 100.0 * static_cast<double>(image.imageSectors) / static_cast<double>(image.discSectors)
                         : 0.0,
                     2)
            << " %), " << (image.fits ? "fits" : "does not fit") << '\n';
        const std::string disc(image.disc);
        // Standard is three-way: absent prints no line, false names the first track above the
        // disc's standard rate, and true prints "yes".
        if (summary.standard && !*summary.standard) {
            out << "Standard            no: track " << summary.aboveTrack << " has " << Fixed(summary.aboveKbps, 0)
                << " kbps of video, above the " << Fixed(summary.standardKbps, 0) << " kbps a standard " << disc
                << " takes" << (summary.encodedWithinStandard ? ", and is encoded at that" : "") << '\n';
        } else if (summary.standard) {
            out << "Standard            yes\n";
        }
        if (summary.capped) {
            // Free sectors are discSectors minus imageSectors, which comes out negative when the
            // image is over.
            out << "Encoded at standard " << Fixed(summary.cappedStreamMB, 3) << " MB, "
                << Fixed(summary.cappedFreeMB, 3) << " MB of the room and " << image.discSectors - image.imageSectors
                << " sectors of the disc free\n";
        }
    }
}

void WarnAboutImage(std::ostream& err, const disc::PlanSummary& summary)
{
    if (summary.image && !summary.image->fits) {
        // The overage is imageSectors minus discSectors; 360000 needed on a 359845-sector disc
        // prints "(155 over)".
        err << "warning: the authored " << summary.image->disc << " image needs " << summary.image->imageSectors
            << " sectors, the disc has " << summary.image->discSectors << " ("
            << summary.image->imageSectors - summary.image->discSectors << " over)\n";
    }
}

nlohmann::ordered_json PlanJson(const core::Form1Core& form, const core::View& view, bool standard,
                                const disc::DvdDisc* dvd)
{
    // Every figure below is read from the form's current plan, so the form must already hold the
    // loaded and computed plan.
    const core::PlanState& plan = form.Plan();
    // A float widened to double prints as the shortest text that reads back as that double, and so
    // as the same float.
    const auto f = [](float value) { return static_cast<double>(value); };

    nlohmann::ordered_json json;
    json["MediaSize"] = plan.MediaSize;
    json["AllAudioBitrate"] = plan.AllAudioBitrate;
    // Enumerations go out as their underlying numbers, so the JSON stays stable only while those
    // enumerators keep their values.
    json["Format"] = static_cast<int>(plan.Format);
    json["Unit"] = static_cast<int>(plan.Unit);
    json["Mode"] = static_cast<int>(plan.Mode);
    json["UserMuxRatio"] = plan.UserMuxRatio;
    json["Page"] = plan.Page;
    json["LastTrackIndex"] = plan.LastTrackIndex;
    json["UsedTracks"] = plan.UsedTracks;
    json["TotalSeconds"] = f(plan.TotalSeconds);
    json["AudioSizeMB"] = f(plan.AudioSizeMB);
    json["VideoSizeKB"] = f(plan.VideoSizeKB);
    json["AvailableKB"] = plan.AvailableKB;
    json["FixedKB"] = plan.FixedKB;
    json["RemainingKB"] = plan.RemainingKB;

    auto tracks = nlohmann::ordered_json::array();
    // All kTrackCount tracks are written, used or not, unlike the text table, which stops at
    // UsedTracks.
    for (int i = 0; i < core::kTrackCount; ++i) {
        const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        nlohmann::ordered_json track;
        track["VideoFixed"] = f(t.VideoFixed);
        track["VideoBitrate"] = t.VideoBitrate;
        track["AudioOwn"] = t.AudioOwn;
        track["AudioBitrate"] = f(t.AudioBitrate);
        track["Length"] = f(t.Length);
        track["SizeMB"] = f(t.SizeMB);
        tracks.push_back(std::move(track));
    }
    json["Tracks"] = std::move(tracks);

    nlohmann::ordered_json display;
    // The report's keys are its own texts; today they spell the names of the controls they show.
    struct Shown
    {
        const char* key;
        std::string_view control;
    };
    // Each key is paired with the control whose View text fills it; renaming a control changes
    // what is read but not the key written.
    for (const Shown& shown : {
             Shown{"MSize", core::ControlNamed("MSize")},
             Shown{"LblAllABit", core::ControlNamed("LblAllABit")},
             Shown{"UsedLabel", core::ControlNamed("UsedLabel")},
             Shown{"SumtimeLabel", core::ControlNamed("SumtimeLabel")},
             Shown{"LblTime", core::ControlNamed("LblTime")},
             Shown{"AudioVolLabel", core::ControlNamed("AudioVolLabel")},
             Shown{"VideoVolLabel", core::ControlNamed("VideoVolLabel")},
             Shown{"VideoAudioVolLabel", core::ControlNamed("VideoAudioVolLabel")},
         }) {
        display[shown.key] = view.Text(shown.control);
    }
    auto rows = nlohmann::ordered_json::array();
    // All kRowCount rows are written; the check boxes use View::Value and the rest View::Text.
    for (int r = 0; r < core::kRowCount; ++r) {
        nlohmann::ordered_json row;
        row["TrackNoLabel"] = view.Text(RowControl("TrackNoLabel", r));
        row["VideoCHK"] = view.Value(RowControl("VideoCHK", r));
        row["VideoBit"] = view.Text(RowControl("VideoBit", r));
        row["AudioCHK"] = view.Value(RowControl("AudioCHK", r));
        row["AudioBit"] = view.Text(RowControl("AudioBit", r));
        row["LengthS"] = view.Text(RowControl("LengthS", r));
        row["InfoLabel"] = view.Text(RowControl("InfoLabel", r));
        rows.push_back(std::move(row));
    }
    display["rows"] = std::move(rows);
    json["display"] = std::move(display);
    // The summary goes last so that ordered_json keeps it after the plan and its display in the
    // output.
    json["Summary"] = SummaryJson(Summarize(plan, standard, dvd));
    return json;
}

void PrintPlanTable(std::ostream& out, const core::Form1Core& form, const core::View& view,
                    const std::vector<std::string>* names, bool standard, const disc::DvdDisc* dvd)
{
    const core::PlanState& plan = form.Plan();
    // The medium size is taken from the shown text of the size control rather than from
    // plan.MediaSize, so it matches the window.
    out << "Medium " << view.Text(core::ControlNamed("MSize")) << " MB, ";
    if (dvd != nullptr) {
        out << "DVD-Video of " << dvd->sectors << " sectors (the room beside its own files)";
    } else {
        out << disc::FactsOfTarget(plan.Format).name;
    }
    out << ", 1KB=" << disc::FactsOfUnit(plan.Unit).name << ", " << disc::FactsOfMode(plan.Mode).name;
    // The mux ratio is only printed in User mode, the only mode where UserMuxRatio applies.
    if (plan.Mode == core::MpegMode::User) {
        out << " (mux ratio " << core::FormatDouble(plan.UserMuxRatio) << ")";
    }
    out << ", audio " << view.Text(core::ControlNamed("LblAllABit")) << " kbps\n\n";

    // Columns are right-aligned at widths 4, 8 and 12; the file name column is added only when
    // names are given.
    out << std::right << std::setw(4) << "No." << std::setw(8) << "Fixed" << std::setw(12) << "Video kbps"
        << std::setw(12) << "Audio kbps" << std::setw(12) << "Length s" << std::setw(12) << "Size"
        << (names != nullptr ? "  File" : "") << '\n';
    // Only used tracks are listed, numbered from 1.
    for (int i = 0; i < plan.UsedTracks; ++i) {
        const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        // Only a VideoFixed of exactly 1 shows "yes"; any other value leaves the column blank.
        out << std::setw(4) << i + 1 << std::setw(8) << (t.VideoFixed == 1 ? "yes" : "") << std::setw(12)
            << t.VideoBitrate << std::setw(12) << core::FormatFloat(t.AudioBitrate) << std::setw(12)
            << core::FormatFloat(t.Length) << std::setw(12) << core::SizeLabelText(t.SizeMB);
        // A names list shorter than the used tracks leaves the file column empty for the rest;
        // names are escaped so a file name cannot break the table or reach the terminal as control
        // codes.
        if (names != nullptr && static_cast<std::size_t>(i) < names->size()) {
            out << "  " << EscapeForTerminal((*names)[static_cast<std::size_t>(i)]);
        }
        out << '\n';
    }
    if (plan.UsedTracks == 0) {
        out << "  (no tracks)\n";
    }

    out << '\n'
        << "Used tracks         " << view.Text(core::ControlNamed("UsedLabel")) << '\n'
        << "Total time (s)      " << view.Text(core::ControlNamed("SumtimeLabel")) << '\n'
        << "Total time (h:m:s)  " << view.Text(core::ControlNamed("LblTime")) << '\n'
        << "Audio size          " << view.Text(core::ControlNamed("AudioVolLabel")) << '\n'
        << "Video size          " << view.Text(core::ControlNamed("VideoVolLabel")) << '\n'
        << "Stream size         " << view.Text(core::ControlNamed("VideoAudioVolLabel")) << '\n';
    // The summary lines come right after the totals and share the one stream.
    PrintSummary(out, Summarize(plan, standard, dvd));
}

} // namespace corvane::cli
