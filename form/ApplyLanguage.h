#pragma once

namespace corvane::core {
class View;
}

namespace corvane::settings {
class LanguageTexts;
}

namespace corvane::form {

using settings::LanguageTexts;

/// Sets the main window's captions from the texts of one section of the language file. The check boxes
/// and the length label of every row take the texts of the first row's keys. A missing file, section or
/// key leaves an empty caption; "1KB=" and the fixed texts are not in the file.
void ApplyLanguage(core::View& view, const LanguageTexts& texts);

/// Gives every control with a balloon tip that tip's text as its accessible description, with line
/// feeds for its line breaks, whether or not the balloons are switched on: a screen reader reads it
/// only when asked to.
void ApplyAccessibleDescriptions(core::View& view, const LanguageTexts& texts);

} // namespace corvane::form
