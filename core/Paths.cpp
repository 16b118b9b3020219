#include "core/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace corvane::core {

namespace {

// The user's data folder of the XDG base directories: $XDG_DATA_HOME when it names an absolute path,
// else .local/share in the home folder.
std::filesystem::path XdgDataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        return xdg;
    }
    std::filesystem::path home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        home = user->pw_dir;
    }
    return home / ".local" / "share";
}

} // namespace

ProgramPaths ProgramPaths::ForProgramFolder(const std::filesystem::path& appFolder)
{
    ProgramPaths paths;
    paths.AppPath = appFolder;
    paths.DataPath = appFolder / "data";
    paths.DefaultIniPath = paths.DataPath / "default.ini";
    paths.LanguageIniPath = appFolder / "language.ini";
    paths.WorkFolder = paths.DataPath;
    return paths;
}

ProgramPaths ProgramPaths::Locate(const std::filesystem::path& executableFolder)
{
    std::error_code error;
    if (std::filesystem::exists(executableFolder / "language.ini", error)) {
        return ForProgramFolder(executableFolder);
    }
    const auto shared = executableFolder.parent_path() / "share" / "mpeg-corvane";
    if (executableFolder.filename() == "bin" && std::filesystem::exists(shared / "language.ini", error)) {
        ProgramPaths paths = ForProgramFolder(shared);
        paths.DataPath = XdgDataHome() / "mpeg-corvane" / "data";
        paths.DefaultIniPath = paths.DataPath / "default.ini";
        paths.WorkFolder = paths.DataPath;
        return paths;
    }
    return ForProgramFolder(executableFolder);
}

} // namespace corvane::core
