/*
 * Builds every path of the program from its folder: data, the defaults file in data, the language
 * file beside the program, and data as the first work folder.
 */
#include "core/Paths.h"

namespace corvane::core {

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

} // namespace corvane::core
