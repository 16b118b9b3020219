// Sources of every shape going onto discs of fixed picture size: scaled in display aspect, with black
// bars where the shapes differ, never stretched; and the ffmpeg command that does it.
#include "disc/PictureShape.h"

#include "disc/FfmpegArguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace corvane::disc {
namespace {

// Frame sizes of the targets as FitPicture receives them. Each one is filled or padded to in full,
// never changed.
constexpr PictureSize kVcdPal{352, 288};
constexpr PictureSize kVcdNtsc{352, 240};
constexpr PictureSize kSvcdPal{480, 576};
constexpr PictureSize kSvcdNtsc{480, 480};
// The display aspects a target may flag. With one entry, every source is fitted into that aspect.
// With kBoth, FitPicture picks the nearer one, so 3:2 goes to 4:3 and 16:10 goes to 16:9.
constexpr std::array<Aspect, 1> kFourThree{{{4, 3}}};
constexpr std::array<Aspect, 2> kBoth{{{4, 3}, {16, 9}}};
constexpr std::array<Aspect, 1> kWide{{{16, 9}}};

TEST(FitPicture, LetterboxesAndPillarboxesInDisplayAspect)
{
    // One expectation: a source with its sample aspect, a target frame, the aspects it may flag,
    // and the exact filter string PictureFilter must produce.
    struct Case
    {
        const char* what;
        SourceShape source;
        // Some cases write the target size inline, such as 720x576 for the 4:3-on-16:9 case,
        // instead of one of the named sizes above.
        PictureSize target;
        std::span<const Aspect> aspects;
        std::string filter;
    };
    // Each case is traced through FitPicture's aspect rule. For 16:9 on a PAL VideoCD, the picture
    // keeps (4/3)/(16/9) = 0.75 of the frame height: 288 * 0.75 = 216 rows, leaving (288 - 216) /
    // 2 = 36 rows above. The anamorphic DVD case lands on the same filter because 720 * 64 / (576
    // * 45) = 16/9. Portrait 1080x1920 on NTSC keeps (9/16)/(4/3) of the width: 352 * 27/64 =
    // 148.5, giving 148 columns and (352 - 148) / 2 = 102 to the left.
    const Case cases[] = {
        {"16:9 on a PAL VideoCD", {640, 360, 1, 1}, kVcdPal, kFourThree, "scale=352:216,pad=352:288:0:36,setdar=4/3"},
        {"16:9 on an NTSC VideoCD",
         {640, 360, 1, 1},
         kVcdNtsc,
         kFourThree,
         "scale=352:180,pad=352:240:0:30,setdar=4/3"},
        {"4:3 fills a VideoCD", {640, 480, 1, 1}, kVcdPal, kFourThree, "scale=352:288,setdar=4/3"},
        {"an unknown sample shape is square", {320, 240, 0, 0}, kVcdPal, kFourThree, "scale=352:288,setdar=4/3"},
        {"anamorphic 16:9 DVD picture",
         {720, 576, 64, 45},
         kVcdPal,
         kFourThree,
         "scale=352:216,pad=352:288:0:36,setdar=4/3"},
        {"anamorphic 4:3 DVD picture", {720, 576, 16, 15}, kVcdNtsc, kFourThree, "scale=352:240,setdar=4/3"},
        {"NTSC DV, 4:3 in narrow samples", {720, 480, 8, 9}, kVcdNtsc, kFourThree, "scale=352:240,setdar=4/3"},
        {"2.35:1 on a VideoCD", {1920, 816, 1, 1}, kVcdPal, kFourThree, "scale=352:164,pad=352:288:0:62,setdar=4/3"},
        {"portrait phone video on a VideoCD",
         {1080, 1920, 1, 1},
         kVcdNtsc,
         kFourThree,
         "scale=148:240,pad=352:240:102:0,setdar=4/3"},
        {"16:9 is flagged on an SVCD", {640, 360, 1, 1}, kSvcdPal, kBoth, "scale=480:576,setdar=16/9"},
        {"anamorphic 16:9 on an NTSC SVCD", {720, 576, 64, 45}, kSvcdNtsc, kBoth, "scale=480:480,setdar=16/9"},
        {"4:3 is flagged 4:3 on an SVCD", {640, 480, 1, 1}, kSvcdPal, kBoth, "scale=480:576,setdar=4/3"},
        {"2.35:1 in 16:9", {1920, 816, 1, 1}, kSvcdPal, kBoth, "scale=480:436,pad=480:576:0:70,setdar=16/9"},
        {"3:2 is nearer 4:3", {720, 480, 1, 1}, kSvcdNtsc, kBoth, "scale=480:426,pad=480:480:0:26,setdar=4/3"},
        {"16:10 is nearer 16:9", {1280, 800, 1, 1}, kSvcdPal, kBoth, "scale=432:576,pad=480:576:24:0,setdar=16/9"},
        {"portrait on an SVCD: 4:3, an even offset",
         {1080, 1920, 1, 1},
         kSvcdPal,
         kBoth,
         "scale=202:576,pad=480:576:138:0,setdar=4/3"},
        {"4:3 on a 16:9 flag", {640, 480, 1, 1}, {720, 576}, kWide, "scale=540:576,pad=720:576:90:0,setdar=16/9"},
        {"a sliver keeps two rows", {4000, 10, 1, 1}, kVcdPal, kFourThree, "scale=352:2,pad=352:288:0:142,setdar=4/3"},
    };
    for (const Case& c : cases) {
        // The fit is computed once and checked four ways: its filter text, evenness, and that the
        // scaled picture plus its offset stays inside the target.
        const PictureFit fit = FitPicture(c.source, c.target, c.aspects);
        EXPECT_EQ(PictureFilter(fit), c.filter) << c.what;
        // Each remainder is 0 or 1 for these non-negative values, so a sum of 0 means all four are
        // even. The 3:2 case would centre at (480 - 426) / 2 = 27 rows, so its expected offset is
        // 26. The sliver's height of 288 * (4/3)/400 ≈ 0.96 still keeps 2 rows, with 143 made 142.
        EXPECT_EQ(fit.width % 2 + fit.height % 2 + fit.x % 2 + fit.y % 2, 0) << c.what;
        // Checks that padding starts after the scaled picture rather than overlapping the frame
        // edge.
        EXPECT_LE(fit.x + fit.width, c.target.width) << c.what;
        EXPECT_LE(fit.y + fit.height, c.target.height) << c.what;
    }
}

TEST(KeptPictureSize, SquareElementsWhereTheCodecCannotFlagTheSource)
{
    struct Case
    {
        const char* what;
        SourceShape source;
        bool mpeg1;
        // The expected kept size, with square elements wherever the source's sample shape is not
        // kept as a flag.
        PictureSize size;
    };
    // Widths follow the sample aspect when the shape is not kept as a flag: 720 * 8/9 = 640, 720 *
    // 16/15 = 768, and 720 * 1.88 = 1353.6, made even as 1354. The odd height 241 becomes 240.
    const Case cases[] = {
        {"square 2.35:1", {1920, 816, 1, 1}, false, {1920, 816}},
        {"an odd height is made even", {320, 241, 0, 0}, true, {320, 240}},
        {"16:9 PAL elements: both codecs flag them", {720, 576, 64, 45}, true, {720, 576}},
        {"16:9 PAL elements in MPEG-2", {720, 576, 64, 45}, false, {720, 576}},
        {"16:9 NTSC elements in MPEG-1", {720, 480, 32, 27}, true, {720, 480}},
        {"4:3 PAL elements in MPEG-2", {720, 576, 16, 15}, false, {720, 576}},
        {"4:3 PAL elements, 2.4 % off MPEG-1's nearest", {720, 576, 16, 15}, true, {768, 576}},
        {"4:3 NTSC elements in MPEG-1", {720, 480, 8, 9}, true, {640, 480}},
        {"anamorphic 2.35:1, no MPEG-2 flag", {720, 576, 188, 100}, false, {1354, 576}},
        {"too wide for the codec: both sides scaled", {3840, 2160, 4, 3}, false, {4094, 1728}},
    };
    for (const Case& c : cases) {
        // 4094 bounds the width. In the last case, 3840 * 4/3 = 5120 exceeds it, so the width
        // becomes 4094 and the height 2160 * 4094 / 5120 ≈ 1727.1, made even as 1728.
        const PictureSize size = KeptPictureSize(c.source, c.mpeg1, 4094);
        EXPECT_EQ(size.width, c.size.width) << c.what;
        EXPECT_EQ(size.height, c.size.height) << c.what;
    }
}

// Whether `args` hold `part` as consecutive arguments.
bool Holds(const std::vector<std::string>& args, const std::vector<std::string>& part)
{
    // std::search looks for the whole run in order and side by side, not for scattered members. An
    // empty part matches any non-empty list.
    return std::search(args.begin(), args.end(), part.begin(), part.end()) != args.end();
}

// Used only to print the whole argument list in failure messages. Each argument is followed by a
// space, including the last.
std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const auto& arg : args) {
        text += arg + ' ';
    }
    return text;
}

