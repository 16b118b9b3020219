#pragma once

#include "settings/ProfileDocument.h"

#include <cstdint>
#include <string_view>

namespace corvane::settings {

/// The sections of the sectioned work file: the plan's parameters, then one key per stored track.
inline constexpr std::string_view kWorkHeadSection = "HEAD";
inline constexpr std::string_view kWorkDataSection = "DATA";

// The keys of a work file with the buffer length a read uses. Keys match in any letter case, so the name a
// file is written with is the name it is read with, and a file that spells a key in another case ("Title",
// "Msize") reads the same. The spellings are those of the files earlier versions wrote, kept so that their
// files and ours stay interchangeable byte for byte. They stand in section HEAD in this order, Number last.
namespace work_file_keys {
inline constexpr ProfileKey kTitle{kWorkHeadSection, "TITLE", 200};
inline constexpr ProfileKey kMediaSize{kWorkHeadSection, "MSize", 10};
inline constexpr ProfileKey kAllAudioBitrate{kWorkHeadSection, "AllAudioBit", 10};
inline constexpr ProfileKey kFormat{kWorkHeadSection, "Format", 10};
inline constexpr ProfileKey kUnit{kWorkHeadSection, "Byte", 10};
inline constexpr ProfileKey kPage{kWorkHeadSection, "Frame", 10};
inline constexpr ProfileKey kMode{kWorkHeadSection, "MPEG", 10};
inline constexpr ProfileKey kUserMuxRatio{kWorkHeadSection, "UserConst", 20};
inline constexpr ProfileKey kTrackCount{kWorkHeadSection, "Number", 10};
/// The buffer length of a track's value; its key is the track index in decimal, "0" to "69", in DATA.
inline constexpr std::int32_t kTrackLength = 100;
} // namespace work_file_keys

} // namespace corvane::settings
