#include "disc/DvdVideoImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace corvane::disc {
namespace {

// Streams made with ffmpeg (-target pal-dvd or ntsc-dvd, -f dvd): their bytes, VOBUs and lengths.
const DvdTitle kShort{4188160, 9, 5.024};         // PAL 4:3, 5 s
const DvdTitle kFractal{16515072, 34, 20.005333}; // PAL 16:9, 20 s
const DvdTitle kQuarterHour{147277824, 1500, 900.005333};
const DvdTitle kLong{147748864, 3667, 2200.0};        // a time unit of 2 s
const DvdTitle kJustUnder{137000960, 3400, 2039.968}; // the last length with a time unit of 1 s
const DvdTitle kJustOver{137072640, 3402, 2041.024};  // the first with 2 s
const DvdTitle kNtscLong{75636736, 666, 400.004934};
const DvdTitle kNtscShort{16543744, 34, 19.991967};

DvdTitle Clip(int n) // 3 s, 6 s, ... 30 s of PAL 4:3
{
    const std::int64_t bytes[] = {2551808,  4988928,  7440384,  9895936,  12359680,
                                  14823424, 17283072, 19742720, 22202368, 24676352};
    const double seconds[] = {3.008, 6.016, 9.005333, 12.005333, 15.008, 18.016, 21.024, 24.005333, 27.008, 30.016};
    return DvdTitle{bytes[n - 1], 5 * n, seconds[n - 1]};
}

std::vector<DvdTitleSet> Sets(int count, const DvdTitleSet& each)
{
    return std::vector<DvdTitleSet>(static_cast<std::size_t>(count), each);
}

// The images dvdauthor (VIDEO_FORMAT set, one title per file, a chapter every 5 minutes, no menu) and
// genisoimage -dvd-video made of these titles, in sectors.
TEST(DvdVideoImage, EqualsTheImagesTheAuthoringToolsMade)
{
    DvdTitleSet tenClips;
    for (int n = 1; n <= 10; ++n) {
        tenClips.push_back(Clip(n));
    }
    const struct
    {
        const char* what;
        std::vector<DvdTitleSet> sets;
        std::int64_t sectors;
    } cases[] = {
        {"one short title", {{kShort}}, 2517},
        {"ten titles", {tenClips}, 66863},
        {"99 titles: the chains take 15 sectors", {DvdTitleSet(99, Clip(1))}, 123854},
        {"a quarter of an hour: chapters at 0, 5 and 10 minutes", {{kQuarterHour}}, 72391},
        {"two hours in two video files of a set", {DvdTitleSet(8, kQuarterHour)}, 575853},
        {"a time unit of 2 s", {{kLong}}, 72633},
        {"just under a change of time unit", {{kJustUnder}}, 67385},
        {"just over it", {{kJustOver}}, 67416},
        {"a set for each aspect", {{kShort}, {kFractal}}, 10596},
        {"NTSC, two sets", {{kNtscLong}, {kNtscShort}}, 45499},
        {"ten sets: the disc's information grows past its 32 sectors' share", Sets(10, {Clip(1)}), 13067},
        {"forty sets: 122 files outgrow a folder sector", Sets(40, {Clip(1)}), 50906},
    };
    for (const auto& c : cases) {
        const DvdImageSectors image = CountDvdImageSectors(c.sets);
        EXPECT_EQ(image.error, "") << c.what;
        EXPECT_EQ(image.total, c.sectors) << c.what;
        EXPECT_EQ(image.total, image.vobs + image.ifos + image.fileSystem) << c.what;
    }
}

TEST(DvdVideoImage, SplitsTheImageIntoItsParts)
{
    // VIDEO_TS.IFO/BUP: 3 sectors each in a space of 32; VTS_01_0.IFO/BUP: 6 sectors each.
    const DvdImageSectors image = CountDvdImageSectors({{kShort}});
    EXPECT_EQ(image.vobs, 2045);
    EXPECT_EQ(image.ifos, 32 + 2 * 6);
    EXPECT_EQ(image.fileSystem, 428);
    // A stream that is no whole number of sectors still takes its last one.
    EXPECT_EQ(CountDvdImageSectors({{DvdTitle{4188160 + 1, 9, 5.024}}}).vobs, 2046);
    // dvdauthor fills a video file up to 1 GiB less 16 sectors; each further file takes a sector of
    // the file system.
    const std::int64_t fullFile = ((std::int64_t{1} << 30) - 16 * 2048);
    const std::int64_t oneFile = CountDvdImageSectors({{DvdTitle{fullFile, 9, 5.0}}}).fileSystem;
    EXPECT_EQ(CountDvdImageSectors({{DvdTitle{fullFile + 1, 9, 5.0}}}).fileSystem, oneFile + 1);
    EXPECT_EQ(CountDvdImageSectors({{DvdTitle{fullFile, 9, 5.0}, DvdTitle{fullFile, 9, 5.0}}}).fileSystem, oneFile + 1);
}

// The tool takes the time unit from the video's own end, which may lie a frame before or past the
// length the model is given: near a change of unit the model may be over, never under.
// Titles entered from another set go through chains of the disc's manager, which make its
// information file larger: dvdauthor's VIDEO_TS.IFO for titles alternating between two sets, 3
// sectors without such chains.
TEST(DvdVideoImage, CountsTheManagerChainsThatJoinTitleSets)
{
    const struct
    {
        int titles;
        std::int64_t managerSectors; // VIDEO_TS.IFO, as large again for its backup
    } cases[] = {{2, 6}, {20, 8}, {60, 13}, {99, 18}};
    for (const auto& c : cases) {
        const std::vector<DvdTitleSet> sets{DvdTitleSet(static_cast<std::size_t>((c.titles + 1) / 2), Clip(1)),
                                            DvdTitleSet(static_cast<std::size_t>(c.titles / 2), Clip(1))};
        std::vector<int> setOfTitle;
        for (int i = 0; i < c.titles; ++i) {
            setOfTitle.push_back(i % 2);
        }
        const std::int64_t entries = DvdSetEntries(setOfTitle);
        EXPECT_EQ(entries, c.titles - 1);
        const std::int64_t plain = CountDvdImageSectors(sets).ifos;
        const std::int64_t joined = CountDvdImageSectors(sets, entries).ifos;
        // The manager and its backup share a space of 32 sectors with nothing else.
        EXPECT_EQ(joined - plain, std::max<std::int64_t>(2 * c.managerSectors, 32) - 32) << c.titles;
    }
    EXPECT_EQ(DvdSetEntries({0, 0, 1, 1, 0, 2}), 3);
    EXPECT_EQ(DvdSetEntries({}), 0);
}

TEST(DvdVideoImage, IsNeverUnderNearAChangeOfTimeUnit)
{
    const std::int64_t image = 67385; // the image of kJustUnder: a time unit of 1 s
    for (double seconds : {2039.968, 2040.0, 2040.04, 2040.5}) {
        DvdTitle title = kJustUnder;
        title.seconds = seconds;
        const std::int64_t predicted = CountDvdImageSectors({{title}}).total;
        EXPECT_GE(predicted, image) << seconds;
        EXPECT_LE(predicted, image + 2 + 6) << seconds;
    }
}

TEST(DvdVideoImage, RefusesWhatCannotBeAuthored)
{
    const struct
    {
        std::vector<DvdTitleSet> sets;
        const char* error;
    } cases[] = {
        {{}, "a DVD-Video disc needs a title"},
        {{{kShort}, {}}, "a DVD-Video title set needs a title"},
        {{DvdTitleSet(60, kShort), DvdTitleSet(40, kShort)}, "a DVD-Video disc holds at most 99 titles"},
        {Sets(100, {kShort}), "a DVD-Video disc holds at most 99 title sets"},
    };
    for (const auto& c : cases) {
        const DvdImageSectors image = CountDvdImageSectors(c.sets);
        EXPECT_EQ(image.error, c.error);
        EXPECT_EQ(image.total, 0) << c.error;
    }
}

TEST(DvdVideoImage, ReadsNonsenseFiguresAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const DvdImageSectors zero = CountDvdImageSectors({{DvdTitle{0, 0, 0.0}}});
    for (const DvdTitle& title : {DvdTitle{-2048, -5, -3.0}, DvdTitle{0, 0, nan}, DvdTitle{0, 0, -inf}}) {
        EXPECT_EQ(CountDvdImageSectors({{title}}).total, zero.total);
    }
    // A length past any disc's gives a large but finite time map, not an overflow.
    const DvdImageSectors huge = CountDvdImageSectors({{DvdTitle{0, 0, 1e300}}});
    EXPECT_GT(huge.total, zero.total);
    EXPECT_LT(huge.total, zero.total + 100);
    EXPECT_EQ(CountDvdImageSectors({{DvdTitle{0, 0, inf}}}).total, zero.total);
}

TEST(DvdVideoImage, PutsAChapterMarkEveryFiveMinutes)
{
    const struct
    {
        double seconds;
        int chapters;
    } cases[] = {{0.0, 1}, {5.0, 1}, {300.0, 1}, {300.01, 2}, {600.0, 2}, {899.0, 3}, {900.005, 4}, {2200.0, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(DvdChapterCount(c.seconds), c.chapters) << c.seconds;
    }
}

// Packs of 2048 bytes as ffmpeg's DVD muxer writes them.
std::string Pack(std::initializer_list<std::pair<unsigned char, std::size_t>> packets, unsigned stuffing = 0)
{
    std::string pack = {0, 0, 1, char(0xBA), 0x44, 0, 4, 0, 4, 1, 1, char(0x89), char(0xC3)};
    pack += char(0xF8 | stuffing);
    pack.append(stuffing, char(0xFF));
    for (const auto& [id, size] : packets) {
        pack += {0, 0, 1, char(id), char(size >> 8), char(size & 0xFF)};
        pack.append(size, char(0x55));
    }
    pack.resize(2048, 0); // a padding packet would stand here; zeros are as good for the count
    return pack;
}

std::string FixtureStream()
{
    const std::string nav = Pack({{0xBB, 18}, {0xBF, 980}, {0xBF, 1018}});
    const std::string video = Pack({{0xE0, 2028}});
    const std::string audio = Pack({{0xBD, 2020}}, 3);
    const std::string headerOnly = Pack({{0xBB, 18}, {0xE0, 2000}}); // a system header, then video
    const std::string stuffedNav = Pack({{0xBB, 18}, {0xBF, 980}, {0xBF, 1000}}, 7);
    return nav + video + audio + video + headerOnly + nav + video + stuffedNav + audio;
}

VobuCount CountInPieces(const std::string& stream, std::size_t piece)
{
    DvdVobuCounter counter;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        counter.Add(std::string_view(stream).substr(at, piece));
    }
    return counter.Finish();
}

TEST(DvdVobuCounter, CountsTheNavigationPacksWhereverThePiecesEnd)
{
    const std::string stream = FixtureStream();
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{17}, std::size_t{2047}, std::size_t{2048},
                              std::size_t{2049}, stream.size()}) {
        const VobuCount count = CountInPieces(stream, piece);
        EXPECT_EQ(count.error, "") << piece;
        EXPECT_EQ(count.vobus, 3) << piece;
        EXPECT_EQ(count.packs, 9) << piece;
    }
    EXPECT_EQ(CountInPieces(stream + std::string{0, 0, 1, char(0xB9)}, 100).vobus, 3); // an end code after
}

