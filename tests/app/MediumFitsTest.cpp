// "Fits" as the answer for the medium as it will be used, the script fit writes only for a plan that
// fits, --target svcd, and names that reach the terminal escaped; every command run in this process.
#include "TemporaryFolder.h"
#include "WavFile.h"
#include "app/CalcCommand.h"
#include "app/CheckCommand.h"
#include "app/FitCommand.h"
#include "app/TerminalText.h"
#include "disc/MediaPresets.h"
#include "disc/PlanSummary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace {

using namespace corvane;
using namespace corvane::testing;

struct Outcome
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

Outcome Calc(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = cli::RunCalcCommand(args, out, err);
    return {exitCode, out.str(), err.str()};
}

Outcome Fit(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = cli::RunFitCommand(args, out, err);
    return {exitCode, out.str(), err.str()};
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

std::vector<std::string> Repeated(std::vector<std::string> args, const std::string& track, int times)
{
    args.insert(args.end(), static_cast<std::size_t>(times), track);
    return args;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string LineStarting(const std::string& text, const std::string& start)
{
    const auto at = text.find("\n" + start);
    if (at == std::string::npos) {
        return "(none)";
    }
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// On a disc the predicted image answers, whatever the classic room says; on a hard disk the room. The
// table never says "Fits yes" above an image that does not fit, and --check follows the same answer.
TEST(MediumFits, TheImageAnswersForADiscAndTheRoomForADisk)
{
    struct Case
    {
        std::vector<std::string> args;
        bool fits;
        std::optional<bool> imageFits; // none: no image for a hard disk
        std::string fitsLine;
    };
    const std::vector<Case> cases{
        // One track fixed at 1600 kbps: 3.1 MB over the classic room, 99.91 % of the disc.
        {{"3600@1600"},
         true,
         true,
         "Fits                yes (the authored image below fits; the classic room above is over)"},
        // Twenty tracks of 12 s: the room holds them, the image takes 20 × (900 + 225) + 450 of 20480 sectors.
        {Repeated({"--media-size", "40"}, "12", 20), false, false,
         "Fits                no (the authored image below does not fit)"},
        // Fifteen tracks on a 702 MB disc: the room within the rounding of the rate, the image 100.12 %.
        {Repeated({}, "293", 15), false, false, "Fits                no (the authored image below does not fit)"},
        {{"3600"}, true, true, "Fits                yes (over by no more than the rounding of the common rate)"},
        {{"--media-size", "1", "3600"}, false, false, "Fits                no"},
        {{"--target", "hdd", "--media-size", "100", "600@2000"}, false, std::nullopt, "Fits                no"},
        {{"--target", "hdd", "--media-size", "100", "600"}, true, std::nullopt, "Fits                yes"},
    };
    for (const Case& c : cases) {
        const std::string named = ::testing::PrintToString(c.args);
        auto json = c.args;
        json.insert(json.begin(), "--json");
        const auto summary = nlohmann::json::parse(Calc(json).out).at("Summary");
        EXPECT_EQ(summary.at("Fits"), c.fits) << named;
        EXPECT_EQ(summary.contains("ImageFits"), c.imageFits.has_value()) << named;
        if (c.imageFits) {
            EXPECT_EQ(summary.at("ImageFits"), *c.imageFits) << named;
        }

        const Outcome table = Calc(c.args);
        EXPECT_EQ(LineStarting(table.out, "Fits "), c.fitsLine) << named;
        auto check = c.args;
        check.insert(check.begin(), "--check");
        EXPECT_EQ(Calc(check).exitCode, c.fits ? 0 : 3) << named;
    }
}

// The image of a VideoCD adds 225 sectors a track, that of an SVCD 150; both 450 for the disc.
TEST(MediumFits, EachDiscAddsItsOwnSectorsToTheImage)
{
    struct Case
    {
        std::vector<std::string> options;
        std::int64_t trackSectors;
        std::string disc; // how the table names the image
    };
    for (const Case& c :
         {Case{{}, 225, "VideoCD"}, Case{{"--mode", "mpeg1"}, 225, "VideoCD"}, Case{{"--mode", "svcd"}, 150, "SVCD"},
          Case{{"--target", "svcd"}, 150, "SVCD"}, Case{{"--target", "svcd", "--kb", "1024"}, 150, "SVCD"}}) {
        auto args = c.options;
        for (const char* track : {"--media-size", "650", "1200", "1300:128", "45@2500"}) {
            args.emplace_back(track);
        }
        auto json = args;
        json.emplace_back("--json");
        const auto plan = nlohmann::json::parse(Calc(json).out);
        std::int64_t expected = 450;
        for (std::size_t i = 0; i < plan.at("UsedTracks").get<std::size_t>(); ++i) {
            const auto& track = plan.at("Tracks").at(i);
            expected += disc::TrackSectors(track.at("SizeMB").get<double>() * disc::kBytesPerMB,
                                           track.at("Length").get<double>()) +
                        c.trackSectors;
        }
        const std::string named = ::testing::PrintToString(c.options);
        EXPECT_EQ(plan.at("Summary").at("ImageSectors"), expected) << named;
        std::string shown = c.disc + " image";
        shown += std::string(20 - shown.size(), ' ') + std::to_string(expected) + " of 332800 sectors";
        EXPECT_EQ(LineStarting(Calc(args).out, c.disc + " image").rfind(shown, 0), 0u) << named;
    }
}

// --target svcd is a VideoCD in SVCD mode, read by the option reader every command shares; another
// --mode beside it is a bad argument, whichever comes first.
// A disc's plan says whether every track is within its standard (a VideoCD's 1150 kbps of video, an
// SVCD's 2778 kbps of video and audio together) and keeps its rates; --standard counts the tracks at
// no more than the standard's rate, so the image and the free space are those of that encode.
TEST(MediumFits, APlanAboveTheStandardSaysSoAndStandardCountsItCapped)
{
    struct Case
    {
        const char* options;
        std::optional<bool> standard; ///< none: no such key (a hard disk)
        int rate;
    };
    const Case cases[] = {
        {"3600", false, 1593},
        {"--media-size 500 3600", true, 1067},
        {"--target svcd 3600", true, 1588},
        {"--target svcd --media-size 1100 3600", false, 2621},
        {"--target svcd 3600@2600", false, 2600},
        {"--target svcd 3600:128@2600", true, 2600},
        {"--target svcd --kb 1024 3600:128@2600", false, 2600},
        {"--target hdd 3600", std::nullopt, 1387},
    };
    for (const Case& c : cases) {
        for (const bool capped : {false, true}) {
            auto args = Words(std::string("--json ") + (capped ? "--standard " : "") + c.options);
            const Outcome run = Calc(args);
            ASSERT_EQ(run.exitCode, 0) << c.options << run.err;
            const auto summary = nlohmann::json::parse(run.out).at("Summary");
            EXPECT_EQ(nlohmann::json::parse(run.out).at("Tracks").at(0).at("VideoBitrate"), c.rate)
                << c.options << ": the plan's rate stays";
            EXPECT_EQ(summary.contains("Standard"), c.standard.has_value()) << c.options;
            if (c.standard) {
                EXPECT_EQ(summary.at("Standard"), *c.standard) << c.options;
            }
            EXPECT_EQ(summary.contains("StandardFreeMB"), capped && c.standard) << c.options;
            if (capped && c.standard) {
                const auto plain =
                    nlohmann::json::parse(Calc(Words(std::string("--json ") + c.options)).out)["Summary"];
                // Capped tracks take less: the image shrinks and the room frees up; tracks within
                // the standard count as planned.
                EXPECT_EQ(summary.at("ImageSectors") < plain.at("ImageSectors"), !*c.standard) << c.options;
                EXPECT_EQ(summary.at("StandardFreeMB").get<double>() > plain.at("FreeMB").get<double>() + 1,
                          !*c.standard)
                    << c.options;
            }
        }
    }
    const Outcome table = Calc({"--standard", "3600"});
    EXPECT_EQ(LineStarting(table.out, "Standard "),
              "Standard            no: track 1 has 1593 kbps of video, above the 1150 kbps a standard VideoCD takes");
    EXPECT_EQ(LineStarting(table.out, "VideoCD image "),
              "VideoCD image       270945 of 359424 sectors (75.38 %), fits");
}

TEST(TargetOption, SvcdIsAVideoCdInSvcdMode)
{
    struct Case
    {
        std::string args;
        std::optional<int> mode; // none: refused
    };
    for (const Case& c :
         {Case{"--target svcd", 1}, Case{"--target svcd --mode svcd", 1}, Case{"--mode svcd --target svcd", 1},
          Case{"--target svcd --media dvd5", 1}, Case{"--target svcd --target vcd", 0},
          Case{"--target svcd --mode vcd", std::nullopt}, Case{"--mode mpeg2 --target svcd", std::nullopt}}) {
        std::string error;
        auto args = Words(c.args);
        args.emplace_back("60");
        const auto options = cli::ParseCalcArguments(args, error);
        ASSERT_EQ(options.has_value(), c.mode.has_value()) << c.args << ": " << error;
        if (c.mode) {
            EXPECT_EQ(options->target, 0) << c.args;
            EXPECT_EQ(options->mode.value_or(0), c.mode) << c.args;
            const auto fit = cli::ParseFitArguments(args, error);
            ASSERT_TRUE(fit) << c.args << ": " << error;
            EXPECT_EQ(fit->plan.mode.value_or(0), c.mode) << c.args;
        } else {
            EXPECT_NE(error.find("--mode"), std::string::npos) << c.args << ": " << error;
            const Outcome run = Calc(args);
            EXPECT_EQ(run.exitCode, 2) << c.args;
            EXPECT_EQ(run.out, "") << c.args;
        }
    }
    std::string error;
    EXPECT_TRUE(cli::ParseCheckArguments({"--target", "svcd", "a.mpg"}, error)) << error;
    EXPECT_FALSE(cli::ParseCalcArguments({"--target", "bd", "60"}, error));
    EXPECT_NE(error.find("vcd, svcd, dvd or hdd"), std::string::npos) << error;
}

// --target dvd plans files in User mode at the DVD's ratio and answers with the DVD-Video image against
// the disc's own sectors: a dvd5 unless a preset or a size names another. A DVD preset without the
// target is still files on a disk.
TEST(TargetOption, DvdIsPlannedAsFilesAndAnsweredByItsImage)
{
    struct Case
    {
        std::string args;
        std::optional<std::int64_t> discSectors; // none: no DVD image (a disk)
        double muxRatio = disc::kDvdMuxFactor;
    };
    for (const Case& c : {Case{"--target dvd", 2295104}, Case{"--target dvd --media dvd5", 2295104},
                          Case{"--media dvd9 --target dvd", 4171712}, Case{"--target dvd --media-size 1000", 512000},
                          Case{"--target dvd --kb 1024 --mode user --mux 1.05", 2295104, 1.05},
                          Case{"--target dvd --target hdd", std::nullopt, 1}, Case{"--media dvd5", std::nullopt, 1}}) {
        auto args = Words(c.args + " --json 3000 0 600:128 60@3000");
        const Outcome run = Calc(args);
        ASSERT_EQ(run.exitCode, 0) << c.args << ": " << run.err;
        const auto plan = nlohmann::json::parse(run.out);
        const auto& summary = plan.at("Summary");
        EXPECT_EQ(plan.at("Format"), 1) << c.args;
        EXPECT_EQ(summary.contains("ImageSectors"), c.discSectors.has_value()) << c.args;
        if (!c.discSectors) {
            continue;
        }
        EXPECT_EQ(plan.at("Mode"), 2) << c.args;
        EXPECT_EQ(plan.at("UserMuxRatio"), c.muxRatio) << c.args;
        EXPECT_EQ(summary.at("DiscSectors"), *c.discSectors) << c.args;
        const auto image = summary.at("ImageSectors").get<std::int64_t>();
        EXPECT_LE(image, *c.discSectors) << c.args;
        EXPECT_GE(image, *c.discSectors * 99 / 100) << c.args;
        EXPECT_EQ(summary.at("Fits"), true) << c.args;

        args.erase(std::find(args.begin(), args.end(), "--json"));
        const std::string table = Calc(args).out;
        EXPECT_EQ(LineStarting(table, "DVD-Video image")
                      .rfind("DVD-Video image     " + std::to_string(image) + " of " + std::to_string(*c.discSectors) +
                                 " sectors",
                             0),
                  0u)
            << table;
    }
    std::string error;
    for (const char* refused : {"--target dvd --mode mpeg2", "--mode vcd --target dvd"}) {
        auto args = Words(refused);
        args.emplace_back("60");
        EXPECT_FALSE(cli::ParseCalcArguments(args, error)) << refused;
        EXPECT_NE(error.find("--target dvd"), std::string::npos) << error;
    }
    // A plan above the disc does not fit, as on every disc.
    EXPECT_EQ(Calc(Words("--check --target dvd --media-size 10 600@9000")).exitCode, 3);
    EXPECT_TRUE(cli::ParseFitArguments(Words("--target dvd --authoring-exact a.mkv"), error)) << error;
}

class FitScript : public ::testing::Test
{
protected:
    void SetUp() override { WriteWav(m_folder / "ten.wav", 8000, 80000); }

    std::vector<std::string> Args(const std::string& options, int files = 1) const
    {
        auto args = Words(options);
        args.insert(args.end(), static_cast<std::size_t>(files), (m_folder / "ten.wav").string());
        return args;
    }

    TemporaryFolder m_folder;
};

// A DVD-Video title needs pictures: a file of sound alone is refused before anything is planned.
TEST_F(FitScript, ADvdTitleNeedsPictures)
{
    const Outcome run = Fit(Args("--target dvd --ffmpeg --out-dir " + m_folder.Path().string()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("ten.wav: has no pictures, which a DVD-Video title needs"), std::string::npos) << run.err;
}

// fit --ffmpeg writes no script for a plan that does not fit the medium unless --force is given, which
// writes it and says so; --check still exits 3 then.
TEST_F(FitScript, APlanThatDoesNotFitGetsNoScriptUnlessForced)
{
    struct Case
    {
        std::string options;
        int files;
        int exitCode;
        bool script;
    };
    const std::string ffmpeg = "--ffmpeg --out-dir " + m_folder.Path().string() + " ";
    for (const Case& c : {
             // Twenty tracks of 10 s on 38 MB: the room holds them, the image does not.
             Case{ffmpeg + "--media-size 38", 20, 3, false},
             Case{ffmpeg + "--force --media-size 38", 20, 0, true},
             Case{ffmpeg + "--force --check --media-size 38", 20, 3, true},
             Case{ffmpeg + "--media-size 40", 1, 0, true},
             // A fixed rate over a hard disk's room.
             Case{ffmpeg + "--target hdd --media-size 1 --", 0, 3, false},
             Case{ffmpeg + "--force --target hdd --media-size 1 --", 0, 0, true},
         }) {
        auto args = Args(c.options, c.files);
        if (c.files == 0) {
            args.push_back((m_folder / "ten.wav").string() + "@2000");
        }
        const Outcome run = Fit(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.options << ": " << run.err;
        EXPECT_EQ(run.out.rfind("#!/bin/sh", 0) == 0, c.script) << c.options << ": " << run.out;
        const bool fits = LineStarting(run.err, "Fits ") == "Fits                yes";
        EXPECT_EQ(run.err.find("no script (--force writes it all the same)") != std::string::npos, !fits && !c.script)
            << c.options << ": " << run.err;
        EXPECT_EQ(run.err.find("warning: the plan does not fit the medium") != std::string::npos, !fits && c.script)
            << c.options << ": " << run.err;
    }
    const Outcome refused = Fit(Args("--force"));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
}

// --authoring-exact plans the image, so its Fits is the image's; when no rate lets the image fit it
// plans nothing and exits 3 rather than show the classic plan as if it were the one asked for.
TEST_F(FitScript, AuthoringExactAnswersWithTheImageOrPlansNothing)
{
    // One track of 10 s on 3 MB: the classic room is too small, the image of 1536 sectors fits.
    Outcome run = Fit(Args("--authoring-exact --check --media-size 3"));
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(LineStarting(run.out, "Fits "),
              "Fits                yes (the authored image below fits; the classic room above is over)");

    // Twenty tracks of 10 s take at least 20 × (750 + 225) + 450 sectors, more than 12 MB has.
    for (const std::string& options :
         {std::string("--authoring-exact --media-size 12"), std::string("--authoring-exact --json --media-size 12"),
          "--authoring-exact --ffmpeg --force --out-dir " + m_folder.Path().string() + " --media-size 12"}) {
        run = Fit(Args(options, 20));
        EXPECT_EQ(run.exitCode, 3) << options;
        EXPECT_EQ(run.out, "") << options;
        EXPECT_EQ(run.err, "mpeg-corvane-cli fit: no common video bitrate lets the authored VideoCD image fit the "
                           "disc: at 0 kbps it takes 19950 sectors, the disc has 6144; nothing planned\n")
            << options;
    }
    run = Fit(Args("--authoring-exact --target svcd --json --media-size 9", 20));
    // An SVCD pads no track up to 75 sectors a second: the 224 kbps of audio of 10 s take 126 sectors.
    EXPECT_EQ(run.exitCode, 3) << "20 × (126 + 150) + 450 sectors on 4608";
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("authored SVCD image fit the disc: at 0 kbps it takes 5970 sectors"), std::string::npos)
        << run.err;
}

// --authoring-exact with --standard fills the disc only up to the standard's rate.
TEST_F(FitScript, AuthoringExactWithStandardStopsAtTheStandardRate)
{
    struct Case
    {
        const char* options;
        const char* note;
    };
    const Case cases[] = {
        {"--authoring-exact --media-size 40", "note: authoring-exact common video rate 36159 kbps\n"},
        {"--authoring-exact --standard --media-size 40", "note: authoring-exact common video rate 1150 kbps\n"},
        {"--authoring-exact --standard --target svcd --media-size 40",
         "note: authoring-exact common video rate 2554 kbps\n"},
        {"--authoring-exact --standard --target svcd --kb 1024 --media-size 40",
         "note: authoring-exact common video rate 2494 kbps\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = Fit(Args(c.options));
        EXPECT_EQ(run.exitCode, 0) << c.options << ": " << run.err;
        EXPECT_NE(run.err.find(c.note), std::string::npos) << c.options << ": " << run.err;
    }
}

// A name with a newline, a terminal's escape sequence or bytes that are no UTF-8 takes one line of the
// plan's table, and nothing of it acts on the terminal.
TEST_F(FitScript, NamesInThePlanTableAreEscaped)
{
    const std::vector<std::pair<std::string, std::string>> names{
        {"two\nlines.wav", "two\\nlines.wav"},          {"red\x1b[31m.wav", "red\\x1b[31m.wav"},
        {"\xff\xfe cp932.wav", "\\xff\\xfe cp932.wav"}, {"back\\slash.wav", "back\\slash.wav"},
        {"ディスク 1.wav", "ディスク 1.wav"},
    };
    std::vector<std::string> args{"--target", "hdd", "--media-size", "100"};
    for (const auto& [name, shown] : names) {
        WriteWav(m_folder / name, 8000, 80000);
        args.push_back((m_folder / name).string());
    }
    const Outcome run = Fit(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string row = LineStarting(run.out, "   " + std::to_string(i + 1) + " ");
        EXPECT_TRUE(EndsWith(row, "  " + (m_folder / names[i].second).string())) << row;
    }

    // The message about a file that cannot be measured names it the same way.
    std::ofstream(m_folder / "clear\x1b[2J.wav") << "no sound here\n";
    const Outcome refused = Fit({(m_folder / "clear\x1b[2J.wav").string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "mpeg-corvane-cli fit: " + (m_folder / "clear\\x1b[2J.wav").string() +
                               ": cannot be measured; nothing planned\n");
}

TEST(EscapeForTerminal, ControlCharactersAndBytesThatAreNoUtf8)
{
    struct Case
    {
        std::string text;
        std::string shown;
        const char* what;
    };
    const Case cases[] = {
        {"plain name.mkv", "plain name.mkv", "nothing to escape"},
        {"back\\slash", "back\\slash", "a backslash alone stays"},
        {"ディスク１", "ディスク１", "UTF-8 stays"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd", "tab, line feed, carriage return"},
        {"esc\x1b[2J", "esc\\x1b[2J", "an escape sequence"},
        {std::string("nul\0!", 5), "nul\\x00!", "a NUL byte"},
        {"del\x7f", "del\\x7f", "DEL"},
        {"back\\slash\n", "back\\\\slash\\n", "a backslash doubled once anything is escaped"},
        {"\xc2\x9b\x33\x31m", "\\u009b31m", "the one-character CSI of C1"},
        {"\xe2\x80\xaegpj.exe", "\\u202egpj.exe", "a right-to-left override"},
        {"line\xe2\x80\xa8sep", "line\\u2028sep", "a line separator"},
        {"\xff\xfe", "\\xff\\xfe", "bytes that start no UTF-8"},
        {"\xc0\x8a", "\\xc0\\x8a", "an overlong line feed in two bytes"},
        {"\xe0\x80\x8a", "\\xe0\\x80\\x8a", "an overlong line feed in three bytes"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80", "a surrogate half"},
        {"cut \xe3\x83", "cut \\xe3\\x83", "a sequence cut short"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "beyond U+10FFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::EscapeForTerminal(c.text), c.shown) << c.what;
    }
}

} // namespace
