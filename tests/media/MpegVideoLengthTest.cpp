// The length of MPEG video elementary streams too long to be read through within the probe's time
// limit. The streams are read from memory through a stand-in for a disk that reads 100 MB a second,
// whose clock moves on by the time each read takes: what the probe does at its limit is the same on
// any machine, and the tests do not wait for it. Small streams under a short limit stand for long
// streams under the real one: a limit of half a stream's reading time is a 10 s limit on a 2 GB
// stream. A small stream holds far fewer groups of pictures, so fewer are sampled than in a long one.

#include "MediaFixtures.h"
#include "TemporaryFolder.h"
#include "media/MediaProbe.h"
#include "media/MpegVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace corvane::media {
namespace {

using corvane::testing::MediaRecipe;
using namespace std::chrono_literals;

constexpr double kBytesPerSecond = 100e6;

class SlowInput : public MediaInput
{
public:
    explicit SlowInput(const std::string& bytes)
        : m_bytes(bytes)
    {}

    std::int64_t Size() override { return static_cast<std::int64_t>(m_bytes.size()); }

    std::int64_t ReadAt(std::int64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        if (offset < 0 || offset >= Size()) {
            return 0;
        }
        const std::size_t got = std::min(size, m_bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, m_bytes.data() + offset, got);
        m_elapsed += std::chrono::duration<double>(static_cast<double>(got) / kBytesPerSecond);
        m_read += static_cast<std::int64_t>(got);
        return static_cast<std::int64_t>(got);
    }

    Clock::time_point Now() override
    {
        return Clock::time_point(std::chrono::duration_cast<Clock::duration>(m_elapsed));
    }

