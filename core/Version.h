#pragma once

namespace corvane::core {

/// The program's name as it appears in captions, message box titles and tooltips.
inline constexpr const char* kProgramTitle = "MPEG Corvane";

/// The version users see ("1.08") and the dotted form kept in files ("1.8.0").
inline constexpr const char* kVersionText = "1.08";
inline constexpr const char* kVersionDotted = "1.8.0";

} // namespace corvane::core
