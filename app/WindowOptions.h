#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace corvane::app {

/// What the window's command line asks for.
struct WindowOptions
{
    std::optional<std::string> language; ///< "English" or "Japanese": start in that language
    std::optional<int> exitCode;         ///< set when the program is to end at once (help, version, bad option)
};

/// Reads the window's arguments (without the program name) before the window system is touched:
/// --language English|Japanese (also --language=...), --help and --version, which print on `out`.
/// The window system's own options (-platform, -display, -session, ... with one dash or two) are
/// passed over for it to read. Anything else prints the usage on `err` and gives exit code 2.
WindowOptions ParseWindowOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace corvane::app
