#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

/// `fit [calc options] [--ffmpeg [--out-dir DIR]] [--authoring-exact] [--] FILE[:AUDIO][@VIDEO]...`:
/// measures each file with the probe, plans as `calc` does with those lengths and reports the plan
/// with each file's name, or with --ffmpeg prints a shell script that encodes the files at their
/// planned rates. Exit codes: 0 planned, 1 a file cannot be measured or written, 2 bad arguments,
/// 3 with --check when the plan does not fit.
int RunFitCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* FitUsage();

} // namespace corvane::cli
