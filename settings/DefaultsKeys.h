#pragma once

#include "settings/ProfileDocument.h"

#include <cstdint>
#include <string_view>

namespace corvane::settings {

/// The section of the defaults file that holds every key below.
inline constexpr std::string_view kDefaultsSection = "HEAD";

/// One key of the defaults file: the spelling it is written with, the spelling it is read with (keys
/// match in any letter case, so both find the same line), and the buffer length a read uses (as
/// `ProfileKey::length`).
struct DefaultsKey
{
    std::string_view written;
    std::string_view read;
    std::int32_t length = 0;

    /// The key as the profile store reads it.
    constexpr ProfileKey ToRead() const { return {kDefaultsSection, read, length}; }
};

// The spellings are those of the files earlier versions wrote and read, kept so that their files and
// ours stay interchangeable byte for byte.
namespace defaults_keys {
inline constexpr DefaultsKey kMediaSize{"MSize", "Msize", 10};
inline constexpr DefaultsKey kAudioBitrate{"AudioBit", "AudioBit", 10};
inline constexpr DefaultsKey kFormat{"Format", "Format", 10};
inline constexpr DefaultsKey kUnit{"Byte", "Byte", 10};
inline constexpr DefaultsKey kMode{"MPEG", "MPEG", 10};
inline constexpr DefaultsKey kToolTip{"ToolTip", "ToolTip", 10};
inline constexpr DefaultsKey kUserMuxRatio{"UserConst", "UserConst", 20};
inline constexpr DefaultsKey kLanguage{"Language", "Language", 20};
inline constexpr DefaultsKey kTop{"Top", "Top", 25};
inline constexpr DefaultsKey kLeft{"Left", "LEFT", 25};
} // namespace defaults_keys

} // namespace corvane::settings