TEST(FfmpegArguments, DiscsGetTheirPictureShapeOtherModesKeepTheSource)
{
    const SourcePictures wide{true, 640, 360, 25, 1, 1, 1};
    const SourcePictures film{true, 720, 576, 24000, 1001, 64, 45};
    const EncodeTrack vcd{"/in/a.mkv", 1150, 224, 20, 3.6e6, wide};
    // Mode 0 is expected to carry the VideoCD filter from the FitPicture test together with a
    // matching -aspect flag.
    auto args = FfmpegArguments(0, false, vcd, "/out/a.mpg");
    EXPECT_TRUE(Holds(args, {"-vf", "scale=352:216,pad=352:288:0:36,setdar=4/3", "-aspect", "4:3"})) << Joined(args);
    const EncodeTrack svcd{"/in/b.mkv", 2000, 224, 20, 6e6, film};
    args = FfmpegArguments(1, false, svcd, "/out/b.mpg");
    // The 64:45 film source on mode 1 fills the 480x480 frame and is flagged 16:9, the same as the
    // anamorphic NTSC SVCD case above.
    EXPECT_TRUE(Holds(args, {"-vf", "scale=480:480,setdar=16/9", "-aspect", "16:9"})) << Joined(args);
    // Modes 2 to 4 get no filter at all. The source's own 720x576 is passed through -s.
    for (const int keepsSize : {2, 3, 4}) {
        args = FfmpegArguments(keepsSize, false, svcd, "/out/b.mpg");
        EXPECT_EQ(std::count(args.begin(), args.end(), "-vf"), 0) << Joined(args);
        EXPECT_TRUE(Holds(args, {"-s", "720x576"})) << Joined(args);
    }
}

