#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane::core {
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
    std::optional<double> mux;
    std::optional<std::string> audio;
    bool json = false;
    std::vector<TrackArgument> tracks;
};

/// Reads the arguments after "calc". On a bad argument returns nothing and sets `error` to a
/// one-line message naming it.
std::optional<CalcOptions> ParseCalcArguments(const std::vector<std::string>& args, std::string& error);

/// Enters the plan into the headless window as a user at the keyboard would, starting from a fresh
/// program with the default settings, and leaves page 1 shown after one more calculation.
void RunCalc(const CalcOptions& options, core::HeadlessForm& h);

/// The usage text of `calc`.
const char* CalcUsage();

} // namespace corvane::cli