    std::chrono::duration<double> Elapsed() const { return m_elapsed; }
    std::int64_t BytesRead() const { return m_read; }

private:
    const std::string& m_bytes;
    std::chrono::duration<double> m_elapsed{0};
    std::int64_t m_read = 0;
};

// A share of the time reading all of `bytes` takes on the slow disk.
std::chrono::milliseconds ReadingTime(const std::string& bytes, double share = 1.0)
{
    return std::chrono::milliseconds(
        std::llround(static_cast<double>(bytes.size()) / kBytesPerSecond * 1000.0 * share));
}

// A stream, its true length and a name for messages.
struct Stream
{
    std::string name;
    std::string bytes;
    double seconds = 0;
};

MediaRecipe ElementaryStream(int frames, AVRational rate)
{
    MediaRecipe recipe;
    recipe.format = "mpeg2video";
    recipe.video = AV_CODEC_ID_MPEG2VIDEO;
    recipe.frames = frames;
    recipe.frameRate = rate;
    recipe.width = 176;
    recipe.height = 144;
    return recipe;
}

// Noise in stretches of `period` frames: none, heavy, some. The bit rate follows.
std::function<int(std::int64_t)> Stretches(int period)
{
    return [period](std::int64_t frame) {
        static constexpr int kNoise[3] = {12, 72, 32};
        return kNoise[frame / period % 3];
    };
}

// Frames counted at 25 a second from 00:00:00:00: what a non-drop time code names at 25 frames a second.
constexpr std::int64_t At(int hours, int minutes, int seconds)
{
    return ((hours * 60LL + minutes) * 60 + seconds) * 25;
}

// `stream` (at 25 frames a second) with every group's time code moved so that the first names `first`.
std::string TimeCodesFrom(std::string stream, std::int64_t first)
{
    std::optional<std::int64_t> shift;
    for (std::size_t i = 0; i + 8 <= stream.size(); ++i) {
        auto* code = reinterpret_cast<std::uint8_t*>(stream.data() + i + 4);
        if (stream.compare(i, 4, "\x00\x00\x01\xB8", 4) != 0) {
            continue;
        }
        const std::int64_t frame = ((code[0] >> 2 & 0x1F) * 3600LL + ((code[0] & 0x03) << 4 | code[1] >> 4) * 60LL +
                                    ((code[1] & 0x07) << 3 | code[2] >> 5)) *
                                       25 +
                                   ((code[2] & 0x1F) << 1 | code[3] >> 7);
        if (!shift) {
            shift = first - frame;
        }
        const std::int64_t moved = frame + *shift;
        const int pictures = static_cast<int>(moved % 25);
        const int seconds = static_cast<int>(moved / 25 % 60);
        const int minutes = static_cast<int>(moved / 1500 % 60);
        const int hours = static_cast<int>(moved / 90000);
        code[0] = static_cast<std::uint8_t>(hours << 2 | minutes >> 4);
        code[1] = static_cast<std::uint8_t>((minutes & 0x0F) << 4 | 0x08 | seconds >> 3);
        code[2] = static_cast<std::uint8_t>((seconds & 0x07) << 5 | pictures >> 1);
        code[3] = static_cast<std::uint8_t>((code[3] & 0x7F) | (pictures & 1) << 7);
    }
    return stream;
}

// Copies of `piece` joined as a file, the time codes of each starting at the frame given for it.
std::string Joined(const std::string& piece, std::initializer_list<std::int64_t> starts)
{
    std::string joined;
    for (const std::int64_t start : starts) {
        joined += TimeCodesFrom(piece, start);
    }
    return joined;
}

// The streams, written once for all tests of the suite.
class SlowElementaryStreams : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!corvane::testing::CanEncode(AV_CODEC_ID_MPEG2VIDEO)) {
            return;
        }
        // 60 s at 25 frames a second, with B pictures, at a fixed quantizer over stretches of 20 s
        // without noise, with much and with some: a stream whose bit rate varies threefold and more.
        MediaRecipe variable = ElementaryStream(1500, {25, 1});
        variable.quantizer = 6;
        variable.maxBFrames = 2;
        variable.noise = Stretches(500);
        Add("variable", variable, 60.0);

        // 90 s of 3:2 pulldown film: 2160 pictures at 29.97 frames a second shown as 2700 frames.
        MediaRecipe film = ElementaryStream(2160, {30000, 1001});
        film.editVideoPacket = corvane::testing::PulldownFlagger();
        film.noise = Stretches(360);
        film.quantizer = 6;
        Add("film", film, 2700 * 1001 / 30000.0);

        // 70 s at 29.97 frames a second with drop-frame time codes: past the first minute, where
        // the time code skips its first two numbers.
        MediaRecipe video = ElementaryStream(2098, {30000, 1001});
        video.dropFrameTimeCode = true;
        video.quantizer = 6;
        video.noise = Stretches(600);
        Add("drop-frame", video, 2098 * 1001 / 30000.0);

        // The same with time codes that name the time of day of a capture: they start anywhere.
        Add("time of day", TimeCodesFrom(Get("variable").bytes, At(14, 32, 10)), 60.0);

        // 60 s whose first 9 s cost a fraction of the bits of the rest: the rate of a counted start
        // tells the rest's length two times and more too long, the time codes tell it right.
        MediaRecipe cheapStart = ElementaryStream(1500, {25, 1});
        cheapStart.quantizer = 6;
        cheapStart.maxBFrames = 2;
        cheapStart.noise = [](std::int64_t frame) { return frame < 225 ? 0 : 96; };
        Add("cheap start", Encode(cheapStart), 60.0);

        // Copies of a 20 s stream joined as a file: the time codes start again, or jump forward as
        // in joined recordings and in a capture with pauses whose time codes give the time of day.
        MediaRecipe constant = ElementaryStream(500, {25, 1});
        constant.bitRate = 1500000;
        constant.constantRate = true;
        constant.noise = Stretches(160);
        const std::string constantPiece = Encode(constant);
        Add("joined constant-rate", Joined(constantPiece, {0, 0, 0}), 60.0);
        Add("joined ten seconds apart", Joined(constantPiece, {0, At(0, 0, 30), At(0, 1, 0)}), 60.0);

        MediaRecipe varying = ElementaryStream(500, {25, 1});
        varying.quantizer = 6;
        varying.noise = Stretches(160);
        const std::string varyingPiece = Encode(varying);
        Add("joined variable-rate", Joined(varyingPiece, {0, 0, 0}), 60.0);
        Add("joined two hours apart", Joined(varyingPiece, {0, At(2, 0, 0)}), 40.0);
        Add("captured with pauses", Joined(varyingPiece, {At(14, 32, 10), At(14, 37, 30), At(14, 38, 30)}), 60.0);
    }

    static void TearDownTestSuite() { s_streams.clear(); }

    void SetUp() override
    {
        if (s_streams.empty()) {
            GTEST_SKIP() << "this libavcodec has no MPEG-2 video encoder";
        }
    }

    static const Stream& Get(const std::string& name) { return s_streams.at(name); }

    static std::map<std::string, Stream> s_streams;