TEST(FfmpegArguments, ASourceWithoutSoundGetsSilenceAtThePlannedRate)
{
    // Only the first five fields are given. Sound is then switched off by hand, so only the silent
    // path is exercised.
    SourcePictures mute{true, 640, 480, 25, 1};
    mute.hasAudio = false;
    // The silence comes in as a second input. Video is mapped from the first input, optionally,
    // and audio from the generator. -shortest stops the output with the video, since the generator
    // never ends.
    const std::vector<std::string> silence{
        "-f",   "lavfi", "-i",       "anullsrc=channel_layout=stereo:sample_rate=44100", "-map", "0:v:0?",
        "-map", "1:a:0", "-shortest"};
    auto args = FfmpegArguments(0, false, {"/in/a.mkv", 1150, 224, 20, 3.6e6, mute}, "/out/a.mpg");
    // The source path is expected with a file: prefix in front of it.
    EXPECT_TRUE(Holds(args, {"-i", "file:/in/a.mkv"}));
    EXPECT_TRUE(Holds(args, silence)) << Joined(args);
    args = FfmpegArguments(1, false, {"/in/a.mkv", 2000, 192, 20, 6e6, mute}, "/out/a.mpg");
    EXPECT_TRUE(Holds(args, silence)) << Joined(args);
    // The plan's 192 kbps audio rate reaches -b:a even though the sound is generated silence.
    EXPECT_TRUE(Holds(args, {"-c:a", "mp2", "-ac", "2", "-ar", "44100", "-b:a", "192k"})) << Joined(args);

    // No audio planned: none made. A source with sound keeps its own.
    args = FfmpegArguments(4, false, {"/in/a.mkv", 2000, 0, 20, 6e6, mute}, "/out/a.mpg");
    // An audio rate of 0 in the track means no generator input appears at all.
    EXPECT_EQ(std::count(args.begin(), args.end(), "lavfi"), 0) << Joined(args);
    // Pins -an to fourth from the end, not just anywhere in the list.
    EXPECT_EQ(args.end()[-4], "-an") << Joined(args);
    mute.hasAudio = true;
    args = FfmpegArguments(0, false, {"/in/a.mkv", 1150, 224, 20, 3.6e6, mute}, "/out/a.mpg");
    // With sound, the source's own first audio stream is mapped, optionally, and subtitles are
    // dropped.
    EXPECT_TRUE(Holds(args, {"-map", "0:v:0?", "-map", "0:a:0?", "-sn"})) << Joined(args);
    // No -shortest is expected here, since no second input needs stopping.
    EXPECT_EQ(std::count(args.begin(), args.end(), "-shortest"), 0) << Joined(args);
}

