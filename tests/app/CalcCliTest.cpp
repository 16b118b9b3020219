// mpeg-corvane-cli calc, run as a process the way scripts run it.
#include "CliProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using corvane::testing::ProcessResult;
using corvane::testing::RunCli;

// Runs the command as a separate process and parses its standard output, so output that is not
// JSON fails the test.
nlohmann::json Calc(const std::string& arguments)
{
    const ProcessResult run = RunCli("calc --json " + arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return nlohmann::json::parse(run.out);
}

TEST(CalcCli, OneHourOnAVideoCdAsJson)
{
    // Compared key by key, so Tracks, display and Summary are left to the checks below.
    // AudioSizeMB is 224000 bit/s × 3600 s / 8 / 1048576 = 96.13037109375.
    const auto expected = nlohmann::json::parse(R"({
        "MediaSize":702.0,"AllAudioBitrate":224.0,"Format":0,"Unit":0,"Mode":0,"UserMuxRatio":1.0,
        "Page":0,"LastTrackIndex":69,"UsedTracks":1,"TotalSeconds":3600.0,"AudioSizeMB":96.13037109375,
        "VideoSizeKB":700048.8125,"AvailableKB":810275.0399999999,"FixedKB":0.0,"RemainingKB":810275.0399999999})");
    const auto plan = Calc("3600");
    for (const auto& [key, value] : expected.items()) {
        EXPECT_EQ(plan.at(key), value) << key;
    }
    // All 70 track slots are reported; unused ones carry zero length, size and video rate.
    ASSERT_EQ(plan.at("Tracks").size(), 70u);
    EXPECT_EQ(plan["Tracks"][0], nlohmann::json::parse(R"({"VideoFixed":0.0,"VideoBitrate":1593,"AudioOwn":0,
        "AudioBitrate":224.0,"Length":3600.0,"SizeMB":791.3856811523438})"));
    EXPECT_EQ(plan["Tracks"][69], nlohmann::json::parse(R"({"VideoFixed":0.0,"VideoBitrate":0,"AudioOwn":0,
        "AudioBitrate":224.0,"Length":0.0,"SizeMB":0.0})"));
    // A float field reads back as the very same float.
    EXPECT_EQ(static_cast<float>(plan["Tracks"][0]["SizeMB"].get<double>()), 791.3856811523438f);

    const auto& display = plan.at("display");
    // The rows are spliced in from the plan itself, so this compares every other display field,
    // and the rows are checked one by one below.
    EXPECT_EQ(display, nlohmann::json::parse(R"({"MSize":"702","LblAllABit":"224","UsedLabel":"1",
        "SumtimeLabel":"3600","LblTime":"1:0:0","AudioVolLabel":"96.1MB","VideoVolLabel":"683.6MB",
        "VideoAudioVolLabel":"791.4MB","rows":)" +
                                             display.at("rows").dump() + "}"));
    // The display shows ten rows, labelled with two digits from "01".
    ASSERT_EQ(display.at("rows").size(), 10u);
    EXPECT_EQ(display["rows"][0], nlohmann::json::parse(R"({"TrackNoLabel":"01","VideoCHK":0,"VideoBit":"1593",
        "AudioCHK":0,"AudioBit":"224","LengthS":"3600","InfoLabel":"791.4MB"})"));
    EXPECT_EQ(display["rows"][9]["TrackNoLabel"], "10");
}

