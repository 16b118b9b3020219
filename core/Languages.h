#pragma once

#include <string_view>

namespace corvane::core {

/// The two languages of the program, by the names of their sections in the language file: the defaults
/// file stores one of them as "Language", and Japanese is the language wherever none is stored.
inline constexpr std::string_view kJapanese = "Japanese";
inline constexpr std::string_view kEnglish = "English";

} // namespace corvane::core
