/*
 * Counts the VideoCD sectors of an MPEG program stream handed over in pieces, using a byte-level
 * state machine that never looks back at earlier pieces. Add sends each byte to one of three
 * states: passing a packet's payload (m_skip), gathering a unit header into m_head, or, between
 * units, letting m_walker pass a run of zero bytes up to the next start code. A finished header
 * goes to TakePackHeader, TakePacketHeader or TakeEndCode, which open and close packs and keep
 * each within one sector; EndZeroRun decides whether a run of zeros pads the open pack or makes
 * whole padding sectors. Fail keeps only the first error, after which Add and AddZeros stop, and
 * Finish judges whatever the stream's end left open.
 */
#include "disc/VcdSectors.h"

#include "disc/PlanSummary.h"
#include "disc/StreamFacts.h"

#include <algorithm>
#include <cstdio>

namespace corvane::disc {

namespace {

// Start codes below kFirstPacketCode, other than the pack and end codes, are refused as soon as a
// header's fourth byte arrives.
constexpr unsigned char kPackCode = 0xBA;
constexpr unsigned char kEndCode = 0xB9;
constexpr unsigned char kFirstPacketCode = 0xBB;
// Header sizes count the 00 00 01 prefix and the code byte.
constexpr std::size_t kMpeg1PackHeader = 12;
// The low three bits of this header's last byte add up to 7 stuffing bytes, so a gathered header
// never needs more than 21 bytes.
constexpr std::size_t kMpeg2PackHeader = 14; // before its stuffing
constexpr std::size_t kPacketHeader = 6;
constexpr std::int64_t kPrefixBytes = 3; // 00 00 01

using Stop = media::StartCodeWalker::Stop;

// Formats one byte for error messages; the mask keeps the text within the buffer, so 0xBB gives
// "0xBB".
std::string Hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

// Byte 4 is the first byte after the pack code: MPEG-2 sets its top two bits to 01, while MPEG-1
// starts it with 0010.
bool IsMpeg2Pack(const char* head)
{
    return (static_cast<unsigned char>(head[4]) >> 6) == 1;
}

} // namespace

// Only the first error is kept, and the count drops to zero sectors. A negative offset leaves the
// byte position out of the message. The result is always false, so callers can write "return
// Fail(...)".
bool VcdSectorCounter::Fail(std::int64_t offset, const std::string& why)
{
    if (!m_failed) {
        m_failed = true;
        m_count.error = offset < 0 ? why : why + " at byte " + std::to_string(offset);
        m_count.sectors = 0;
    }
    return false;
}

bool VcdSectorCounter::Add(std::string_view bytes)
{
    // The same bytes as the walker reads them, unsigned.
    const std::span<const std::uint8_t> piece(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::size_t i = 0;
    while (i < piece.size() && !m_failed) {
        // An end code behind the last pack is accepted only as the stream's last bytes. Any byte
        // after it, even one in a later piece, refuses the stream at the end code's offset.
        if (m_endCodeOutside >= 0) {
            return Fail(m_endCodeOutside, "an end code outside a pack with more bytes behind it");
        }
        if (m_skip > 0) {
            // Takes the smaller of the payload still owed and what is left of this piece, so a
            // packet may span many pieces.
            const auto take = static_cast<std::size_t>(std::min(m_skip, static_cast<std::int64_t>(piece.size() - i)));
            if (m_facts != nullptr) {
                m_facts->Payload(piece.subspan(i, take));
            }
            m_skip -= static_cast<std::int64_t>(take);
            m_pos += static_cast<std::int64_t>(take);
            i += take;
        } else if (m_headSize > 0) {
            // Header bytes are taken one at a time, because their count is only known as the
            // header fills (see HeadBytesNeeded).
            TakeHeadByte(bytes[i]);
            ++i;
        } else {
            TakeOutsideUnit(piece, i);
        }
    }
    return !m_failed;
}

// Where a unit may begin: zero bytes, then the start code of the next unit, whose header is gathered
// from its code byte on. Any other byte is an error.
bool VcdSectorCounter::TakeOutsideUnit(std::span<const std::uint8_t> piece, std::size_t& i)
{
    // The walker keeps its zero count and any partial prefix across pieces, so m_pos advances only
    // by the bytes it passed here.
    const auto place = m_walker.NextAfterZeros(piece, i);
    m_pos += static_cast<std::int64_t>(place.at - i);
    i = place.at;
    if (place.stop == Stop::PieceEnd) {
        return true;
    }
    // The zero run before the stray byte is judged first, so an error inside that run is reported
    // instead of the missing start code.
    if (place.stop == Stop::OtherByte) {
        if (EndZeroRun(m_pos - place.zeros, place.zeros, false)) {
            Fail(m_pos, "no MPEG start code");
        }
        return false;
    }
    // The run of zeros is taken to end where the three-byte prefix begins.
    const std::int64_t prefixStart = m_pos - kPrefixBytes;
    if (!EndZeroRun(prefixStart - place.zeros, place.zeros, false)) {
        return false;
    }
    m_headStart = prefixStart;
    // The walker has already used up the prefix, possibly in an earlier piece, so it is rebuilt
    // here before the code byte is added.
    m_head[0] = 0;
    m_head[1] = 0;
    m_head[2] = 1;
    m_headSize = static_cast<std::size_t>(kPrefixBytes);
    TakeHeadByte(static_cast<char>(piece[i]));
    ++i;
    return !m_failed;
}

// Zero bytes of a packet's payload (a hole of a sparse file) for the facts reader, a few at a time.
void VcdSectorCounter::PayloadZeros(std::int64_t count)
{
    // Feeds the facts reader from one static zero block. For example, a count of 10000 goes out as
    // 4096, 4096 and 1808 bytes. Nothing is sent when no reader observes.
    static constexpr std::uint8_t kZeros[4096] = {};
    while (m_facts != nullptr && count > 0) {
        const auto take = static_cast<std::size_t>(std::min<std::int64_t>(count, sizeof kZeros));
        m_facts->Payload(std::span<const std::uint8_t>(kZeros, take));
        count -= static_cast<std::int64_t>(take);
    }
}

bool VcdSectorCounter::AddZeros(std::int64_t count)
{
    static constexpr char kZero = 0;
    while (count > 0 && !m_failed) {
        if (m_skip > 0) {
            const std::int64_t take = std::min(m_skip, count);
            PayloadZeros(take);
            m_skip -= take;
            m_pos += take;
            count -= take;
        } else if (m_headSize > 0 || m_endCodeOutside >= 0 || m_walker.PrefixPending()) {
            // A header being gathered (or a start code's code byte) takes a few of them one by one.
            Add(std::string_view(&kZero, 1));
            --count;
        } else {
            // Otherwise the whole run goes to the walker and is judged later, once a non-zero byte
            // or Finish shows how it ends.
            m_walker.AddZeros(count);
            m_pos += count;
            count = 0;
        }
    }
    return !m_failed;
}

// The size needed grows as the header reveals its kind. For example, an MPEG-2 pack whose 14th
// byte has low bits 3 needs 17 bytes.
std::size_t VcdSectorCounter::HeadBytesNeeded() const
{
    if (m_headSize < 4) {
        return 4;
    }
    const auto code = static_cast<unsigned char>(m_head[3]);
    if (code == kEndCode) {
        return 4;
    }
    if (code != kPackCode) {
        return kPacketHeader;
    }
    if (m_headSize < 5) {
        return 5;
    }
    if (!IsMpeg2Pack(m_head)) {
        return kMpeg1PackHeader;
    }
    if (m_headSize < kMpeg2PackHeader) {
        return kMpeg2PackHeader;
    }
    return kMpeg2PackHeader + (static_cast<unsigned char>(m_head[kMpeg2PackHeader - 1]) & 7u);
}

void VcdSectorCounter::TakeHeadByte(char byte)
{
    m_head[m_headSize++] = byte;
    ++m_pos;
    if (m_headSize < 4) {
        return;
    }
    const auto code = static_cast<unsigned char>(m_head[3]);
    // This check runs only once, when the code byte arrives; codes from kFirstPacketCode up are
    // taken as packets.
    if (m_headSize == 4 && code != kPackCode && code != kEndCode && code < kFirstPacketCode) {
        Fail(m_headStart, "start code " + Hex(code) + " where a pack or packet should begin");
        return;
    }
    if (m_headSize < HeadBytesNeeded()) {
        return;
    }
    // Resetting first takes the counter out of the gathering state before the unit is handled.
    m_headSize = 0;
    if (code == kPackCode) {
        TakePackHeader();
    } else if (code == kEndCode) {
        TakeEndCode();
    } else {
        TakePacketHeader();
    }
}

void VcdSectorCounter::TakePackHeader()
{
    if (IsMpeg2Pack(m_head)) {
        // Stuffing is 0xFF bytes: anything else is the next unit, and the header was cut short.
        const std::size_t end = kMpeg2PackHeader + (static_cast<unsigned char>(m_head[kMpeg2PackHeader - 1]) & 7u);
        // The stuffing bytes were gathered from the stream itself, so a byte other than 0xFF
        // belongs to the next unit.
        for (std::size_t i = kMpeg2PackHeader; i < end; ++i) {
            if (static_cast<unsigned char>(m_head[i]) != 0xFF) {
                Fail(m_headStart, "a pack header cut inside its stuffing");
                return;
            }
        }
    }
    // A new pack ends the open one: the old pack's bytes reach up to this header, which sets its
    // size in largestPackBytes when ClosePack counts its sector.
    if (m_inPack) {
        m_packReach = std::max(m_packReach, m_headStart);
    }
    if (!ClosePack()) {
        return;
    }
    m_inPack = true;
    m_packHasPacket = false;
    m_ended = false;
    m_anyPack = true;
    m_packStart = m_headStart;
    m_packReach = m_headStart;
}

void VcdSectorCounter::TakePacketHeader()
{
    const auto code = static_cast<unsigned char>(m_head[3]);
    if (!m_inPack || m_ended) {
        Fail(m_headStart, "a packet without a pack header (stream " + Hex(code) + ")");
        return;
    }
    const std::int64_t length =
        static_cast<std::int64_t>(static_cast<unsigned char>(m_head[4])) << 8 | static_cast<unsigned char>(m_head[5]);
    // A packet that ends exactly at m_packStart + kVcdSectorBytes fits; one more byte refuses the
    // pack.
    if (m_headStart + static_cast<std::int64_t>(kPacketHeader) + length - m_packStart > kVcdSectorBytes) {
        Fail(m_packStart, "a pack of more than one sector (" + std::to_string(kVcdSectorBytes) + " bytes)");
        return;
    }
    m_packHasPacket = true;
    m_packetStart = m_headStart;
    // Add and AddZeros then pass exactly this many payload bytes before they look for another
    // unit.
    m_skip = length;
    m_count.largestPackBytes = std::max(m_count.largestPackBytes,
                                        m_headStart + static_cast<std::int64_t>(kPacketHeader) + length - m_packStart);
    if (m_facts != nullptr) {
        m_facts->BeginPacket(code);
    }
}

void VcdSectorCounter::TakeEndCode()
{
    // An end code inside the open pack's sector stands in the pack; m_ended then refuses any later
    // packet in that pack.
    if (m_inPack && m_headStart + 4 <= m_packStart + kVcdSectorBytes) {
        m_ended = true;
        m_packReach = std::max(m_packReach, m_headStart + 4);
        return;
    }
    // Right behind a full pack: the authoring tool leaves it out, so it takes no sector; it must end
    // the file.
    if (ClosePack()) {
        // ClosePack also succeeds when no pack is open, so an end code before any pack is recorded
        // the same way; Finish then reports that there is no pack.
        m_endCodeOutside = m_headStart;
    }
}

// Judges the run of zero bytes that has ended: padding of the open pack up to its sector's end, then
// whole padding sectors; at the end of the file a last short one.
bool VcdSectorCounter::EndZeroRun(std::int64_t start, std::int64_t length, bool atEnd)
{
    if (length == 0) {
        return true;
    }
    // Zeros up to the open pack's sector end only pad the pack; the rest is judged as padding
    // sectors once the pack is closed.
    if (m_inPack) {
        const std::int64_t sectorEnd = m_packStart + kVcdSectorBytes;
        m_packReach = std::max(m_packReach, std::min(start + length, sectorEnd));
        if (start + length <= sectorEnd) {
            return true;
        }
        if (!ClosePack()) {
            return false;
        }
        // For example, with S = kVcdSectorBytes, a run starting 100 bytes before the open pack's
        // sector end and S + 100 bytes long pads the pack with 100 bytes, then makes one padding
        // sector with nothing left over.
        const std::int64_t inside = std::max<std::int64_t>(0, sectorEnd - start);
        start += inside;
        length -= inside;
    }
    m_count.sectors += length / kVcdSectorBytes;
    const std::int64_t rest = length % kVcdSectorBytes;
    if (rest == 0) {
        return true;
    }
    // At the end of the file, a short remainder still counts as one last padding sector.
    if (atEnd) {
        ++m_count.sectors;
        return true;
    }
    const std::string zeros = rest == 1 ? "1 zero byte" : std::to_string(rest) + " zero bytes";
    return Fail(start + length - rest, "bytes outside a pack (" + zeros + ", no whole padding sector of " +
                                           std::to_string(kVcdSectorBytes) + ")");
}

// Each pack takes one sector, whatever its size. The call does nothing and succeeds when no pack
// is open.
bool VcdSectorCounter::ClosePack()
{
    if (!m_inPack) {
        return true;
    }
    m_inPack = false;
    if (!m_packHasPacket) {
        return Fail(m_packStart, "a pack without a packet");
    }
    m_count.largestPackBytes = std::max(m_count.largestPackBytes, m_packReach - m_packStart);
    ++m_count.sectors;
    return true;
}

// What the stream's end cuts short: a start code before its code byte, a header, a packet. False when
// it cuts something.
bool VcdSectorCounter::EndsWhole()
{
    // The stream ended right after a 00 00 01 prefix. The zeros before it are judged first; either
    // way the result is false.
    if (m_walker.PrefixPending()) {
        const std::int64_t prefixStart = m_pos - kPrefixBytes;
        return EndZeroRun(prefixStart - m_walker.Zeros(), m_walker.Zeros(), false) &&
               Fail(prefixStart, "no MPEG start code");
    }
    if (m_headSize > 0) {
        const auto code = static_cast<unsigned char>(m_head[3]);
        if (code != kPackCode) {
            return Fail(m_headStart, "a truncated packet");
        }
        // All 14 fixed bytes of an MPEG-2 pack are in, so only its stuffing is missing.
        if (m_headSize >= kMpeg2PackHeader && IsMpeg2Pack(m_head)) {
            return Fail(m_headStart, "a pack header cut inside its stuffing");
        }
        return Fail(m_headStart, "a truncated pack header");
    }
    return m_skip == 0 || Fail(m_packetStart, "a truncated packet");
}

SectorCount VcdSectorCounter::Finish()
{
    // The order matters: cut-off units first, then the trailing zeros with a short last sector
    // allowed, then the open pack is closed. The && stops at the first failure, so only one error
    // is reported.
    if (!m_failed && EndsWhole() && EndZeroRun(m_pos - m_walker.Zeros(), m_walker.Zeros(), true) && ClosePack() &&
        !m_anyPack) {
        Fail(-1, "no MPEG pack");
    }
    return m_count;
}

SectorCount CountVcdSectors(std::string_view stream)
{
    VcdSectorCounter counter;
    counter.Add(stream);
    return counter.Finish();
}

// m_counter is declared before m_reader, so it is already constructed when the reader receives it.
VcdFileReader::VcdFileReader(int fd, std::int64_t size, std::size_t blockBytes)
    : m_reader(fd, size, m_counter, blockBytes)
{}

SectorCount VcdFileReader::Finish()
{
    // A read failure returns a count with zero sectors and the read error, without asking the
    // counter.
    if (!m_reader.ReadAll()) {
        SectorCount failed;
        failed.error = m_reader.ReadError();
        return failed;
    }
    return m_counter.Finish();
}

} // namespace corvane::disc
