#pragma once

#include <filesystem>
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

/// What the window says when the start could not keep the language of --language for later starts:
/// empty when the defaults file at `defaultIni` holds `language` as its language; otherwise the message,
/// in `language`, naming the file. The start reads the file back rather than trusting the write, so
/// every way of failing (a data folder that cannot be written, a file too large to be rewritten) counts.
std::string LanguageNotKeptMessage(const std::string& language, const std::filesystem::path& defaultIni);

} // namespace corvane::app
