#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace corvane::disc {

/// The MB of the command line's medium and track sizes, and of its presets: 1,048,576 bytes.
inline constexpr std::int64_t kBytesPerMB = 1048576;

/// A medium named on the command line instead of its size in MB.
struct MediaPreset
{
    std::string_view name;
    std::int64_t bytes;
    bool hardDisk; ///< DVDs and BDs hold files: the target is HDD unless another is given
};

/// Every preset, CDs first.
std::span<const MediaPreset> MediaPresets();

/// The preset of that name; nullptr when there is none.
const MediaPreset* FindMediaPreset(std::string_view name);

/// The preset's size in whole MB of 1,048,576 bytes, rounded down, as the medium size box takes it.
std::int64_t PresetMegabytes(const MediaPreset& preset);

/// One line per preset, "  cd80   702 MB (...)", for the usage texts.
const char* MediaPresetHelp();

} // namespace corvane::disc
