#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::cli {

/// The sectors an MPEG program stream takes on a VideoCD, or why it cannot go there.
struct SectorCount
{
    std::int64_t sectors = 0;
    std::string error; ///< empty when the stream can be authored
};

/// Counts the sectors of a VideoCD stream as the authoring tool lays it out: one 2324-byte sector per
/// MPEG pack, the zero bytes the multiplexer leaves behind a pack belonging to it, and each 2324 zero
/// bytes of padding outside a pack one more sector. A packet outside any pack, a pack whose header and
/// packets do not fit in one sector, a truncated packet or bytes that are no MPEG start code give an
/// error naming the byte offset: the authoring tool would drop the rest of such a file without a word.
SectorCount CountVcdSectors(std::string_view stream);

} // namespace corvane::cli