// MPEG-2 holds its rate on heavy noise only with the nonlinear quantizer (and a full-size picture
// only with a flat inter matrix besides); MPEG-1 has none.
TEST(FfmpegArguments, Mpeg2UsesTheNonlinearQuantizer)
{
    const SourcePictures pal{true, 720, 576, 25, 1};
    for (const int mode : {0, 1, 2, 3, 4}) {
        const auto args = FfmpegArguments(mode, false, {"/in/a.mkv", 2500, 224, 20, 7e6, pal}, "/out/a.mpg");
        // Modes 1, 2 and 4 are the ones expected to be MPEG-2 here. Modes 0 and 3 must lack the
        // quantizer flags.
        const bool mpeg2 = mode == 1 || mode == 2 || mode == 4;
        EXPECT_EQ(Holds(args, {"-non_linear_quant", "1", "-qmax", "28"}), mpeg2) << mode << ": " << Joined(args);
        // The full-size modes flatten the inter matrix too; the SVCD's smaller picture holds without.
        EXPECT_EQ(Holds(args, {"-qmax", "28", "-inter_matrix"}), mode == 2 || mode == 4)
            << mode << ": " << Joined(args);
    }
}

TEST(SystemOfMostTime, TheSystemOfMostPlayingTimePalOnATie)
{
    const SourcePictures pal{true, 720, 576, 25, 1};
    const SourcePictures field{true, 720, 576, 50, 1};
    const SourcePictures ntsc{true, 720, 480, 30000, 1001};
    const SourcePictures film{true, 1920, 1080, 24000, 1001};
    const SourcePictures unknown{true, 640, 480, 0, 0};
    struct Case
    {
        const char* what;
        std::vector<SourcePictures> pictures;
        std::vector<double> seconds;
        TvSystem system;
    };
    // The playing time per system is summed. In the first case, NTSC has 150 seconds against PAL's
    // 60 + 80 = 140. Film at 24000/1001 counts as NTSC, so 100 beats 99.5. Equal totals, and an
    // empty list, give PAL.
    const Case cases[] = {
        {"one long NTSC file over two PAL ones", {pal, ntsc, field}, {60, 150, 80}, TvSystem::Ntsc},
        {"film counts as NTSC", {film, pal}, {100, 99.5}, TvSystem::Ntsc},
        {"a tie goes to PAL", {ntsc, pal}, {100, 100}, TvSystem::Pal},
        {"an unknown rate counts as PAL", {unknown, film}, {120, 100}, TvSystem::Pal},
        {"no file", {}, {}, TvSystem::Pal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemOfMostTime(c.pictures, c.seconds), c.system) << c.what;
    }
}

TEST(FfmpegArguments, ADiscEncodesEveryFileInItsSystem)
{
    const SourcePictures pal{true, 640, 360, 25, 1, 1, 1};
    const SourcePictures film{true, 640, 360, 24000, 1001, 1, 1};
    struct Case
    {
        const char* what;
        int mode;
        SourcePictures source;
        std::optional<TvSystem> system;
        std::vector<std::string> expected;
        // This trailing bool is checked further down as exactly one occurrence of 24000/1001 in
        // the arguments.
        bool filmRate; ///< whether -r 24000/1001 follows the target
    };
    const Case cases[] = {
        {"PAL on an NTSC VideoCD", 0, pal, TvSystem::Ntsc, {"-target", "ntsc-vcd"}, false},
        {"PAL on an NTSC VideoCD: the NTSC picture",
         0,
         pal,
         TvSystem::Ntsc,
         {"-vf", "scale=352:180,pad=352:240:0:30,setdar=4/3"},
         false},
        {"film on a PAL VideoCD", 0, film, TvSystem::Pal, {"-target", "pal-vcd"}, false},
        {"film on an NTSC VideoCD keeps its rate",
         0,
         film,
         TvSystem::Ntsc,
         {"-target", "ntsc-vcd", "-r", "24000/1001"},
         true},
        {"film on its own, on a disk", 0, film, std::nullopt, {"-target", "ntsc-vcd", "-r", "24000/1001"}, true},
        {"film on an NTSC SVCD at 29.97", 1, film, TvSystem::Ntsc, {"-target", "ntsc-svcd"}, false},
        {"PAL on an NTSC SVCD", 1, pal, TvSystem::Ntsc, {"-vf", "scale=480:480,setdar=16/9"}, false},
        {"film on a PAL SVCD", 1, film, TvSystem::Pal, {"-target", "pal-svcd"}, false},
        {"a disk's mode keeps the source's rate", 4, film, TvSystem::Pal, {"-r", "24000/1001", "-s", "640x360"}, true},
    };
    for (const Case& c : cases) {
        EncodeTrack track{"/in/a.mkv", 2000, 224, 20, 6e6, c.source};
        // A nullopt system means the track is on its own. The film case then expects the NTSC
        // VideoCD target with the film rate kept.
        track.system = c.system;
        const auto args = FfmpegArguments(c.mode, false, track, "/out/a.mpg");
        EXPECT_TRUE(Holds(args, c.expected)) << c.what << ": " << Joined(args);
        // Requires exactly one occurrence when filmRate is set and none otherwise, so a repeated
        // -r would fail the check.
        EXPECT_EQ(std::count(args.begin(), args.end(), "24000/1001") == 1, c.filmRate)
            << c.what << ": " << Joined(args);
    }
}

