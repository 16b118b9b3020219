/*
 * Chooses the program's paths by where language.ini lies. If it is beside the executable,
 * everything stays in that folder. If it is in share/mpeg-corvane next to a bin folder, the layout
 * counts as installed, and data, default.ini and the work folder move to the user's XDG data
 * folder. In any other case the executable's folder is used anyway.
 */
#include "platform/ProgramLocation.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace corvane::platform {

namespace {

// The user's data folder of the XDG base directories: $XDG_DATA_HOME when it names an absolute path,
// else .local/share in the home folder.
std::filesystem::path XdgDataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directories require.
    if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        return xdg;
    }
    std::filesystem::path home;
    // The home folder comes from the password database, not $HOME; without an entry it stays empty
    // and the result is the relative path .local/share.
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        home = user->pw_dir;
    }
    return home / ".local" / "share";
}

} // namespace

core::ProgramPaths LocateProgram(const std::filesystem::path& executableFolder)
{
    using core::ProgramPaths;
    std::error_code error;
    // Errors are reported through `error`, so an unreadable folder counts as not holding the file
    // rather than throwing.
    if (std::filesystem::exists(executableFolder / "language.ini", error)) {
        return ProgramPaths::ForProgramFolder(executableFolder);
    }
    const auto shared = executableFolder.parent_path() / "share" / "mpeg-corvane";
    if (executableFolder.filename() == "bin" && std::filesystem::exists(shared / "language.ini", error)) {
        ProgramPaths paths = ProgramPaths::ForProgramFolder(shared);
        paths.DataPath = XdgDataHome() / "mpeg-corvane" / "data";
        paths.DefaultIniPath = paths.DataPath / "default.ini";
        paths.WorkFolder = paths.DataPath;
        return paths;
    }
    return ProgramPaths::ForProgramFolder(executableFolder);
}

} // namespace corvane::platform
