// check on each disc, called in this process: what it counts, against what, and what it warns about.
#include "MpegStreams.h"
#include "TemporaryFolder.h"
#include "app/CheckCommand.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::testing;
using namespace corvane::testing::mpeg;

namespace {

struct CheckRun
{
    int exitCode = 0;
    std::string out;
    std::string err;
};

// Runs the command in this process, catching its output and errors in string streams.
CheckRun Check(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = cli::RunCheckCommand(args, out, err);
    return {exitCode, out.str(), err.str()};
}

// `packs` packs of MPEG-1 352x288 video and 44.1 kHz audio, as a VideoCD takes them.
std::string VcdFile(int packs)
{
    std::vector<PacketSpec> packets{{0xE0, kMpeg1None, kMpeg1Video}, {0xC0, kMpeg1None, kMp2At44}};
    // The first two packets carry the video and audio stream headers. Filler video packets bring
    // the count to `packs`, so with 10 packs there are 8 fillers.
    packets.resize(static_cast<std::size_t>(packs), {0xE0, kMpeg1None, std::string(100, '\x55')});
    return VcdStream(packets);
}

TEST(CheckDiscs, EachTargetCountsItsImageAgainstItsDisc)
{
    TemporaryFolder folder;
    const std::string vcd = (folder / "vcd.mpg").string();
    WriteBytes(vcd, VcdFile(10));
    // DVD-Video: two 4:3 titles and a 16:9 one, which goes into a title set of its own.
    const std::string narrow = (folder / "narrow.vob").string();
    const std::string wide = (folder / "wide.vob").string();
    WriteBytes(narrow, DvdStream({{0xE0, kMpeg2Stamp, kSvcdVideo}, {0xBD, kMpeg2Stamp, kAc3At48}}));
    WriteBytes(wide, DvdStream({{0xE0, kMpeg2Stamp, kMpeg2Video}, {0xBD, kMpeg2Stamp, kAc3At48}}));

    const struct
    {
        std::vector<std::string> args;
        disc::Medium medium;
        std::int64_t total;
        std::int64_t capacity;
        int titleSets;
    } cases[] = {
        {{"--media-size", "2", vcd}, disc::Medium::VideoCD, 10 + 225 + 450, 1024, 0},
        {{"--target", "svcd", "--media-size", "2", vcd, vcd}, disc::Medium::Svcd, 2 * (10 + 150) + 450, 1024, 0},
        {{"--target", "svcd", "--media", "cd80", vcd}, disc::Medium::Svcd, 10 + 150 + 450, 702 * 512, 0},
        // A DVD preset without a target is files on a disk; with --target dvd, the disc's sectors.
        {{"--media", "dvd5", vcd}, disc::Medium::Hdd, 10 * 2324, 4482LL * 1048576, 0},
        {{"--target", "dvd", narrow, wide, narrow}, disc::Medium::DvdVideo, -1, 2295104, 2},
        {{"--target", "dvd", "--media", "dvd5", narrow}, disc::Medium::DvdVideo, -1, 2295104, 1},
        {{"--target", "dvd", "--media", "dvd9", narrow}, disc::Medium::DvdVideo, -1, 4171712, 1},
        {{"--target", "dvd", "--media-size", "100", wide}, disc::Medium::DvdVideo, -1, 51200, 1},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto options = cli::ParseCheckArguments(c.args, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->medium, c.medium) << c.args[1];
        const auto result = cli::RunCheck(*options, error);
        ASSERT_TRUE(result) << error;
        EXPECT_EQ(result->capacity, c.capacity) << c.args[1];
        EXPECT_EQ(result->titleSets, c.titleSets) << c.args[1];
        // Only non-DVD totals are compared directly.
        if (c.medium != disc::Medium::DvdVideo) {
            EXPECT_EQ(result->total, c.total) << c.args[1];
            continue;
        }
        // Each title's packs, its set's information files, the file system (423 sectors and one a file).
        std::int64_t packs = 0;
        for (const auto& file : result->files) {
            // A DVD title's packs are exactly 2048 bytes each, and these small files hold one
            // VOBU.
            EXPECT_EQ(file.sectors, file.bytes / 2048);
            EXPECT_EQ(file.vobus, 1);
            packs += file.sectors;
        }
        EXPECT_EQ(result->total, packs + result->ifoSectors + result->fileSystemSectors);
        // The disc's 32 sectors, plus a file and its backup of at least 2 sectors each per title
        // set.
        EXPECT_GE(result->ifoSectors, 32 + 2 * 2 * c.titleSets); // the disc's, and each set's file and backup
        EXPECT_GE(result->fileSystemSectors, 423);
    }

    // An unknown target is a usage error: exit 2 and one message line.
    const CheckRun bad = Check({"--target", "bd", vcd});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err, "mpeg-corvane-cli check: --target 'bd': must be vcd, svcd, dvd or hdd\n");
    // A VideoCD stream is no DVD-Video stream.
    const CheckRun refused = Check({"--target", "dvd", vcd});
    // A stream that cannot go on the chosen disc makes the check fail with exit 1, naming the file
    // and the byte offset.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("vcd.mpg: cannot go on a DVD-Video: no pack header at byte 2048"), std::string::npos)
        << refused.err;
}

