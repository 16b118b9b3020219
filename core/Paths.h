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

    /// The paths of the program whose executable lies in `executableFolder`, by the layout found there.
    /// The resources beside the executable (a build tree, an unpacked folder): everything there, as
    /// `ForProgramFolder`. Installed under a prefix (`prefix`/bin with `prefix`/share/mpeg-corvane): the
    /// resources come from share/mpeg-corvane and the data folder is the user's
    /// $XDG_DATA_HOME/mpeg-corvane/data (~/.local/share/mpeg-corvane/data by default).
    static ProgramPaths Locate(const std::filesystem::path& executableFolder);
};

} // namespace corvane::core
