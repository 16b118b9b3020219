#pragma once

#include "core/Plan.h"

#include <filesystem>
#include <string>

namespace corvane::core {
struct SavedWindowPlace;
}

namespace corvane::settings {

/// Reads the defaults file into the default fields and the current language, creating the data folder
/// and the file with the built-in values (`core::kBuiltInDefaults`) when they are missing. A new file
/// takes `currentLanguage` as its language; "Version" records the program's version. When no file can be
/// read or created, the fields take the built-in values. The file is read once, and `place`, when given,
/// gets its "Top" and "LEFT" from that same read.
///
/// Both forms are read: the profile form, and the older single line of up to six comma-separated
/// values (medium size, audio bitrate, format, unit, mode, tooltip switch). Whole-number values are
/// rounded, halves to even, and held to the 16-bit range; a value that is not a number reads as 0.
/// Of a file longer than `kTextFileCap`, the lines within the cap are read; nothing here writes to an
/// existing file.
void LoadDefaults(const std::filesystem::path& dataPath, const std::filesystem::path& defaultIniPath,
                  core::DefaultFields& defaults, std::string& currentLanguage, core::SavedWindowPlace* place = nullptr);

/// Reads an existing defaults file with the same rules, creating and writing nothing. Gives false
/// when there is no readable file at `path`.
bool ReadDefaults(const std::filesystem::path& path, core::DefaultFields& defaults, std::string& currentLanguage,
                  core::SavedWindowPlace* place = nullptr);

} // namespace corvane::settings
