#pragma once

#include <filesystem>

namespace corvane::core {

/// Where the program finds its files: set once at start and handed to whoever needs them.
struct ProgramPaths
{
    std::filesystem::path AppPath;         ///< the folder of the executable
    std::filesystem::path DataPath;        ///< AppPath/data: the defaults file and the work files
    std::filesystem::path DefaultIniPath;  ///< DataPath/default.ini
    std::filesystem::path LanguageIniPath; ///< AppPath/language.ini
    /// The folder work files are read from: DataPath, except while the sample beside the program
    /// is being loaded.
    std::filesystem::path WorkFolder;

    /// The paths of a program whose files all lie in `appFolder`, its data in `appFolder`/data.
    static ProgramPaths ForProgramFolder(const std::filesystem::path& appFolder);
};

} // namespace corvane::core
