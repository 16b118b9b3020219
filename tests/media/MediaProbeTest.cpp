/*
 * Tests of the media length probe, from the text of its answer through WAV files, encoded
 * containers and MPEG video elementary streams to inputs it must refuse, truncated files and a
 * disk whose reads never return. Encoded files are written into the EncodedMedia fixture's
 * temporary folder through WriteMedia. A case whose codec this libavcodec cannot encode gets an
 * empty path from Write, and the test then skips it. Seconds turns a "done..." answer into a
 * number so that lengths which depend on the encoder can be compared with a tolerance.
 */
#include "media/MediaProbe.h"

#include "MediaFixtures.h"
#include "TemporaryFolder.h"
#include "core/NumberText.h"
#include "core/ProbeAnswer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace corvane::media {
namespace {

using core::kProbeFailed;
using corvane::testing::MediaRecipe;
using corvane::testing::TemporaryFolder;

// The seconds of a "done..." answer; fails the test for any other answer.
double Seconds(const std::string& answer)
{
    // A failed answer has no seconds: the expectation fails, and value_or("0") still lets the test
    // go on with 0.
    const auto seconds = core::ProbeAnswerSeconds(answer);
    EXPECT_TRUE(seconds.has_value()) << answer;
    return core::ReadNumber(seconds.value_or("0"));
}

// Counts the entries of /proc/self/fd. The iteration holds one descriptor of its own open, the
// same on every call, so only differences between two counts mean anything.
std::size_t OpenFileCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

TEST(ProbeAnswer, RoundsMillisecondsToHundredthsWithHalvesToEven)
{
    struct Case
    {
        std::int64_t milliseconds;
        const char* answer;
    };
    // Worked cases: 2995 ms is 299.5 hundredths, which goes to the even 300, written "3". 1015 ms
    // is 101.5, which goes to 102, written "1.02". Trailing zeros are dropped, so 100 ms is "0.1".
    // A negative length is a failure, "0,failed...".
    const Case cases[] = {
        {83480, "83.48,done..."}, {61234, "61.23,done..."}, {2999, "3,done..."},       {2995, "3,done..."},
        {2985, "2.98,done..."},   {1005, "1,done..."},      {1015, "1.02,done..."},    {100, "0.1,done..."},
        {4, "0,done..."},         {0, "0,done..."},         {7200000, "7200,done..."}, {-1, "0,failed..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatProbeAnswer(c.milliseconds), c.answer) << c.milliseconds << " ms";
    }
}

TEST(ProbeMediaLength, MeasuresWavFilesFromTheirSampleCount)
{
    TemporaryFolder folder;
    struct Case
    {
        int rate;
        std::uint32_t samples;
        const char* answer;
    };
    // The length is samples divided by rate: 66150 / 44100 = 1.5 s, and 23960 / 8000 = 2.995 s.
    const Case cases[] = {
        {44100, 66150, "1.5,done..."}, // 1500 ms
        {8000, 23960, "3,done..."},    // 2995 ms: the half goes up to the even 300 hundredths
        {8000, 23880, "2.98,done..."}, // 2985 ms: the half goes down to the even 298
        {8000, 32, "0,done..."},       // 4 ms: a sound, but shorter than the answer can tell
    };
    for (const auto& c : cases) {
        const auto path = folder / ("sound" + std::to_string(c.samples) + ".wav");
        corvane::testing::WriteWav(path, c.rate, c.samples);
        EXPECT_EQ(ProbeMediaLength(path.string()), c.answer) << c.samples << " samples at " << c.rate << " Hz";
    }
}

class EncodedMedia : public ::testing::Test
{
protected:
    // Writes the file, or skips the test when this libavcodec cannot encode what it needs.
    std::string Write(const std::string& name, const MediaRecipe& recipe)
    {
        // An empty path is returned without writing anything; each caller decides whether to skip
        // the test.
        for (const AVCodecID codec : {recipe.video, recipe.audio}) {
            if (codec != AV_CODEC_ID_NONE && !corvane::testing::CanEncode(codec)) {
                return {};
            }
        }
        const auto path = m_folder / name;
        const std::string error = corvane::testing::WriteMedia(path, recipe);
        // An error fails the test, but the path is still returned and probed.
        EXPECT_EQ(error, "");
        return path.string();
    }

    TemporaryFolder m_folder;
};

TEST_F(EncodedMedia, MeasuresContainersWithSoundAndPicture)
{
    // Three seconds of both: 75 frames at 25 frames a second, and 132300 samples at 44100 Hz (the
    // encoder rounds the sound up to whole frames of its own, at most 1152 samples more).
    struct Case
    {
        const char* name;
        MediaRecipe recipe;
    };
    // The initializers follow MediaRecipe's field order: format, video codec, frames, frame rate,
    // audio codec, sample rate, samples and packet edit. Later fields keep their defaults.
    const Case cases[] = {
        {"program.mpg", {"mpeg", AV_CODEC_ID_MPEG1VIDEO, 75, {25, 1}, AV_CODEC_ID_MP2, 44100, 132300, {}}},
        {"movie.mp4", {"mp4", AV_CODEC_ID_MPEG4, 75, {25, 1}, AV_CODEC_ID_AAC, 44100, 132300, {}}},
    };
    // The missing codecs are collected and the test is skipped only after the loop, so a case that
    // can be encoded is still measured.
    std::string notRun;
    for (const auto& c : cases) {
        const std::string path = Write(c.name, c.recipe);
        if (path.empty()) {
            notRun += std::string(" ") + c.name;
            continue;
        }
        // The tolerance covers the encoder's rounding of the sound: at most 1152 samples more is
        // about 26 ms at 44100 Hz.
        EXPECT_NEAR(Seconds(ProbeMediaLength(path)), 3.0, 0.05) << c.name;
    }
    if (!notRun.empty()) {
        GTEST_SKIP() << "this libavcodec lacks an encoder for" << notRun;
    }
}

TEST_F(EncodedMedia, CountsTheFramesOfMpegVideoElementaryStreams)
{
    // No audio codec, with a zero sample rate and sample count, makes a picture-only stream: 75
    // frames at 25 a second is exactly 3 s.
    MediaRecipe plain{"mpeg2video", AV_CODEC_ID_MPEG2VIDEO, 75, {25, 1}, AV_CODEC_ID_NONE, 0, 0, {}};
    const std::string plainPath = Write("plain.m2v", plain);
    if (plainPath.empty()) {
        GTEST_SKIP() << "this libavcodec has no MPEG-2 video encoder";
    }
    EXPECT_EQ(ProbeMediaLength(plainPath), "3,done...");

    // 96 film pictures at 29.97 frames a second, with 3:2 pulldown: 120 frames, 4.004 s. Counted as
    // pictures they would give 3.2 s.
    MediaRecipe film{"mpeg2video", AV_CODEC_ID_MPEG2VIDEO, 96, {30000, 1001}, AV_CODEC_ID_NONE, 0, 0, {}};
    film.editVideoPacket = corvane::testing::PulldownFlagger();
    EXPECT_EQ(ProbeMediaLength(Write("film.m2v", film)), "4,done...");
}

TEST_F(EncodedMedia, AnswersFailedForWhatIsNoMediaFileWithoutWaiting)
{
    const auto file = [this](const std::string& name, const std::string& bytes) {
        corvane::testing::WriteBytes(m_folder / name, bytes);
        return (m_folder / name).string();
    };
    // Opening a FIFO with no writer blocks, so a probe that opened one for reading would hang.
    const auto fifo = [this](const std::string& name) {
        EXPECT_EQ(::mkfifo((m_folder / name).c_str(), 0600), 0);
        return (m_folder / name).string();
    };
    MediaRecipe program{"mpeg", AV_CODEC_ID_MPEG1VIDEO, 25, {25, 1}, AV_CODEC_ID_MP2, 44100, 44100, {}};
    const std::string programPath = Write("whole.mpg", program);
    if (programPath.empty()) {
        GTEST_SKIP() << "this libavcodec has no MPEG-1 video or MP2 encoder";
    }
    const std::string programBytes = corvane::testing::ReadBytes(programPath);

    struct Case
    {
        const char* what;
        std::string path;
    };
    // Every case must give kProbeFailed, and it must come back at once rather than at the time
    // limit.
    const Case cases[] = {
        {"a FIFO without a writer", fifo("pipe.mpg")},
        {"a device", "/dev/zero"},
        {"a folder", m_folder.Path().string()},
        {"a missing file", (m_folder / "missing.mpg").string()},
        {"an empty file", file("empty.mpg", "")},
        {"a text named .mpg", file("notes.mpg", "These are not moving pictures.\n")},
        {"the first bytes of a program stream", file("cut.mpg", programBytes.substr(0, 20))},
        // Playlists are not followed; a player would wait on the FIFO for ever.
        {"a concatenation list naming a FIFO", file("list.ffconcat", "ffconcat version 1.0\nfile 'pipe.mpg'\n")},
        {"a playlist naming a FIFO",
         file("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nsegment.ts\n#EXT-X-ENDLIST\n")},
    };
    // Made a FIFO so that the playlist's segment would block if the playlist were followed. This
    // happens after the cases are built and before any probe runs.
    fifo("segment.ts");
    // Taken after the FIFOs are made, so any later rise in the count comes from a probe.
    const std::size_t openBefore = OpenFileCount();
    for (const auto& c : cases) {
        EXPECT_EQ(ProbeMediaLength(c.path), kProbeFailed) << c.what;
    }
    // No time at all to read: the probe gives up instead of measuring.
    EXPECT_EQ(ProbeMediaLength(programPath, std::chrono::milliseconds(0)), kProbeFailed);
    EXPECT_EQ(OpenFileCount(), openBefore) << "a probe left a file open";
}

TEST_F(EncodedMedia, MeasuresWhatIsLeftOfATruncatedProgramStream)
{
    MediaRecipe program{"mpeg", AV_CODEC_ID_MPEG1VIDEO, 100, {25, 1}, AV_CODEC_ID_MP2, 44100, 176400, {}};
    const std::string whole = Write("whole.mpg", program);
    if (whole.empty()) {
        GTEST_SKIP() << "this libavcodec has no MPEG-1 video or MP2 encoder";
    }
    const std::string bytes = corvane::testing::ReadBytes(whole);
    // The whole file is 100 frames at 25 a second with 176400 samples at 44100 Hz, 4 s of each.
    // Its first half of bytes should measure between 1 and 3 s.
    corvane::testing::WriteBytes(m_folder / "half.mpg", bytes.substr(0, bytes.size() / 2));

    const double full = Seconds(ProbeMediaLength(whole));
    const double half = Seconds(ProbeMediaLength((m_folder / "half.mpg").string()));
    EXPECT_NEAR(full, 4.0, 0.05);
    EXPECT_GT(half, 1.0);
    EXPECT_LT(half, 3.0);
}

TEST_F(EncodedMedia, AnswersWithinTheLimitWhenAReadNeverReturns)
{
    // Defaults apply: 320x240 at 25 frames a second and 800000 bit/s, so 250 frames last 10 s.
    MediaRecipe stream;
    stream.format = "mpeg2video";
    stream.video = AV_CODEC_ID_MPEG2VIDEO;
    stream.frames = 250; // 10 s
    const std::string path = Write("stream.m2v", stream);
    if (path.empty()) {
        GTEST_SKIP() << "this libavcodec has no MPEG-2 video encoder";
    }
    struct Case
    {
        const char* what;
        std::uint64_t stallFrom;
        const char* answer;
    };
    // UINT64_MAX never stalls, which checks that the FUSE file system serves the file correctly.
    // Half the file size stalls partway through reading.
    const Case cases[] = {
        {"no read stops", UINT64_MAX, "10,done..."}, // the disk itself serves the file right
        {"the first read never returns", 0, kProbeFailed},
        {"a read halfway never returns", std::filesystem::file_size(path) / 2, kProbeFailed},
    };
    int disks = 0;
    for (const auto& c : cases) {
        // Each case needs an empty folder of its own: disk1, disk2 and so on.
        const auto folder = m_folder / ("disk" + std::to_string(++disks));
        std::filesystem::create_directory(folder);
        // The disk goes at the end of each iteration, which unmounts it before the next case
        // mounts.
        corvane::testing::StalledDisk disk(path, folder, c.stallFrom);
        if (!disk.Mounted()) {
            GTEST_SKIP() << disk.Problem();
        }
        // The 30 s timer is far beyond the 3000 ms limit. The timer ends the file system only if
        // the probe is still blocked on a stalled read, and EndedByTimer then reports it.
        disk.EndAfter(std::chrono::seconds(30));
        EXPECT_EQ(ProbeMediaLength(disk.File().string(), std::chrono::milliseconds(3000)), c.answer) << c.what;
        EXPECT_FALSE(disk.EndedByTimer()) << c.what << ": the probe waited for the read";
    }
}

} // namespace
} // namespace corvane::media
