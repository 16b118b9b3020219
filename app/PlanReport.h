#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace corvane::core {
class Form1Core;
class View;
} // namespace corvane::core

namespace corvane::disc {
struct PlanSummary;
struct DvdDisc;
} // namespace corvane::disc

namespace corvane::cli {

/// {"VideoBitrate", "RoomMB", "StreamMB", "FreeMB", "Fits"}, and for a disc "ImageSectors",
/// "DiscSectors" and "ImageFits". "Fits" answers for the medium as it will be used (a disc's image, a
/// disk's room); "ImageFits" is the image's own answer, "FreeMB" the room's.
nlohmann::ordered_json SummaryJson(const disc::PlanSummary& summary);

/// The summary as lines below the plan's table.
void PrintSummary(std::ostream& out, const disc::PlanSummary& summary);

/// The warning on the error stream when a VideoCD image is predicted not to fit; nothing otherwise.
void WarnAboutImage(std::ostream& err, const disc::PlanSummary& summary);

/// The plan and what the window shows of it, then its "Summary", as one JSON object. Numbers read back as exactly the
/// stored values (32-bit float fields as the same float); enumerations are their numbers.
/// With `dvd` the summary is that of the DVD-Video the plan is authored onto.
nlohmann::ordered_json PlanJson(const core::Form1Core& form, const core::View& view,
                                const disc::DvdDisc* dvd = nullptr);

/// The used tracks as a table (with the name of each track's file when `names` are given, escaped for
/// the terminal), then the result figures as the window shows them and the summary of the plan (with
/// `dvd`, of the DVD-Video the plan is authored onto).
void PrintPlanTable(std::ostream& out, const core::Form1Core& form, const core::View& view,
                    const std::vector<std::string>* names = nullptr, const disc::DvdDisc* dvd = nullptr);

} // namespace corvane::cli