private:
    static std::string Encode(const MediaRecipe& recipe)
    {
        corvane::testing::TemporaryFolder folder;
        const auto path = folder / "stream.m2v";
        const std::string error = corvane::testing::WriteMedia(path, recipe);
        EXPECT_EQ(error, "");
        return corvane::testing::ReadBytes(path);
    }

    static void Add(const std::string& name, const MediaRecipe& recipe, double seconds)
    {
        Add(name, Encode(recipe), seconds);
    }

    static void Add(const std::string& name, std::string bytes, double seconds)
    {
        s_streams[name] = Stream{name, std::move(bytes), seconds};
    }
};

std::map<std::string, Stream> SlowElementaryStreams::s_streams;

// Measures `stream` on the slow disk with `limit`; checks that the answer came well before it.
MediaLength MeasureSlowly(const Stream& stream, std::chrono::milliseconds limit)
{
    SlowInput input(stream.bytes);
    const auto length = MeasureMediaLength(input, stream.name + ".m2v", limit);
    EXPECT_TRUE(length.has_value()) << stream.name;
    EXPECT_LE(input.Elapsed(), limit * 0.85) << stream.name << ": the answer came late";
    return length.value_or(MediaLength{-1, LengthMethod::Header});
}

double Seconds(const MediaLength& length)
{
    return static_cast<double>(length.milliseconds) / 1000.0;
}

TEST_F(SlowElementaryStreams, AreCountedExactlyWhenTheyCanBeReadThroughInTime)
{
    for (const auto& [name, stream] : s_streams) {
        ASSERT_LT(ReadingTime(stream.bytes), kProbeTimeLimit / 2) << name;
        const MediaLength length = MeasureSlowly(stream, kProbeTimeLimit);
        EXPECT_EQ(length.method, LengthMethod::Count) << name;
        EXPECT_NEAR(Seconds(length), stream.seconds, 0.05) << name;
    }
}

// The length of `stream` told by the rate of its first `share` of bytes, as a count stopped there
// would tell it from the bytes alone.
double LengthAtTheRateOfTheStart(const Stream& stream, double share)
{
    const auto counted = static_cast<std::size_t>(static_cast<double>(stream.bytes.size()) * share);
    mpegvideo::Scanner scanner;
    scanner.Feed(reinterpret_cast<const std::uint8_t*>(stream.bytes.data()), counted);
    return scanner.FieldSeconds(scanner.Fields()) / static_cast<double>(counted) *
           static_cast<double>(stream.bytes.size());
}

TEST_F(SlowElementaryStreams, TakeTheirTimeCodesWhenTheyRunOnWithoutABreak)
{
    // Its rate varies too much along it for its bytes to tell its length.
    EXPECT_GE(LengthAtTheRateOfTheStart(Get("cheap start"), 0.1), 2 * Get("cheap start").seconds);
    // Half the reading time: the count stops after a tenth of the stream. Nearly twice the reading
    // time: it would nearly have made it.
    for (const char* name : {"variable", "film", "drop-frame", "time of day", "cheap start"}) {
        const Stream& stream = Get(name);
        for (const double share : {0.5, 1.9}) {
            const auto limit = ReadingTime(stream.bytes, share);
            const MediaLength length = MeasureSlowly(stream, limit);
            EXPECT_EQ(length.method, LengthMethod::TimeCodes) << name << ", limit " << limit.count() << " ms";
            EXPECT_NEAR(Seconds(length), stream.seconds, 0.05) << name << ", limit " << limit.count() << " ms";
        }
    }
}

