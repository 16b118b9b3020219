// ffmpeg's progress reports and log lines as a real run prints them, and the estimate drawn from them.
#include "disc/FfmpegProgress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace corvane::disc {
namespace {

// Runs a text through one parser a line at a time and keeps each report the parser hands back;
// getline drops the '\n' but leaves any '\r', so pipe line ends reach the parser as they came.
std::vector<FfmpegProgressBlock> Blocks(const std::string& text)
{
    FfmpegProgressParser parser;
    std::vector<FfmpegProgressBlock> blocks;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Feed gives a block only on the line that closes a report, such as progress=continue or
        // progress=end, so the four reports in kRealReports make four blocks.
        if (auto block = parser.Feed(line)) {
            blocks.push_back(*block);
        }
    }
    return blocks;
}

// `ffmpeg -re -f lavfi -i testsrc... -f lavfi -i sine... -f mpeg -progress pipe:1 -nostats` (its first,
// a middle and its last report), then an audio-only run to the null muxer, whose size is not known.
constexpr const char* kRealReports = R"(frame=1
fps=0.00
stream_0_0_q=0.0
bitrate=N/A
total_size=0
out_time_us=0
out_time_ms=0
out_time=00:00:00.000000
dup_frames=0
drop_frames=0
speed=   0x
progress=continue
frame=26
fps=25.52
stream_0_0_q=1.6
bitrate= 685.8kbits/s
total_size=81920
out_time_us=955622
out_time_ms=955622
out_time=00:00:00.955622
dup_frames=0
drop_frames=0
speed=0.938x
progress=continue
frame=50
fps=24.93
stream_0_0_q=2.0
bitrate= 900.9kbits/s
total_size=225280
out_time_us=2000522
out_time_ms=2000522
out_time=00:00:02.000522
dup_frames=0
drop_frames=0
speed=0.998x
progress=end
bitrate=N/A
total_size=N/A
out_time_us=23220
out_time_ms=23220
out_time=00:00:00.023220
dup_frames=0
drop_frames=0
speed=N/A
progress=continue
)";

TEST(FfmpegProgress, ReadsEachReportOfARealRun)
{
    const struct
    {
        std::optional<double> outSeconds;
        std::optional<double> speed;
        std::optional<std::int64_t> totalBytes;
        bool ended;
    } expected[] = {
        {0.0, 0.0, 0, false},
        {0.955622, 0.938, 81920, false},
        {2.000522, 0.998, 225280, true},
        {0.02322, std::nullopt, std::nullopt, false},
    };
    const auto blocks = Blocks(kRealReports);
    // The third report ends with progress=end and is the only one marked ended; the fourth, from
    // the null muxer, has N/A for speed and size, read as no value.
    ASSERT_EQ(blocks.size(), std::size(expected));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // out_time_us is in microseconds, so 955622 reads as 0.955622 seconds.
        EXPECT_EQ(blocks[i].outSeconds, expected[i].outSeconds) << "report " << i;
        EXPECT_EQ(blocks[i].speed, expected[i].speed) << "report " << i;
        EXPECT_EQ(blocks[i].totalBytes, expected[i].totalBytes) << "report " << i;
        EXPECT_EQ(blocks[i].ended, expected[i].ended) << "report " << i;
    }
}

TEST(FfmpegProgress, ReadsUnknownAndOddValues)
{
    const struct
    {
        const char* what;
        const char* lines;
        std::optional<double> outSeconds;
        std::optional<double> speed;
    } cases[] = {
        {"not known yet", "out_time_us=N/A\nspeed=N/A\nprogress=continue\n", std::nullopt, std::nullopt},
        {"before the start", "out_time_us=-23220\nspeed=1.5x\nprogress=continue\n", 0.0, 1.5},
        {"the least number ffmpeg has", "out_time_us=-9223372036854775807\nprogress=continue\n", 0.0, std::nullopt},
        {"line ends of a pipe read as text", "out_time_us=1500000\r\nspeed=2x\r\nprogress=continue\r\n", 1.5, 2.0},
        {"no number", "out_time_us=12abc\nspeed=fast\nprogress=continue\n", std::nullopt, std::nullopt},
        {"a speed without its x", "speed=1.5\nprogress=continue\n", std::nullopt, std::nullopt},
        {"a report keeps nothing of the one before",
         "out_time_us=1000000\nspeed=1x\nprogress=continue\nprogress=continue\n", std::nullopt, std::nullopt},
        {"lines that are no key=value", "Press [q] to stop\n\nout_time_us=1000000\nprogress=continue\n", 1.0,
         std::nullopt},
    };
    for (const auto& c : cases) {
        const auto blocks = Blocks(c.lines);
        // Each case ends on a progress line and so makes at least one report; only the last is
        // checked, which in the "keeps nothing" case is the empty one after the second
        // progress=continue.
        ASSERT_FALSE(blocks.empty()) << c.what;
        // A time before the start, even ffmpeg's least number, reads as 0 rather than a negative
        // length.
        EXPECT_EQ(blocks.back().outSeconds, c.outSeconds) << c.what;
        EXPECT_EQ(blocks.back().speed, c.speed) << c.what;
    }
}

