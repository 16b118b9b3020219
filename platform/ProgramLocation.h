#pragma once

#include "core/Paths.h"

#include <filesystem>

namespace corvane::platform {

/// The paths of the program whose executable lies in `executableFolder`, by the layout found there.
/// The resources beside the executable (a build tree, an unpacked folder): everything there, as
/// `core::ProgramPaths::ForProgramFolder`. Installed under a prefix (`prefix`/bin with
/// `prefix`/share/mpeg-corvane): the resources come from share/mpeg-corvane and the data folder is the
/// user's $XDG_DATA_HOME/mpeg-corvane/data (~/.local/share/mpeg-corvane/data by default).
core::ProgramPaths LocateProgram(const std::filesystem::path& executableFolder);

} // namespace corvane::platform
