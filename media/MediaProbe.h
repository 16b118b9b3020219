#pragma once

#include "media/MediaInput.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane::media {

/// How long one file may take before its probe gives up and answers "0,failed...". Files that are
/// no media answer at once. An MPEG video elementary stream has no length but its pictures: it is
/// counted through for as long as that ends in about half of this time, and otherwise its length
/// is taken from its time codes or estimated from its size well before the limit.
inline constexpr std::chrono::milliseconds kProbeTimeLimit{10000};

/// How a length was found.
enum class LengthMethod
{
    Header,    ///< written in the file: a container's duration or its streams' timestamps
    Count,     ///< every picture of an elementary stream counted, repeated fields included: exact
    TimeCodes, ///< an elementary stream's first and last group-of-pictures time codes: exact to a frame
               ///< when its time codes run on without a break; taken only when they follow its bytes
    Bytes,     ///< the time of the pictures counted, scaled up to the size: an estimate
};

struct MediaLength
{
    std::int64_t milliseconds = 0;
    LengthMethod method = LengthMethod::Header;
};

/// The playing time of the media file at `path` as the probe's answer (core/ProbeAnswer.h): the seconds
/// rounded to two decimals in general form followed by ",done..." ("83.48,done...", "3,done..."), or
/// exactly "0,failed..." when the file cannot be measured. A file that opens but lasts less than 5 ms
/// answers "0,done...".
///
/// Only a regular file is opened, and only that one file: references to other files or addresses
/// inside it (playlists, concatenation scripts) are not followed. The answer comes within
/// `timeLimit`, even when a read of the file blocks (a file system that stopped answering): the file
/// is measured on a thread of its own, which is left behind when its answer does not come in time.
/// Nothing stays open when it returns, but for such a file, which its thread closes once the read
/// returns. Never throws.
std::string ProbeMediaLength(const std::string& path, std::chrono::milliseconds timeLimit = kProbeTimeLimit);

/// The playing time of the media in `input` and how it was found, or nothing when it cannot be
/// measured within `timeLimit` of `input`'s clock. `name` is only looked at for its extension,
/// which helps to tell formats apart. Never throws.
std::optional<MediaLength> MeasureMediaLength(MediaInput& input, const std::string& name,
                                              std::chrono::milliseconds timeLimit = kProbeTimeLimit);

/// The answer for a length of `milliseconds`: divided by 1000, rounded to two decimals with exact
/// halves to the even neighbour (2995 gives "3,done...", 2985 gives "2.98,done..."). A negative
/// length gives "0,failed...".
std::string FormatProbeAnswer(std::int64_t milliseconds);

} // namespace corvane::media