TEST_F(SlowElementaryStreams, EstimateJoinedStreamsFromTheirBytesWhereverTheirTimeCodesJump)
{
    struct Case
    {
        const char* name;
        double share;    // of the reading time, for the limit
        double accuracy; // how close the estimate must come, as a share of the length
    };
    const Case cases[] = {
        // The count stops within the first copy: the places between it and the end show the time
        // codes starting again.
        {"joined constant-rate", 1.0, 0.005},
        // The count runs past the first join: its own time codes disagree with it.
        {"joined constant-rate", 1.9, 0.005},
        // At a variable rate the estimate is as good as the groups sampled are many: off by -12.1 %
        // with the few read here in the shorter time, by -3.4 % in the longer. A 10 s limit on a disk
        // of 100 MB/s leaves time for a hundred and more.
        {"joined variable-rate", 1.0, 0.2},
        {"joined variable-rate", 1.9, 0.05},
        // Time codes that jump forward keep rising: the bytes between the places show the jump,
        // whether it is two hours (the time codes would tell 7220 s for 40 s), a few minutes or
        // ten seconds.
        {"joined two hours apart", 0.5, 0.2},
        {"joined two hours apart", 1.0, 0.2},
        {"joined two hours apart", 1.9, 0.2},
        {"captured with pauses", 0.5, 0.2},
        {"captured with pauses", 1.0, 0.2},
        {"captured with pauses", 1.9, 0.2},
        {"joined ten seconds apart", 1.0, 0.005},
        {"joined ten seconds apart", 1.9, 0.005},
    };
    for (const auto& c : cases) {
        const Stream& stream = Get(c.name);
        const auto limit = ReadingTime(stream.bytes, c.share);
        const MediaLength length = MeasureSlowly(stream, limit);
        EXPECT_EQ(length.method, LengthMethod::Bytes) << c.name << ", limit " << limit.count() << " ms";
        const double error = Seconds(length) / stream.seconds - 1.0;
        EXPECT_LE(std::abs(error), c.accuracy) << c.name << ", limit " << limit.count() << " ms: " << Seconds(length)
                                               << " s for " << stream.seconds << " s";
    }
}

TEST(MpegTimeCode, NamesFramesAtTheWholeRateLeavingOutDroppedNumbers)
{
    using mpegvideo::FrameNumber;
    using mpegvideo::TimeCode;
    struct Case
    {
        TimeCode code;
        mpegvideo::FrameRate rate;
        std::optional<std::int64_t> frame;
    };
    const Case cases[] = {
        {{false, 1, 0, 0, 0}, {25, 1}, 90000},
        {{false, 0, 1, 0, 0}, {30000, 1001}, 1800},    // non-drop: 30 numbers every second
        {{true, 0, 0, 59, 29}, {30000, 1001}, 1799},   // drop-frame: as non-drop within the first minute
        {{true, 0, 1, 0, 2}, {30000, 1001}, 1800},     // ;00 and ;01 are skipped
        {{true, 0, 10, 0, 0}, {30000, 1001}, 17982},   // but not at every tenth minute
        {{true, 1, 0, 0, 0}, {60000, 1001}, 215784},   // four skipped at 59.94
        {{true, 0, 1, 0, 0}, {25, 1}, 1500},           // no frames dropped at 25
        {{false, 0, 0, 0, 25}, {25, 1}, std::nullopt}, // a picture number past the rate
        {{false, 24, 0, 0, 0}, {25, 1}, std::nullopt},
        {{false, 0, 0, 1, 0}, {0, 1}, std::nullopt}, // no frame rate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameNumber(c.code, c.rate), c.frame)
            << c.code.hours << ":" << c.code.minutes << ":" << c.code.seconds << (c.code.dropFrame ? ";" : ":")
            << c.code.pictures << " at " << c.rate.num << "/" << c.rate.den;
    }
}

} // namespace
} // namespace corvane::media
