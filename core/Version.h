#pragma once

#include "core/VersionNumber.h"

namespace corvane::core {

/// The program's name as it appears in captions, message box titles and tooltips.
inline constexpr const char* kProgramTitle = "MPEG Corvane";

} // namespace corvane::core
