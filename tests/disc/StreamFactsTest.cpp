// What the pack readers see of the streams while they count: the facts come out the same whichever
// way the stream is cut into pieces, and whichever packet header carries them.
#include "disc/StreamFacts.h"

#include "disc/DvdVideoImage.h"
#include "disc/VcdSectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::disc {
namespace {

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (const int byte : bytes) {
        text += static_cast<char>(byte);
    }
    return text;
}

// Packet header extensions: MPEG-1 with stuffing, buffer size and both time stamps, with a time stamp
// only, with none; MPEG-2 with a time stamp.
const std::string kMpeg1Full = Bytes({0xFF, 0xFF, 0x40, 0x2E, 0x31, 0, 1, 0, 1, 0x11, 0, 1, 0, 1});
const std::string kMpeg1Stamp = Bytes({0x21, 0, 1, 0, 1});
const std::string kMpeg1None = Bytes({0x0F});
const std::string kMpeg2Stamp = Bytes({0x81, 0x80, 0x05, 0x21, 0, 1, 0, 1});

// Sequence headers: 352x288 MPEG-1 (aspect code 1) followed by a group; 720x576 16:9 (code 3)
// followed by its MPEG-2 sequence extension.
const std::string kMpeg1Video =
    Bytes({0, 0, 1, 0xB3, 0x16, 0x01, 0x20, 0x13, 0xFF, 0xFF, 0xE0, 0x18, 0, 0, 1, 0xB8, 0, 8, 0, 0});
const std::string kMpeg2Video = Bytes(
    {0, 0, 1, 0xB3, 0x2D, 0x02, 0x40, 0x33, 0x0F, 0xFF, 0xE0, 0x18, 0, 0, 1, 0xB5, 0x14, 0x8A, 0, 1, 0, 0, 0, 0, 1, 0});
// A frame header behind a byte of another frame's end: MPEG-1 layer II at 44.1 and 48 kHz, MPEG-2 at 24.
const std::string kMp2At44 = Bytes({0x55, 0xFF, 0xFD, 0xB0, 0x04, 0x55, 0x55});
const std::string kMp2At48 = Bytes({0x55, 0xFF, 0xFD, 0xB4, 0x04, 0x55, 0x55});
const std::string kLsfAt24 = Bytes({0xFF, 0xF5, 0x84, 0x04, 0x55});
// Private stream 1: an AC-3 substream at 48 kHz, an LPCM one at 48 kHz, subpictures.
const std::string kAc3At48 = Bytes({0x80, 0x01, 0x00, 0x01, 0x0B, 0x77, 0x12, 0x34, 0x1C, 0x55});
const std::string kLpcmAt48 = Bytes({0xA0, 0x01, 0x00, 0x04, 0x00, 0x01, 0x80, 0x55, 0x55});
const std::string kSubpicture = Bytes({0x20, 0x55, 0x55, 0x55});

struct PacketSpec
{
    int stream;
    std::string header;
    std::string payload;
};

std::string PesPacket(const PacketSpec& p)
{
    const std::size_t length = p.header.size() + p.payload.size();
    return Bytes({0, 0, 1, p.stream, static_cast<int>(length >> 8), static_cast<int>(length & 0xFF)}) + p.header +
           p.payload;
}

// A VideoCD stream: each packet in a pack of its own, padded to the sector.
std::string VcdStream(const std::vector<PacketSpec>& packets)
{
    std::string stream;
    for (const auto& packet : packets) {
        std::string pack = Bytes({0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91}) + PesPacket(packet);
        stream += pack + std::string(2324 - pack.size(), '\0');
    }
    return stream;
}

// A DVD stream: a navigation pack, then each packet in a 2048-byte pack filled by a padding packet.
std::string DvdStream(const std::vector<PacketSpec>& packets)
{
    const std::string header = Bytes({0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8});
    const auto filled = [](std::string pack, int stream) {
        return pack + PesPacket({stream, "", std::string(2048 - pack.size() - 6, '\0')});
    };
    std::string stream = filled(header + PesPacket({0xBB, "", std::string(12, '\x55')}), 0xBF);
    for (const auto& packet : packets) {
        stream += filled(header + PesPacket(packet), 0xBE);
    }
    return stream;
}

StreamFacts VcdFacts(const std::string& stream, std::size_t piece)
{
    StreamFactsReader facts;
    VcdSectorCounter counter;
    counter.Observe(&facts);
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        counter.Add(std::string_view(stream).substr(at, piece));
    }
    EXPECT_EQ(counter.Finish().error, "");
    return facts.Facts();
}

