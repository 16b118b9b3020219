#include "app/PlanReport.h"

#include "app/PlanSummary.h"
#include "core/Controls.h"
#include "core/Form1Core.h"
#include "core/NumberText.h"
#include "core/View.h"

#include <iomanip>
#include <ostream>

namespace corvane::cli {

using core::RowName;

nlohmann::ordered_json PlanJson(const core::Form1Core& form, const core::View& view)
{
    const core::PlanState& plan = form.Plan();
    // A float widened to double prints as the shortest text that reads back as that double, and so
    // as the same float.
    const auto f = [](float value) { return static_cast<double>(value); };

    nlohmann::ordered_json json;
    json["MediaSize"] = plan.MediaSize;
    json["AllAudioBitrate"] = plan.AllAudioBitrate;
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
    for (const char* label : {"MSize", "LblAllABit", "UsedLabel", "SumtimeLabel", "LblTime", "AudioVolLabel",
                              "VideoVolLabel", "VideoAudioVolLabel"}) {
        display[label] = view.Text(label);
    }
    auto rows = nlohmann::ordered_json::array();
    for (int r = 0; r < core::kRowCount; ++r) {
        nlohmann::ordered_json row;
        row["TrackNoLabel"] = view.Text(RowName("TrackNoLabel", r));
        row["VideoCHK"] = view.Value(RowName("VideoCHK", r));
        row["VideoBit"] = view.Text(RowName("VideoBit", r));
        row["AudioCHK"] = view.Value(RowName("AudioCHK", r));
        row["AudioBit"] = view.Text(RowName("AudioBit", r));
        row["LengthS"] = view.Text(RowName("LengthS", r));
        row["InfoLabel"] = view.Text(RowName("InfoLabel", r));
        rows.push_back(std::move(row));
    }
    display["rows"] = std::move(rows);
    json["display"] = std::move(display);
    json["Summary"] = SummaryJson(SummarizePlan(plan));
    return json;
}

void PrintPlanTable(std::ostream& out, const core::Form1Core& form, const core::View& view,
                    const std::vector<std::string>* names)
{
    const core::PlanState& plan = form.Plan();
    static constexpr const char* kFormats[] = {"VideoCD", "HDD"};
    static constexpr const char* kUnits[] = {"1000B", "1024B"};
    static constexpr const char* kModes[] = {"VCD", "SVCD", "User", "Mpeg1", "Mpeg2"};

    out << "Medium " << view.Text("MSize") << " MB, " << kFormats[static_cast<int>(plan.Format)]
        << ", 1KB=" << kUnits[static_cast<int>(plan.Unit)] << ", " << kModes[static_cast<int>(plan.Mode)];
    if (plan.Mode == core::MpegMode::User) {
        out << " (mux ratio " << core::FormatDouble(plan.UserMuxRatio) << ")";
    }
    out << ", audio " << view.Text("LblAllABit") << " kbps\n\n";

    out << std::right << std::setw(4) << "No." << std::setw(8) << "Fixed" << std::setw(12) << "Video kbps"
        << std::setw(12) << "Audio kbps" << std::setw(12) << "Length s" << std::setw(12) << "Size"
        << (names != nullptr ? "  File" : "") << '\n';
    for (int i = 0; i < plan.UsedTracks; ++i) {
        const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        out << std::setw(4) << i + 1 << std::setw(8) << (t.VideoFixed == 1 ? "yes" : "") << std::setw(12)
            << t.VideoBitrate << std::setw(12) << core::FormatFloat(t.AudioBitrate) << std::setw(12)
            << core::FormatFloat(t.Length) << std::setw(12) << core::SizeLabelText(t.SizeMB);
        if (names != nullptr && static_cast<std::size_t>(i) < names->size()) {
            out << "  " << (*names)[static_cast<std::size_t>(i)];
        }
        out << '\n';
    }
    if (plan.UsedTracks == 0) {
        out << "  (no tracks)\n";
    }

    out << '\n'
        << "Used tracks         " << view.Text("UsedLabel") << '\n'
        << "Total time (s)      " << view.Text("SumtimeLabel") << '\n'
        << "Total time (h:m:s)  " << view.Text("LblTime") << '\n'
        << "Audio size          " << view.Text("AudioVolLabel") << '\n'
        << "Video size          " << view.Text("VideoVolLabel") << '\n'
        << "Stream size         " << view.Text("VideoAudioVolLabel") << '\n';
    PrintSummary(out, SummarizePlan(plan));
}

} // namespace corvane::cli
