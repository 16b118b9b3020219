#pragma once

#include "disc/DvdPlan.h"
#include "disc/Targets.h"

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::core {
struct PlanState;
}

namespace corvane::form {
struct HeadlessForm;
}

namespace corvane::cli {

/// One track of `calc`: LENGTH[:AUDIO][@VIDEO], texts as they will be typed into the row.
struct TrackArgument
{
    std::string length;
    std::optional<std::string> audio; ///< its own audio bitrate (checks AudioCHK)
    std::optional<std::string> video; ///< a fixed video bitrate (checks VideoCHK)
};

/// What `calc` was asked for; every text already checked against what its field accepts.
struct CalcOptions
{
    std::optional<std::string> mediaSize;
    std::optional<int> target; ///< OptFormat index
    std::optional<int> kb;     ///< OptByte index
    std::optional<int> mode;   ///< OptMpeg index
    /// The OptMpeg index a target implies (--target svcd); FinishSharedOptions makes it the mode.
    std::optional<int> targetMode;
    std::optional<double> mux;
    std::optional<std::string> audio;
    bool json = false;
    std::vector<TrackArgument> tracks;
    std::optional<std::string> media; ///< the --media preset given, by name
    bool check = false;               ///< exit 3 when the plan does not fit
    std::optional<std::string> save;  ///< the work file to write the plan into
    std::optional<std::string> title; ///< the title of that work file
    /// The system every file of a disc is encoded in (--system); none: that of most of the playing time.
    std::optional<disc::TvSystem> system;
    /// --standard: a disc's tracks encoded at no more than its standard rate, and its image counted so.
    bool standard = false;
    /// With --target dvd: the DVD-Video the plan of files is authored onto, its answer the image's.
    std::optional<disc::DvdDisc> dvd;
};

/// How an argument of the options `calc` shares with `fit` was read.
enum class OptionResult
{
    NotShared, ///< some other argument
    Taken,     ///< read, with its value when it has one
    Bad,       ///< refused; the message is set
};

/// Reads the shared option at `args[i]` (and its value, moving `i` on to it): the medium, target,
/// kilo, mode, mux ratio, audio, --json, --check, --save, --title, --system and --standard.
OptionResult ParseSharedOption(const std::vector<std::string>& args, std::size_t& i, CalcOptions& options,
                               std::string& error);

/// The checks of the shared options once all are read: --media and --media-size exclude each other,
/// a DVD or BD preset sets the target HDD unless one is given, --title needs --save, and a target that
/// names a mode (--target svcd) sets it, refusing another --mode. --target dvd plans User mode at the
/// DVD's mux ratio unless --mux gives one, on a dvd5 unless --media or --media-size names the disc.
bool FinishSharedOptions(CalcOptions& options, std::string& error);

/// Reads one TRACK, LENGTH[:AUDIO][@VIDEO]. On a bad value returns nothing and sets `error` to what is
/// wrong with it.
std::optional<TrackArgument> ParseTrack(std::string_view text, std::string& error);

/// Reads the arguments after "calc". On a bad argument returns nothing and sets `error` to a
/// one-line message naming it.
std::optional<CalcOptions> ParseCalcArguments(const std::vector<std::string>& args, std::string& error);

/// Enters the plan into the headless window as a user at the keyboard would, starting from a fresh
/// program with the default settings, and leaves page 1 shown after one more calculation. A DVD-Video's
/// medium size is the room its disc leaves besides its own files (`disc::DvdRoomMB`).
void RunCalc(const CalcOptions& options, form::HeadlessForm& h);

/// The usage text of `calc`.
std::string CalcUsage();

/// `calc`: parses, plans and reports. Exit codes: 0 planned, 1 the work file of --save could not be
/// written, 2 bad arguments, 3 with --check when the plan does not fit.
int RunCalcCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// What `calc` and `fit` do once the plan is made: the table or the JSON (with `extra` keys added
/// after the plan's), the image warning, the work file of --save, and the exit code.
int ReportPlan(const CalcOptions& options, form::HeadlessForm& h, std::ostream& out, std::ostream& err,
               const std::string& command, const nlohmann::ordered_json& extra = {},
               const std::vector<std::string>* names = nullptr);

/// Writes the plan as a work file at `path`, the bytes a slot save writes, replacing the file in one
/// step. Refuses a folder, a symbolic link and anything but a regular file in the way. False, with why
/// in `error`, when nothing was written.
bool SavePlanAs(const core::PlanState& plan, const std::string& path, const std::string& title, std::string& error);

} // namespace corvane::cli