StreamFacts DvdFacts(const std::string& stream)
{
    StreamFactsReader facts;
    DvdVobuCounter counter;
    counter.Observe(&facts);
    counter.Add(stream);
    EXPECT_EQ(counter.Finish().error, "");
    return facts.Facts();
}

TEST(StreamFacts, ReadsTheVideoAndAudioOfEachKindOfPacket)
{
    const std::string video2 = kMpeg2Video + std::string(100, '\x55');
    const struct
    {
        const char* what;
        std::vector<PacketSpec> packets;
        bool mpeg2;
        int width;
        int height;
        int aspect;
        bool audio;
        std::vector<int> rates;
    } cases[] = {
        {"MPEG-1, every header extension",
         {{0xE0, kMpeg1Full, kMpeg1Video}, {0xC0, kMpeg1Stamp, kMp2At44}, {0xC0, kMpeg1None, kMp2At44}},
         false,
         352,
         288,
         1,
         true,
         {44100}},
        // The sequence header and the extension's first byte each cut between two packets.
        {"MPEG-2, headers across packets",
         {{0xE0, kMpeg2Stamp, video2.substr(0, 6)},
          {0xC0, kMpeg2Stamp, kMp2At48.substr(0, 2)},
          {0xE0, kMpeg2Stamp, video2.substr(6, 10)},
          {0xC0, kMpeg2Stamp, kMp2At48.substr(2)},
          {0xE0, kMpeg2Stamp, video2.substr(16)}},
         true,
         720,
         576,
         3,
         true,
         {48000}},
        {"no audio; padding and a second video stream do not count",
         {{0xBE, "", std::string(50, '\xFF')}, {0xE0, kMpeg1None, kMpeg1Video}, {0xE1, kMpeg1None, kMpeg2Video}},
         false,
         352,
         288,
         1,
         false,
         {}},
        {"two audio streams, each rate once",
         {{0xC0, kMpeg1None, kMp2At44}, {0xC1, kMpeg1None, kLsfAt24}, {0xC2, kMpeg1None, kMp2At44}},
         false,
         0,
         0,
         0,
         true,
         {44100, 24000}},
        {"AC-3 and LPCM in private stream 1, subpictures beside them",
         {{0xBD, kMpeg2Stamp, kSubpicture}, {0xBD, kMpeg2Stamp, kAc3At48}, {0xBD, kMpeg2Stamp, kLpcmAt48}},
         false,
         0,
         0,
         0,
         true,
         {48000}},
        {"subpictures only are no audio", {{0xBD, kMpeg2Stamp, kSubpicture}}, false, 0, 0, 0, false, {}},
    };
    for (const auto& c : cases) {
        std::int64_t videoBytes = 0;
        for (const auto& packet : c.packets) {
            if ((packet.stream & 0xF0) == 0xE0) {
                videoBytes += static_cast<std::int64_t>(packet.payload.size());
            }
        }
        const std::string stream = VcdStream(c.packets);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()}) {
            const StreamFacts facts = VcdFacts(stream, piece);
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(facts.video, c.width > 0);
            EXPECT_EQ(facts.mpeg2Video, c.mpeg2);
            EXPECT_EQ(facts.width, c.width);
            EXPECT_EQ(facts.height, c.height);
            EXPECT_EQ(facts.aspectCode, c.aspect);
            EXPECT_EQ(facts.audio, c.audio);
            EXPECT_EQ(facts.audioSampleRates, c.rates);
            EXPECT_EQ(facts.videoBytes, videoBytes);
        }
        // The DVD pack reader hands over the same packets.
        const StreamFacts dvd = DvdFacts(DvdStream(c.packets));
        EXPECT_EQ(dvd.width, c.width) << c.what;
        EXPECT_EQ(dvd.mpeg2Video, c.mpeg2) << c.what;
        EXPECT_EQ(dvd.audioSampleRates, c.rates) << c.what;
        EXPECT_EQ(dvd.videoBytes, videoBytes) << c.what;
    }
}

TEST(StreamFacts, TheLargestPackTellsPacksMadeForADvd)
{
    const std::string packet = PesPacket({0xE0, kMpeg1None, std::string(2048 - 12 - 7, '\x55')});
    const std::string header = Bytes({0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91});
    ASSERT_EQ((header + packet).size(), 2048u);
    EXPECT_EQ(CountVcdSectors(header + packet + header + packet).largestPackBytes, 2048);
    EXPECT_EQ(CountVcdSectors(VcdStream({{0xE0, kMpeg1None, std::string(2000, '\x55')}})).largestPackBytes,
              12 + 6 + 1 + 2000);
}

} // namespace
} // namespace corvane::disc
