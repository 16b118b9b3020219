#pragma once

// What the streams of an MPEG program stream are, read from the packets' payloads while a pack reader
// counts the packs: the video's MPEG version and picture size from its first sequence header, the
// audio's sample rate from its first frame header, and the bytes of each kind.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::disc {

/// The streams found in a program stream.
struct StreamFacts
{
    bool video = false;      ///< a video stream with a sequence header
    bool mpeg2Video = false; ///< its sequence header is followed by an MPEG-2 sequence extension
    int width = 0;
    int height = 0;
    int aspectCode = 0; ///< aspect_ratio_information (MPEG-2: 2 is 4:3, 3 is 16:9)
    bool audio = false; ///< an MPEG audio, AC-3 or LPCM stream
    /// The sample rate of each audio stream whose first frame header was found, in Hz, each rate once.
    std::vector<int> audioSampleRates;
    std::int64_t videoBytes = 0; ///< the video elementary streams' bytes, without the packet headers
    std::int64_t audioBytes = 0; ///< the same of the audio streams
};

/// Reads the payloads of the packets a pack reader finds, handed over in pieces (a piece may end
/// anywhere): each packet's header extension (MPEG-1 or MPEG-2) is passed over, and the elementary
/// stream behind it is read only until its facts are found, then counted.
class StreamFactsReader
{
public:
    /// A packet of stream `streamId` begins; its payload (after the 16-bit length) follows.
    void BeginPacket(std::uint8_t streamId);
    /// The next bytes of the current packet's payload.
    void Payload(std::span<const std::uint8_t> bytes);

    const StreamFacts& Facts() const { return m_facts; }

private:
    // How far the reading of one elementary stream got.
    struct Elementary
    {
        std::uint32_t window = 0; // its last four bytes
        int stage = 0;
        int need = 0;
        std::uint8_t bytes[4] = {};
        bool done = false;
    };

    enum class Kind
    {
        Other,
        Video,
        MpegAudio,
        PrivateOne, // private stream 1 until its substream number is read
        Ac3,
        Lpcm,
    };
    enum class Header
    {
        First,      // the first byte tells MPEG-1 from MPEG-2
        Mpeg1,      // MPEG-1: stuffing, buffer size, time stamps
        Mpeg2Flags, // MPEG-2: two bytes, the second the header's length
        Skip,       // bytes to pass over, then `m_afterSkip`
        SubStream,  // private stream 1: its substream number
        LpcmRate,   // private stream 1, LPCM: the byte with its sample rate
        Data,
    };

    void TakeHeaderByte(std::uint8_t byte);
    void SkipThen(int count, Header then);
    std::size_t TakeData(std::span<const std::uint8_t> bytes);
    void ReadVideo(Elementary& es, std::uint8_t byte);
    void ReadMpegAudio(Elementary& es, std::uint8_t byte);
    void ReadAc3(Elementary& es, std::uint8_t byte);
    void AddRate(int hz);

    StreamFacts m_facts;
    Kind m_kind = Kind::Other;
    Header m_header = Header::First;
    Header m_afterSkip = Header::Data;
    int m_skip = 0;
    Elementary* m_stream = nullptr;    // the current packet's elementary stream, while it is read
    bool m_audioPacket = false;        // the current packet carries audio
    Elementary m_streams[256] = {};    // by stream id; the first video stream's sequence header counts
    Elementary m_subStreams[256] = {}; // private stream 1's, by substream number
};

} // namespace corvane::disc