// In these cases the percent is the output time over the probed length, capped at 100, and the
// time left is what remains over the speed: (4 - 1) / 2 = 1.5 s.
TEST(FfmpegProgress, EstimatesThePercentAndTheTimeLeft)
{
    const struct
    {
        const char* what;
        FfmpegProgressBlock block;
        double length;
        double percent;
        std::optional<double> secondsLeft;
    } cases[] = {
        {"a quarter at twice the playing speed", {1.0, 2.0, 0, false}, 4.0, 25, 1.5},
        {"past the probed length", {5.0, 1.0, 0, false}, 4.0, 100, 0.0},
        {"no time yet", {std::nullopt, 1.0, 0, false}, 4.0, 0, std::nullopt},
        {"no speed yet", {1.0, std::nullopt, 0, false}, 4.0, 25, std::nullopt},
        {"a speed of 0", {1.0, 0.0, 0, false}, 4.0, 25, std::nullopt},
        {"an unknown length", {1.0, 1.0, 0, false}, 0.0, 0, std::nullopt},
        {"ended short of the probed length", {1.92, 30.0, 0, true}, 2.0, 100, 0.0},
    };
    for (const auto& c : cases) {
        // An ended report counts as 100 percent with nothing left even short of the length, 1.92
        // of 2 s here; a speed of 0 or a length of 0 leaves the time left unknown.
        const FfmpegEstimate estimate = EstimateProgress(c.block, c.length);
        EXPECT_DOUBLE_EQ(estimate.percent, c.percent) << c.what;
        EXPECT_EQ(estimate.secondsLeft, c.secondsLeft) << c.what;
    }
}

TEST(FfmpegProgress, CountsTheWarningsThatMatterOncePerPicture)
{
    const struct
    {
        const char* line;
        FfmpegWarning warning;
    } lines[] = {
        {"[mpeg1video @ 0x55753dd38680] rc buffer underflow", FfmpegWarning::RateControl},
        {"[mpeg1video @ 0x55753dd38680] max bitrate possibly too small or try trellis with large lmax or increase "
         "qmax",
         FfmpegWarning::RateControlHint},
        {"[vcd @ 0x55753dd36580] buffer underflow st=0 bufi=9848 size=20008", FfmpegWarning::MuxerUnderflow},
        {"[mpeg2video @ 0x5619b24ff000] [warning] rc buffer underflow", FfmpegWarning::RateControl},
        {"Input #0, mpeg, from 'rc buffer underflow.mpg':", FfmpegWarning::None},
        {"[mpeg @ 0x5619b24ff000] VBV buffer size not set, using default size of 230KB", FfmpegWarning::None},
        {"frame=   50 fps=0.0 q=31.7 Lsize=    1067kB time=00:00:01.92 bitrate=4551.1kbits/s speed=3.32x",
         FfmpegWarning::None},
    };
    for (const auto& c : lines) {
        // Only lines with an encoder's or muxer's bracketed tag count: the same words in an
        // input's file name, or the VBV notice, are no warning.
        EXPECT_EQ(ClassifyFfmpegLine(c.line), c.warning) << c.line;
    }

    // Each miss of the rate control is logged with its hint: two lines, one picture. A muxer's line
    // may come between; a hint alone is a miss too.
    FfmpegWarningCount count;
    // Traced: 0 is a miss, 1 its hint, 0 a second miss, 2 an underflow, 1 still the second miss's
    // hint past the muxer line, 6 nothing, 1 a hint with no miss before it and so a third miss, 2
    // a second underflow.
    for (const int i : {0, 1, 0, 2, 1, 6, 1, 2}) {
        count.Add(lines[i].line);
    }
    EXPECT_EQ(count.rateControl, 3);
    EXPECT_EQ(count.muxerUnderflow, 2);
}

// "Last message repeated N times" adds N more of whatever the line before it counted, and nothing
// after a line that counted nothing.
TEST(FfmpegProgress, CountsTheRepeatsFfmpegFoldsIntoOneLine)
{
    const char* const log[] = {
        "[vcd @ 0x55bf949103c0] buffer underflow st=1 bufi=607 size=731",
        "    Last message repeated 3 times",
        "[mpeg1video @ 0x55753dd38680] rc buffer underflow",
        "    Last message repeated 2 times",
        "[mpeg1video @ 0x55753dd38680] max bitrate possibly too small or try trellis with large lmax or increase qmax",
        "[vcd @ 0x55bf949103c0] VBV buffer size not set, using default size of 46KB",
        "    Last message repeated 5 times",
    };
    FfmpegWarningCount count;
    for (const char* line : log) {
        count.Add(line);
    }
    // One underflow and three repeats make 4; the VBV notice's five repeats add none.
    EXPECT_EQ(count.muxerUnderflow, 4);
    // One miss and two repeats make 3; the hint after them belongs to the last miss.
    EXPECT_EQ(count.rateControl, 3);
}

} // namespace
} // namespace corvane::disc
