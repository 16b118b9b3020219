#pragma once

#include "disc/StreamFile.h"
#include "media/StartCodes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::disc {

/// The sectors an MPEG program stream takes on a VideoCD, or why it cannot go there.
struct SectorCount
{
    std::int64_t sectors = 0;
    /// The bytes of the largest pack: up to the next pack or to the end of the zero bytes that pad it,
    /// or of its last packet. 2048 when the multiplexer made packs for a DVD (each still takes a whole
    /// sector here).
    std::int64_t largestPackBytes = 0;
    std::string error; ///< empty when the stream can be authored
};

class StreamFactsReader;

/// Counts the sectors of a VideoCD stream as the authoring tool lays it out, from its bytes handed
/// over piece by piece (a piece may end anywhere).
///
/// A stream is a run of packs, each one 2324-byte sector: a pack header (12 bytes for MPEG-1, 14 and
/// the 0xFF stuffing bytes its last byte announces for MPEG-2), then packets (start code 0xBB to
/// 0xFF, a 16-bit length) that end within 2324 bytes of the pack's start; zero bytes behind them up to
/// the next pack or the sector's end pad the pack, and an end code may stand in it. Between packs,
/// 2324 zero bytes are a padding sector, which the multiplexer writes to keep its rate; the zero bytes
/// that end the file are one last padding sector. An end code right after the last pack, as the
/// file's last four bytes, takes no sector. Any other byte outside a pack (a run of zero bytes that is
/// no whole padding sector among them), a packet outside a pack, a pack of more than one sector, a pack
/// without a packet, a header or packet cut short (an MPEG-2 pack header inside its stuffing as well)
/// or another start code is an error naming its byte offset: the authoring tool would refuse the file
/// or drop the rest of it after a warning. A stream without a pack is refused too. Counting stops at
/// the first error.
class VcdSectorCounter : public PieceSink
{
public:
    /// Hands each packet's payload to `facts` as well (none: to nobody).
    void Observe(StreamFactsReader* facts) { m_facts = facts; }
    /// The next bytes of the stream. False once the stream is refused.
    bool Add(std::string_view bytes) override;
    /// The next `count` bytes of the stream, all zero (a hole of a sparse file), taken in one step.
    bool AddZeros(std::int64_t count) override;
    /// The stream has ended: its sectors, or why it cannot be authored.
    SectorCount Finish();

private:
    std::size_t HeadBytesNeeded() const;
    void TakeHeadByte(char byte);
    void TakePackHeader();
    void TakePacketHeader();
    void TakeEndCode();
    bool TakeOutsideUnit(std::span<const std::uint8_t> piece, std::size_t& i);
    bool EndZeroRun(std::int64_t start, std::int64_t length, bool atEnd);
    bool ClosePack();
    bool EndsWhole();
    bool Fail(std::int64_t offset, const std::string& why);
    void PayloadZeros(std::int64_t count);

    SectorCount m_count;
    StreamFactsReader* m_facts = nullptr;
    bool m_failed = false;
    std::int64_t m_pos = 0;         // offset of the next byte handed over
    std::int64_t m_skip = 0;        // payload bytes of the current packet not yet passed
    std::int64_t m_packetStart = 0; // where the current packet begins
    // Between units: the run of zero bytes, judged once what follows it is known, and the next start code.
    media::StartCodeWalker m_walker;
    char m_head[24] = {}; // the header being gathered, begun by 00 00 01
    std::size_t m_headSize = 0;
    std::int64_t m_headStart = 0;
    bool m_inPack = false;
    bool m_packHasPacket = false;
    bool m_ended = false; // an end code stands in the open pack: no packet may follow
    bool m_anyPack = false;
    std::int64_t m_packStart = 0;       // where the open pack's header begins
    std::int64_t m_packReach = 0;       // where the open pack's bytes end so far
    std::int64_t m_endCodeOutside = -1; // an end code behind the last pack: nothing may follow it
};

/// Counts the sectors of a whole stream held in memory.
SectorCount CountVcdSectors(std::string_view stream);

/// Reads an open regular file of `size` bytes with a `StreamFileReader` and counts its sectors.
class VcdFileReader
{
public:
    static constexpr std::size_t kBlockBytes = StreamFileReader::kBlockBytes;

    VcdFileReader(int fd, std::int64_t size, std::size_t blockBytes = kBlockBytes);

    /// Reads the next block, or passes over the next hole. False when nothing is left to read.
    bool Step() { return m_reader.Step(); }
    /// Steps to the end, then gives the count; ReadError() tells whether the file could be read.
    SectorCount Finish();
    const std::string& ReadError() const { return m_reader.ReadError(); }

private:
    VcdSectorCounter m_counter;
    StreamFileReader m_reader;
};

} // namespace corvane::disc