TEST(FfmpegArguments, DvdTitlesTakeTheStandardsPictureRateAndSound)
{
    SourcePictures mute{true, 640, 480, 25, 1};
    mute.hasAudio = false;
    struct Case
    {
        const char* what;
        SourcePictures source;
        std::vector<std::vector<std::string>> holds;
        bool telecine;
        std::optional<TvSystem> system = std::nullopt; ///< the set's, when it is not the source's own
    };
    // In the scope film case, 1920x800 is 2.4:1, so the picture keeps (16/9)/2.4 of 480 rows ≈
    // 355.6, giving 356. That leaves (480 - 356) / 2 = 62 rows above, and telecine runs after the
    // pad.
    const std::vector<Case> cases{
        {"PAL 4:3 with sound",
         {true, 640, 480, 25, 1, 1, 1},
         {{"-target", "pal-dvd"},
          {"-vf", "scale=720:576,setdar=4/3", "-aspect", "4:3"},
          {"-bf", "2", "-trellis", "1", "-non_linear_quant", "1", "-qmax", "28", "-inter_matrix"},
          {"-af", "aresample=async=1", "-c:a", "ac3", "-ac", "2", "-ar", "48000", "-b:a", "224k", "-f", "dvd"}},
         false},
        {"NTSC 16:9 at 29.97",
         {true, 1280, 720, 30000, 1001, 1, 1},
         {{"-target", "ntsc-dvd"}, {"-vf", "scale=720:480,setdar=16/9", "-aspect", "16:9"}},
         false},
        {"anamorphic PAL", {true, 720, 576, 25, 1, 64, 45}, {{"-vf", "scale=720:576,setdar=16/9"}}, false},
        {"scope film at 23.976, telecined after scaling",
         {true, 1920, 800, 24000, 1001, 1, 1},
         {{"-target", "ntsc-dvd"},
          {"-vf", "fps=24000/1001,scale=720:356,pad=720:480:0:62,setdar=16/9,telecine=first_field=top:pattern=23",
           "-flags:v", "+ilme+ildct", "-top", "1", "-aspect", "16:9"}},
         true},
        {"film at 24", {true, 1280, 720, 24, 1, 1, 1}, {{"-target", "ntsc-dvd"}}, true},
        {"PAL film at 25 is not telecined", {true, 1280, 720, 25, 1, 1, 1}, {{"-target", "pal-dvd"}}, false},
        {"without sound: silence at 48 kHz",
         mute,
         {{"-f", "lavfi", "-i", "anullsrc=channel_layout=stereo:sample_rate=48000", "-map", "0:v:0?", "-map", "1:a:0",
           "-shortest"}},
         false},
        {"PAL on an NTSC disc",
         {true, 720, 576, 25, 1, 64, 45},
         {{"-target", "ntsc-dvd"}, {"-vf", "scale=720:480,setdar=16/9"}},
         false,
         TvSystem::Ntsc},
        {"film on a PAL disc is not telecined",
         {true, 1280, 720, 24000, 1001, 1, 1},
         {{"-target", "pal-dvd"}, {"-vf", "scale=720:576,setdar=16/9"}},
         false,
         TvSystem::Pal},
    };
    for (const Case& c : cases) {
        EncodeTrack track{"/in/a.mkv", 5000, 224, 20, 13e6, c.source};
        track.system = c.system;
        // DVD titles take their own argument builder. It has no mode number, only the track and
        // its set's system.
        const auto args = DvdFfmpegArguments(false, track, "/out/a.mpg");
        for (const auto& part : c.holds) {
            EXPECT_TRUE(Holds(args, part)) << c.what << ": " << Joined(args);
        }
        // The interlace flags appear exactly once, and only for sources expected to be telecined.
        EXPECT_EQ(std::count(args.begin(), args.end(), "+ilme+ildct"), c.telecine ? 1 : 0) << c.what;
        // The -aspect 16:9 flag must be present exactly when DvdPictureFit, with the set's system
        // or else the source's own, picks a 16:9 aspect.
        EXPECT_EQ(DvdPictureFit(c.source, c.system.value_or(SystemOf(c.source))).aspect.num == 16,
                  Holds(args, {"-aspect", "16:9"}))
            << c.what;
    }
}

