// What the pack readers see of the streams while they count: the facts come out the same whichever
// way the stream is cut into pieces, and whichever packet header carries them.
#include "disc/StreamFacts.h"

#include "MpegStreams.h"
#include "disc/DvdVideoImage.h"
#include "disc/VcdSectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::disc {
namespace {

using namespace corvane::testing::mpeg;

// Feeds the stream to a VCD sector counter in pieces of `piece` bytes and returns what the
// attached reader gathered; `piece` must be above zero or the loop never advances.
StreamFacts VcdFacts(const std::string& stream, std::size_t piece)
{
    StreamFactsReader facts;
    VcdSectorCounter counter;
    // The reader is attached before the first Add, so it watches the stream from its first byte.
    counter.Observe(&facts);
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        // substr clamps at the end, so the last piece may be shorter than the others.
        counter.Add(std::string_view(stream).substr(at, piece));
    }
    // An EXPECT rather than an ASSERT, so a counting error is reported and the facts are still
    // returned and checked.
    EXPECT_EQ(counter.Finish().error, "");
    return facts.Facts();
}

// Feeds the whole stream to the DVD VOBU counter in one Add.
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
    // The MPEG-2 video is followed by 100 filler bytes, so the cuts at 6 and 16 fall inside the
    // stream and a last piece remains.
    const std::string video2 = kMpeg2Video + std::string(100, '\x55');
    // Each case gives packets as stream id, header kind and payload. The rates list the expected
    // sample rates in order of first appearance, with each rate given once.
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
            // Every id from 0xE0 to 0xEF counts as video, so 0xE1 adds its bytes while 0xBE and
            // 0xBD do not: 0xE1 & 0xF0 = 0xE0, but 0xBE & 0xF0 = 0xB0.
            if ((packet.stream & 0xF0) == 0xE0) {
                videoBytes += static_cast<std::int64_t>(packet.payload.size());
            }
        }
        const std::string stream = VcdStream(c.packets);
        // The pieces are 1 byte, 7 bytes, and the whole stream in one Add, so each header is split
        // at every possible point.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()}) {
            const StreamFacts facts = VcdFacts(stream, piece);
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            // A case expects video exactly when it gives a width above zero.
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
        // Only a subset of the facts is compared for the DVD reader.
        EXPECT_EQ(dvd.width, c.width) << c.what;
        EXPECT_EQ(dvd.mpeg2Video, c.mpeg2) << c.what;
        EXPECT_EQ(dvd.audioSampleRates, c.rates) << c.what;
        EXPECT_EQ(dvd.videoBytes, videoBytes) << c.what;
    }
}

TEST(StreamFacts, TheLargestPackTellsPacksMadeForADvd)
{
    // A 12-byte pack header.
    const std::string header = Bytes({0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91});
    // The ASSERT below confirms that the packet adds 7 bytes of its own, so the pack fills exactly
    // 2048 bytes.
    const std::string dvdPack = header + PesPacket({0xE0, kMpeg1None, std::string(2048 - 12 - 7, '\x55')});
    ASSERT_EQ(dvdPack.size(), 2048u);
    // 12 + 7 + 99 = 118 bytes.
    const std::string shortPack = header + PesPacket({0xE0, kMpeg1None, std::string(99, '\x55')});
    const struct
    {
        const char* what;
        std::string stream;
        // The expected largestPackBytes. Zero padding after a short pack counts with it (2324),
        // and a trailing 4-byte end code joins the last pack (118 + 4 = 122).
        std::int64_t largest;
    } cases[] = {
        {"packs of 2048 bytes, one behind the other", dvdPack + dvdPack + dvdPack, 2048},
        {"a short pack padded with zero bytes to its sector", shortPack + std::string(2324 - 118, '\0') + dvdPack,
         2324},
        {"a short pack that the next one follows", shortPack + dvdPack, 2048},
        {"a short pack that ends the file", shortPack, 118},
        {"an end code in the last pack", shortPack + Bytes({0, 0, 1, 0xB9}), 122},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountVcdSectors(c.stream).largestPackBytes, c.largest) << c.what;
    }
}

} // namespace
} // namespace corvane::disc
