#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::settings {
class LanguageTexts;
}

namespace corvane::form {

using settings::LanguageTexts;

/// One control that shows a balloon tip, and its text.
struct ToolTip
{
    std::string control; ///< "MSize", "VideoBit(3)", ...
    std::string text;    ///< with line breaks (carriage returns) for its line marks
};

/// The 97 tips of the main window in the order they are registered: the medium and option controls,
/// then the eight controls of each of the ten rows, row by row, then the seven page buttons. Texts come
/// from one section of the language file; a missing text gives an empty tip.
std::vector<ToolTip> MainWindowToolTips(const LanguageTexts& texts);

/// The same tips, from the section `language` of the language file at `languageIniPath`.
std::vector<ToolTip> MainWindowToolTips(std::string_view language, const std::filesystem::path& languageIniPath);

} // namespace corvane::form
