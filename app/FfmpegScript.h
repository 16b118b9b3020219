#pragma once

#include "disc/FfmpegArguments.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli {

/// `text` as one word of a POSIX shell: in single quotes, each quote written as '\''. Any bytes,
/// newlines and non-UTF-8 included, come through unchanged.
std::string ShellQuote(std::string_view text);

/// The most bytes a file name may have on Linux file systems.
inline constexpr std::size_t kMaxFileNameBytes = 255;
/// The most bytes of a path the system opens (PATH_MAX less its terminating zero).
inline constexpr std::size_t kMaxPathBytes = 4095;

/// A name for the output of `input` in a folder: its file name without the extension, ".mpg"
/// appended, with "-2", "-3", ... added before the extension while the name is in `taken`. A stem too
/// long for `kMaxFileNameBytes` with its ending is cut (at a character's start when it is UTF-8). The
/// name is added to `taken`.
std::string OutputName(std::string_view input, std::set<std::string>& taken);

/// What the script is made of.
struct EncodeJob
{
    int mode = 0;
    bool dvd = false; ///< for a DVD-Video: its own arguments, whatever the mode
    bool kilo1024 = false;
    std::string outputFolder;         ///< absolute
    std::set<std::string> takenNames; ///< names already in the output folder
    std::vector<disc::EncodeTrack> tracks;
    std::vector<std::string> comment; ///< lines of the header, without "# "
};

/// The POSIX shell script with one ffmpeg command per track. Nothing when a track's audio bitrate is
/// one MP2 (AC-3 for a DVD-Video) cannot take; `error` then names the track.
std::optional<std::string> BuildFfmpegScript(EncodeJob job, std::string& error);

} // namespace corvane::cli
