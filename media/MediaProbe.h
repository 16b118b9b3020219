#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace corvane::media {

/// The answer for a file whose length cannot be read.
inline constexpr const char* kProbeFailed = "0,failed...";

/// How long one file may take before its probe gives up and answers "0,failed...". Files that are
/// no media answer at once; this much time is needed only to count the frames of a long MPEG video
/// elementary stream, read at a few hundred megabytes a second.
inline constexpr std::chrono::milliseconds kProbeTimeLimit{10000};

/// The playing time of the media file at `path`, as the text the track rows take it: the seconds
/// rounded to two decimals in general form followed by ",done..." ("83.48,done...", "3,done..."), or
/// exactly "0,failed..." when the file cannot be measured. A file that opens but lasts less than 5 ms
/// answers "0,done...".
///
/// Only a regular file is opened, and only that one file: references to other files or addresses
/// inside it (playlists, concatenation scripts) are not followed. The probe gives up after
/// `timeLimit`, and nothing stays open when it returns. Never throws.
std::string ProbeMediaLength(const std::string& path, std::chrono::milliseconds timeLimit = kProbeTimeLimit);

/// The answer for a length of `milliseconds`: divided by 1000, rounded to two decimals with exact
/// halves to the even neighbour (2995 gives "3,done...", 2985 gives "2.98,done..."). A negative
/// length gives "0,failed...".
std::string FormatProbeAnswer(std::int64_t milliseconds);

} // namespace corvane::media
