/*
 * A fixed table of named media sizes in bytes, looked up by name, listed whole or converted to
 * whole MB; the help text repeats the numbers by hand, so a table change needs one there too.
 */
#include "disc/MediaPresets.h"

#include <array>

namespace corvane::disc {

namespace {

// CD-R sizes by the usual convention of their minutes; DVD and BD by their capacity in bytes.
constexpr std::array<MediaPreset, 8> kPresets{{
    {"cd74", 650 * kBytesPerMB, false},
    {"cd80", 702 * kBytesPerMB, false},
    {"cd90", 790 * kBytesPerMB, false},
    {"cd99", 870 * kBytesPerMB, false},
    {"dvd5", 4700372992, true},
    {"dvd9", 8543666176, true},
    {"bd25", 25025314816, true},
    {"bd50", 50050629632, true},
}};

} // namespace

std::span<const MediaPreset> MediaPresets()
{
    return kPresets;
}

const MediaPreset* FindMediaPreset(std::string_view name)
{
    // Exact, case-sensitive match; the pointer is into the static table and stays valid for the
    // whole run.
    for (const auto& preset : kPresets) {
        if (preset.name == name) {
            return &preset;
        }
    }
    return nullptr;
}

std::int64_t PresetMegabytes(const MediaPreset& preset)
{
    // Integer division rounds down: dvd5's 4,700,372,992 bytes give 4482 MB, with 655,360 bytes
    // dropped.
    return preset.bytes / kBytesPerMB;
}

const char* MediaPresetHelp()
{
    return "Media presets (--media), in MB of 1,048,576 bytes:\n"
           "  cd74    650   cd80    702   cd90    790   cd99    870   (CD-R by minutes)\n"
           "  dvd5   4482   (4,700,372,992 bytes)    dvd9   8147   (8,543,666,176 bytes)\n"
           "  bd25  23866   (25,025,314,816 bytes)   bd50  47732   (50,050,629,632 bytes)\n"
           "  The DVD and BD presets imply --target hdd unless a target is given.\n";
}

} // namespace corvane::disc
