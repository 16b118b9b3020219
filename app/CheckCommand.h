#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

/// `check [--media-size MB | --media PRESET] [--target vcd|hdd] [--json] [--] FILE...`: adds up what
/// encoded files take on the medium: for HDD their bytes against the medium's, for a VideoCD the
/// sectors of the authored image against the disc's. Exit codes: 0 they fit, 1 a file cannot be read
/// (or cannot go on a VideoCD), 2 bad arguments, 3 they do not fit.
int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string CheckUsage();

} // namespace corvane::cli
