#pragma once

#include <filesystem>
#include <string_view>

namespace corvane::core {
class View;
}

namespace corvane::settings {

/// Sets the main window's captions from the section `language` of the language file. The check boxes
/// and the length label of every row take the texts of the first row's keys. A missing file, section or
/// key leaves an empty caption; "1KB=" and the fixed texts are not in the file.
void ApplyLanguage(core::View& view, std::string_view language, const std::filesystem::path& languageIniPath);

} // namespace corvane::settings