TEST(CalcCli, TableShowsTheFiguresAsTheWindowDoes)
{
    const ProcessResult run = RunCli("calc 3600");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("1593"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("791.4MB"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1:0:0"), std::string::npos) << run.out;
}

TEST(CalcCli, OptionsAndTrackForms)
{
    const auto hdd = Calc("--target hdd --kb 1024 --mode svcd 3600");
    // --kb 1024 makes the room 702 × 1024 = 718848 KB for the default 702 MB.
    EXPECT_EQ(hdd["AvailableKB"], 718848.0);
    EXPECT_EQ(hdd["Tracks"][0]["VideoBitrate"], 1351);
    EXPECT_NEAR(hdd["Tracks"][0]["SizeMB"].get<double>(), 702.175, 0.0005);

    // A fixed rate is typed after its length, so it stands.
    const auto fixed = Calc("600 1200@2000 900");
    EXPECT_EQ(fixed["Tracks"][1]["VideoFixed"], 1.0);
    EXPECT_EQ(fixed["Tracks"][1]["VideoBitrate"], 2000);
    EXPECT_EQ(fixed["Tracks"][0]["VideoBitrate"], 2358);
    EXPECT_EQ(fixed["Tracks"][2]["VideoBitrate"], 2358);
    EXPECT_EQ(fixed["display"]["rows"][1]["VideoBit"], "2000");

    // 3600:128 gives track 1 its own audio rate; the others take --audio 192.
    const auto user = Calc("--mode user --mux 1.5 --audio 192 --media-size 4482.5 3600:128 1800 0 12");
    EXPECT_EQ(user["Mode"], 2);
    EXPECT_EQ(user["UserMuxRatio"], 1.5);
    EXPECT_EQ(user["MediaSize"], 4482.5);
    EXPECT_EQ(user["AllAudioBitrate"], 192.0);
    EXPECT_EQ(user["Tracks"][0]["AudioOwn"], 1);
    EXPECT_EQ(user["Tracks"][0]["AudioBitrate"], 128.0);
    EXPECT_EQ(user["Tracks"][1]["AudioBitrate"], 192.0);
    EXPECT_EQ(user["UsedTracks"], 4); // the gap counts

    std::string many;
    for (int i = 0; i < 70; ++i) {
        many += " " + std::to_string(60 + i);
    }
    // Seventy lengths, 60 through 129, fill every slot. The page stays at 0, and free tracks of 65
    // s and 125 s get the same rate.
    const auto full = Calc(many);
    EXPECT_EQ(full["UsedTracks"], 70);
    EXPECT_EQ(full["Tracks"][69]["Length"], 129.0);
    EXPECT_EQ(full["Page"], 0);
    EXPECT_EQ(full["display"]["rows"][0]["TrackNoLabel"], "01");
    EXPECT_EQ(full["Tracks"][5]["VideoBitrate"], full["Tracks"][65]["VideoBitrate"]);
}

TEST(CalcCli, MediaPresetsInWholeMegabytes)
{
    struct Case
    {
        const char* preset;
        double megabytes;
        int format;
    };
    for (const Case c :
         {Case{"cd74", 650, 0}, Case{"cd80", 702, 0}, Case{"cd90", 790, 0}, Case{"cd99", 870, 0}, Case{"dvd5", 4482, 1},
          Case{"dvd9", 8147, 1}, Case{"bd25", 23866, 1}, Case{"bd50", 47732, 1}}) {
        // Each preset sets the size in whole megabytes and the format: 0 for the CD presets and 1
        // for DVD and BD.
        const auto plan = Calc(std::string("--media ") + c.preset + " 3600");
        EXPECT_EQ(plan["MediaSize"], c.megabytes) << c.preset;
        EXPECT_EQ(plan["Format"], c.format) << c.preset;
    }
    EXPECT_EQ(Calc("--target vcd --media dvd5 3600")["Format"], 0) << "a target given wins";
    const ProcessResult help = RunCli("calc --help");
    EXPECT_NE(help.out.find("dvd9   8147"), std::string::npos) << help.out;
}

TEST(CalcCli, SummaryAndCheck)
{
    // Existing keys stay as they were; the summary comes last.
    const auto ordered = nlohmann::ordered_json::parse(RunCli("calc --json 3600").out);
    EXPECT_EQ(ordered.begin().key(), "MediaSize");
    EXPECT_EQ((--ordered.end()).key(), "Summary");
    const auto plan = Calc("3600");
    const auto& summary = plan.at("Summary");
    EXPECT_EQ(summary["VideoBitrate"], 1593);
    EXPECT_EQ(summary["Fits"], true);
    // DiscSectors is 702 × 512 = 359424; the authored image of 357744 sectors fits within it.
    EXPECT_EQ(summary["ImageSectors"], 357744);
    EXPECT_EQ(summary["DiscSectors"], 359424);
    EXPECT_EQ(summary["ImageFits"], true);
    // A disk target has no authored image, so no image figures appear.
    EXPECT_FALSE(Calc("--target hdd 3600")["Summary"].contains("ImageSectors"));

    struct Case
    {
        const char* arguments;
        int exitCode;
    };
    // --check exits 0 when the plan fits and 3 when it does not; without --check, a plan that does
    // not fit still exits 0. A missing file for plan --check exits 1.
    for (const Case c : {Case{"calc --check 3600", 0}, Case{"calc --check --media-size 100 3600", 3},
                         Case{"calc --check --target hdd --media-size 100 600@2000", 3},
                         Case{"calc --media-size 100 3600", 0}, Case{"plan --check /no/such.dat", 1}}) {
        EXPECT_EQ(RunCli(c.arguments).exitCode, c.exitCode) << c.arguments;
    }
    // 20 tracks of 12 s on 40 MB: the classic room holds them, the authored image does not, and that
    // is the answer.
    const ProcessResult twenty =
        RunCli("calc --check --media-size 40 12 12 12 12 12 12 12 12 12 12 12 12 12 12 12 12 12 12 12 12");
    // The image test alone decides the exit code: stdout reports no fit and stderr names the
    // image's need.
    EXPECT_EQ(twenty.exitCode, 3);
    EXPECT_NE(twenty.out.find("Fits                no"), std::string::npos) << twenty.out;
    EXPECT_NE(twenty.out.find("does not fit"), std::string::npos) << twenty.out;
    EXPECT_NE(twenty.err.find("warning: the authored VideoCD image needs"), std::string::npos) << twenty.err;
}

// The edges of "does it fit?". A plan of fixed rates fits when its stream exceeds the room by no more
// than the 32-bit storing of its sizes (half a step of their last digit, 0.0000305 MB near 557 MB); the
// authored image fits when it takes at most as many sectors as the disc has.
TEST(CalcCli, FitsUpToTheLastSectorAndTheStoringOfTheSizes)
{
    struct Case
    {
        const char* arguments;
        bool fits;
        const char* why;
    };
    const Case stream[] = {
        {"--media-size 557.07 670:224@6476", true, "over by 0.0000073 MB, within the storing"},
        {"--media-size 559.98 670:224@6511", false, "over by 0.0000415 MB, beyond the storing"},
    };
    for (const Case& c : stream) {
        // FreeMB is negative in both cases, yet the first fits because its excess is within the
        // 32-bit storing of the sizes.
        const auto summary = Calc(std::string("--target hdd --kb 1024 --mode mpeg2 ") + c.arguments).at("Summary");
        EXPECT_EQ(summary.at("Fits"), c.fits) << c.arguments << ": " << c.why;
        EXPECT_LT(summary.at("FreeMB").get<double>(), 0) << c.arguments;
    }
    struct ImageCase
    {
        const char* arguments;
        int imageSectors;
        bool fits;
    };
    for (const ImageCase c :
         {ImageCase{"--media-size 12 60.01@1445", 6144, true}, ImageCase{"--media-size 12 60.02@1445", 6145, false}}) {
        const auto summary = Calc(c.arguments).at("Summary");
        EXPECT_EQ(summary.at("ImageSectors"), c.imageSectors) << c.arguments;
        // 12 MB is 12 × 512 = 6144 sectors, so 6144 image sectors fit and 6145 do not.
        EXPECT_EQ(summary.at("DiscSectors"), 12 * 512) << c.arguments;
        EXPECT_EQ(summary.at("ImageFits"), c.fits) << c.arguments;
    }
}

TEST(CalcCli, BadArgumentsExitTwoAndComputeNothing)
{
    std::string tooMany;
    // 71 tracks, one more than the 70 slots.
    for (int i = 0; i < 71; ++i) {
        tooMany += " 60";
    }
    struct Case
    {
        std::string arguments;
        std::string named; // what the message must name
    };
    const Case cases[] = {
        {"--media-size 12a 60", "--media-size"},
        {"--media-size 10000000 60", "--media-size"},
        {"--media-size 1.234 60", "--media-size"},
        {"--media-size -5 60", "--media-size"},
        {"--media-size", "--media-size"},
        {"--audio 1001 60", "--audio"},
        {"--mux 0.5 60", "--mux"},
        {"--mux x 60", "--mux"},
        {"--mode dvd 60", "--mode"},
        {"--target cd 60", "--target"},
        {"--kb 512 60", "--kb"},
        {"--system secam 60", "--system"},
        {"--system", "--system"},
        {"--frobnicate 60", "--frobnicate"},
        {"60 3600:12.5", "track 2"},
        {"3600:1000", "track 1"},
        {"3600@1.5", "track 1"},
        {"3600@1000000", "track 1"},
        {"100000", "track 1"},
        {"12a", "track 1"},
        {"''", "track 1"},
        {tooMany, "70 tracks"},
        {"--media dvd10 60", "--media"},
        {"--media dvd5 --media-size 4000 60", "--media"},
        {"--title x 60", "--title"},
    };
    for (const auto& c : cases) {
        // A space is added only before arguments that are present.
        const ProcessResult run = RunCli("calc" + (c.arguments.empty() ? "" : " " + c.arguments));
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.arguments << ": " << run.err;
        // Every refusal is a single stderr line, and stdout stays empty.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.arguments << ": " << run.err;
    }
}

} // namespace