TEST(FfmpegArguments, DvdVideoStaysWithinItsPlanAndTheStandardsRates)
{
    const SourcePictures pal{true, 720, 576, 25, 1, 16, 15};
    // Builds a track whose planned bytes match the rate. At 1500 kbps of 1000 bits with 224 of
    // audio, that is (187500 + 28000) * 600 = 129,300,000 bytes before the mux factor.
    const auto bits = [&pal](std::int32_t kbps, double audio, bool kilo1024) {
        const double seconds = 600;
        const double planned = (kbps * (kilo1024 ? 1024.0 : 1000.0) / 8 + audio * 1000 / 8) * seconds * kDvdMuxFactor;
        return DvdAimedVideoBits(kilo1024, {"/in/a.mkv", kbps, audio, seconds, planned, pal});
    };
    // At the planned rate the file stays below its plan with what the format adds.
    for (const std::int32_t kbps : {1500, 4884, 8000}) {
        for (const bool kilo1024 : {false, true}) {
            const std::int64_t aimed = bits(kbps, 224, kilo1024);
            const double planned = (kbps * (kilo1024 ? 1024.0 : 1000.0) + 224000) / 8 * 600 * kDvdMuxFactor;
            // Models the file an encode at the aimed rate makes. The stream bytes are scaled by
            // the format's rate factor, with per-second and per-file overhead added.
            const double made = kDvdFormat.rateFactor * (static_cast<double>(aimed) + 224000) / 8 * 600 +
                                kDvdSecondBytes * 600 + kDvdFormat.fileBytes;
            // The made file must stay under the plan less its safety share, yet come within two
            // hard-end margins of that bound so room is not wasted.
            EXPECT_LE(made, planned * (1 - kSafetyShare)) << kbps;
            EXPECT_GE(made, planned * (1 - kSafetyShare) - 2 * kHardEndBytes) << kbps;
        }
    }
    // Above the standard: 9800 kbps of video, 10080 for the whole stream.
    struct Cap
    {
        std::int32_t kbps;
        double audio;
        std::int64_t most;
    };
    // The video bound falls as audio rises. With 448 kbps of audio, the most is 9,800,000 -
    // 448,000 + 119,000 = 9,471,000 bits. With 224, it is 9,695,000.
    for (const Cap& c : {Cap{12000, 0, 9'800'000}, Cap{12000, 448, 9'800'000 - 448'000 + 119'000},
                         Cap{9900, 224, 9'800'000 - 224'000 + 119'000}}) {
        const std::int64_t aimed = bits(c.kbps, c.audio, false);
        EXPECT_LE(aimed, c.most) << c.kbps << "+" << c.audio;
        EXPECT_LE(aimed, 9'800'000);
        // Checks that the whole stream, video and audio scaled by the rate factor plus eight bits
        // per second of overhead byte, keeps within 10,080,000.
        EXPECT_LE(kDvdFormat.rateFactor * (static_cast<double>(aimed) + c.audio * 1000) + 8 * kDvdSecondBytes,
                  10'080'000.0)
            << c.kbps << "+" << c.audio;
        // Each plan here asks for more than the standard allows, so the aimed rate equals the cap
        // for that audio rate exactly.
        EXPECT_EQ(aimed, DvdVideoCapBits(c.audio)) << c.kbps << "+" << c.audio;
    }
}

} // namespace
} // namespace corvane::disc