TEST(CheckDiscs, WarnsOncePerFileAboutWhatTheDiscDoesNotTake)
{
    TemporaryFolder folder;
    const auto file = [&folder](const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        WriteBytes(path, bytes);
        return path;
    };
    const std::string vcd = file("vcd.mpg", VcdFile(3));
    const std::string svcd =
        file("svcd.mpg", VcdStream({{0xE0, kMpeg2Stamp, kSvcdVideo}, {0xC0, kMpeg2Stamp, kMp2At44}}));
    const std::string dvdPacks =
        file("packs.mpg", VcdStream({{0xE0, kMpeg2Stamp, kSvcdVideo}, {0xC0, kMpeg2Stamp, kMp2At44}}, 2048));
    const std::string dvdLike =
        file("dvd.mpg", VcdStream({{0xE0, kMpeg2Stamp, kMpeg2Video}, {0xC0, kMpeg2Stamp, kMp2At48}}));
    const std::string silent = file("silent.mpg", VcdStream({{0xE0, kMpeg1None, kMpeg1Video}}));
    const std::string dvd =
        file("title.vob", DvdStream({{0xE0, kMpeg2Stamp, kMpeg2Video}, {0xBD, kMpeg2Stamp, kAc3At48}}));
    const std::string dvd44 =
        file("title44.vob", DvdStream({{0xE0, kMpeg2Stamp, kMpeg2Video}, {0xC0, kMpeg2Stamp, kMp2At44}}));

    // The rates are judged on real encodes: these files last no time.
    const struct
    {
        std::vector<std::string> args;
        std::string warnings;
    } cases[] = {
        {{vcd}, ""},
        {{"--target", "svcd", svcd}, ""},
        {{"--target", "hdd", dvdLike, silent}, ""},
        {{dvdLike},
         "warning: " + dvdLike +
             ": MPEG-2 video (a VideoCD takes MPEG-1); pictures of 720x576 (a VideoCD takes 352x288 or 352x240); "
             "audio at 48 kHz (a VideoCD takes 44.1 kHz): players may refuse it\n"},
        {{"--target", "svcd", vcd, dvdPacks, silent},
         "warning: " + vcd + ": pictures of 352x288 (an SVCD takes 480x576 or 480x480): players may refuse it\n" +
             "warning: " + dvdPacks +
             ": packs of 2048 bytes, each padded to a sector of 2324 (mux it with -packetsize 2324)\n" +
             "warning: " + silent +
             ": pictures of 352x288 (an SVCD takes 480x576 or 480x480); no audio stream (an SVCD needs one): "
             "players may refuse it\n"},
        {{"--target", "dvd", dvd, dvd44},
         "warning: " + dvd44 + ": audio at 44.1 kHz (a DVD-Video takes 48 kHz): players may refuse it\n"},
    };
    // Warnings never change the exit code. Each file gets one line that joins all of its
    // mismatches, and files that match get none, including any file at all on a disk target.
    for (const auto& c : cases) {
        const CheckRun run = Check(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.warnings);
    }
}

TEST(CheckDiscs, NamesAreEscapedInTheTableAndTheWarnings)
{
    TemporaryFolder folder;
    // A newline, an escape sequence and a byte that is not valid UTF-8 in the name.
    const std::string name = "new\nline \x1B[31mred\xFF.mpg";
    WriteBytes(folder / name, VcdStream({{0xE0, kMpeg1None, kMpeg1Video}}));
    const CheckRun run = Check({"--target", "svcd", (folder / name).string()});
    // They appear as \n, \x1b and \xff, both in the table and in the warnings.
    const std::string escaped = "new\\nline \\x1b[31mred\\xff.mpg";
    EXPECT_NE(run.out.find(escaped + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(escaped + ": "), std::string::npos) << run.err;
    // No raw escape byte or newline from the name reaches either stream.
    for (const std::string& text : {run.out, run.err}) {
        EXPECT_EQ(text.find('\x1B'), std::string::npos);
        EXPECT_EQ(text.find("new\n"), std::string::npos);
    }
}

} // namespace
