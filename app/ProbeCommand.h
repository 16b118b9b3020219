#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

/// `probe [--json | --null] [--end-with-parent] [--] FILE...`: measures the playing time of each file
/// and prints one line per file, its path, a tab and the probe answer ("83.48,done..." or
/// "0,failed..."), or with --json an array of {"path", "seconds", "status", "PathBytes"}, or with
/// --null the path and the answer each ended by a NUL. The window runs this command, with --null and
/// --end-with-parent, once per drop to measure the dropped files without loading the media libraries
/// itself. Exit codes: 0 when every file was
/// measured, 1 when any was not (a length of 0 included), 2 bad arguments.
int RunProbeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* ProbeUsage();

} // namespace corvane::cli