TEST(DvdVobuCounter, RefusesWhatIsNoDvdStream)
{
    const std::string stream = FixtureStream();
    const std::string video = Pack({{0xE0, 2028}});
    std::string badPack = stream;
    badPack[2048 * 4 + 3] = char(0xBB);
    const struct
    {
        std::string bytes;
        std::string error;
    } cases[] = {
        {stream.substr(0, stream.size() - 1), "a pack cut short at byte " + std::to_string(2048 * 8)},
        {stream + std::string{0, 0, 1}, "a pack cut short at byte " + std::to_string(stream.size())},
        {badPack, "no pack header at byte " + std::to_string(2048 * 4)},
        {video + video, "no VOBU: the stream has no navigation pack (was it made for DVD?)"},
        {"", "no VOBU: the stream has no navigation pack (was it made for DVD?)"},
    };
    for (const auto& c : cases) {
        const VobuCount count = CountInPieces(c.bytes, 1000);
        EXPECT_EQ(count.error, c.error);
        EXPECT_EQ(count.vobus, 0) << c.error;
    }
    // Nothing after the first error is read.
    DvdVobuCounter counter;
    EXPECT_FALSE(counter.Add(badPack));
    EXPECT_FALSE(counter.Add(stream));
    EXPECT_EQ(counter.Finish().error, "no pack header at byte " + std::to_string(2048 * 4));
}

} // namespace
} // namespace corvane::disc
