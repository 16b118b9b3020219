/*
 * Counts the sectors a program stream would fill on a VideoCD by walking its start codes. Each
 * pack runs from its header to the next pack header or the stream's end and is rounded up to whole
 * kVcdSectorBytes sectors, so padding inside a pack counts with it; zero runs outside any pack are
 * rounded up on their own. Anything that is not a pack header, a packet inside a pack or an end
 * code stops the walk with an error naming the byte offset, and the count is then zero.
 */
#include "app/VcdSectors.h"

#include "app/PlanSummary.h"

#include <cstdio>

namespace corvane::cli {

namespace {

// Formats only the low byte, so the eight-byte buffer always suffices; 0xBB gives "0xBB".
std::string Hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

// Rounds up: 1 byte needs 1 sector, one byte more than a sector needs 2, and 0 bytes need none.
std::int64_t SectorsFor(std::int64_t bytes)
{
    return (bytes + kVcdSectorBytes - 1) / kVcdSectorBytes;
}

} // namespace

SectorCount CountVcdSectors(std::string_view stream)
{
    SectorCount count;
    const auto n = static_cast<std::int64_t>(stream.size());
    const auto byte = [&stream](std::int64_t i) {
        return static_cast<unsigned char>(stream[static_cast<std::size_t>(i)]);
    };
    // On failure the error is set and the sector count zeroed, so a caller never sees a partial
    // count beside an error.
    const auto fail = [&count](std::int64_t offset, const std::string& why) {
        count.error = why + " at byte " + std::to_string(offset);
        count.sectors = 0;
        return count;
    };

    bool inPack = false;
    bool ended = false;          // after the end code, only padding may follow in the pack
    std::int64_t packStart = 0;  // where the open pack's header begins
    std::int64_t contentEnd = 0; // where its header and packets end
    std::int64_t p = 0;
    // Measuring to where the next pack begins, not to contentEnd, charges the trailing padding and
    // end code to this pack.
    const auto closePack = [&](std::int64_t end) {
        if (inPack) {
            count.sectors += SectorsFor(end - packStart);
        }
        inPack = false;
    };

    while (p < n) {
        if (byte(p) == 0) {
            std::int64_t q = p;
            while (q < n && byte(q) == 0) {
                ++q;
            }
            // The two zeros before a 1 open the next start code.
            if (q < n && byte(q) == 1 && q - p >= 2) {
                // With zeros at p to p+4 and a 1 at p+5, q moves back from p+5 to p+3: three zeros
                // are padding and the start code begins at p+3.
                q -= 2;
            }
            // q equals p only when exactly two zeros precede a 1, which is a start code with no
            // padding before it.
            if (q == p) {
                // fall through to the start code at p
            } else {
                // Inside a pack the zeros are counted later by closePack, so they are only added
                // here outside one.
                if (!inPack) {
                    count.sectors += SectorsFor(q - p);
                }
                p = q;
                continue;
            }
        }
        if (p + 4 > n || byte(p) != 0 || byte(p + 1) != 0 || byte(p + 2) != 1) {
            return fail(p, "no MPEG start code");
        }
        const unsigned code = byte(p + 3);
        if (code == 0xBA) {
            closePack(p);
            if (p + 12 > n) {
                return fail(p, "a truncated pack header");
            }
            // The top two bits 01 in byte 4 mark an MPEG-2 pack header, whose low three bits of
            // byte 13 give the stuffing bytes after its 14.
            std::int64_t header = 12; // MPEG-1
            if ((byte(p + 4) >> 6) == 1) {
                if (p + 14 > n) {
                    return fail(p, "a truncated pack header");
                }
                header = 14 + (byte(p + 13) & 7); // MPEG-2, with its stuffing
            }
            inPack = true;
            ended = false;
            packStart = p;
            p += header;
            contentEnd = p;
        } else if (code == 0xB9) {
            // The end code counts as padding: a multiplexer may put it right behind a full sector.
            p += 4;
            ended = true;
        } else if (code >= 0xBB) {
            // After an end code a packet needs a new pack header first.
            if (!inPack || ended) {
                return fail(p, "a packet without a pack header (stream " + Hex(code) + ")");
            }
            if (p + 6 > n) {
                return fail(p, "a truncated packet");
            }
            // The length is big-endian in bytes 4 and 5 and excludes the six bytes of start code
            // and length; 0x07 0xEC gives 2028 and a packet of 2034 bytes.
            const std::int64_t end = p + 6 + (static_cast<std::int64_t>(byte(p + 4)) << 8 | byte(p + 5));
            if (end > n) {
                return fail(p, "a truncated packet");
            }
            p = end;
            contentEnd = p;
        } else {
            // Codes below 0xB9 are rejected here.
            return fail(p, "start code " + Hex(code) + " where a pack or packet should begin");
        }
        // Only the header and packets are held to one sector; zero padding after them does not
        // move contentEnd.
        if (inPack && contentEnd - packStart > kVcdSectorBytes) {
            return fail(packStart, "a pack of more than one sector (" + std::to_string(kVcdSectorBytes) + " bytes)");
        }
    }
    // The last pack runs to the end of the stream.
    closePack(n);
    return count;
}

} // namespace corvane::cli
