#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace corvane::core {
struct PlanState;
class Form1Core;
class View;
} // namespace corvane::core

namespace corvane::disc {
struct PlanSummary;
struct DvdDisc;
} // namespace corvane::disc

namespace corvane::cli {

/// The summary of the plan as it will be used: with `dvd` that of the DVD-Video it is authored onto (whose
/// encodes are always held within its standard), else `disc::SummarizePlan` with `standard`.
disc::PlanSummary Summarize(const core::PlanState& plan, bool standard, const disc::DvdDisc* dvd);

/// {"VideoBitrate", "RoomMB", "StreamMB", "FreeMB", "Fits"}, and for a disc "ImageSectors",
/// "DiscSectors", "ImageFits" and "Standard" (whether every track's video rate is within the disc's
/// standard), with --standard "StandardStreamMB" and "StandardFreeMB". "Fits" answers for the medium as it will be used
/// (a disc's image, a disk's room); "ImageFits" is the image's own answer, "FreeMB" the room's.
nlohmann::ordered_json SummaryJson(const disc::PlanSummary& summary);

/// The summary as lines below the plan's table.
void PrintSummary(std::ostream& out, const disc::PlanSummary& summary);

/// The warning on the error stream when a VideoCD image is predicted not to fit; nothing otherwise.
void WarnAboutImage(std::ostream& err, const disc::PlanSummary& summary);

/// The plan and what the window shows of it, then its "Summary", as one JSON object. Numbers read back as exactly the
/// stored values (32-bit float fields as the same float); enumerations are their numbers.
/// With `standard` the summary counts each track at no more than the disc's standard rate; with `dvd` it
/// is that of the DVD-Video the plan is authored onto.
nlohmann::ordered_json PlanJson(const core::Form1Core& form, const core::View& view, bool standard = false,
                                const disc::DvdDisc* dvd = nullptr);

/// The used tracks as a table (with the name of each track's file when `names` are given, escaped for
/// the terminal), then the result figures as the window shows them and the summary of the plan (with
/// `dvd`, of the DVD-Video the plan is authored onto).
void PrintPlanTable(std::ostream& out, const core::Form1Core& form, const core::View& view,
                    const std::vector<std::string>* names = nullptr, bool standard = false,
                    const disc::DvdDisc* dvd = nullptr);

} // namespace corvane::cli
