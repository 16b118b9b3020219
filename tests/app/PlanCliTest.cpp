// mpeg-corvane-cli plan: a work file loaded as the window loads it.
#include "CliProcess.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

using namespace corvane::testing;

// A work file shipped with the program's resources; each command puts the path in single quotes
// for the shell that RunCli starts.
const std::string kSample = std::string(CORVANE_RESOURCES_DIR) + "/worksample.dat";

TEST(PlanCli, ShowsTheShippedSample)
{
    const ProcessResult table = RunCli("plan '" + kSample + "'");
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("Title: サンプル"), std::string::npos) << table.out;

    // Only equality is checked between tracks 0 and 2, since they share the plan's common rate,
    // while track 3 is pinned at 1150 kbps.
    const ProcessResult run = RunCli("plan --json '" + kSample + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto plan = nlohmann::json::parse(run.out);
    EXPECT_EQ(plan["Title"], "サンプル：全6話シリーズ ディスク1/2");
    EXPECT_EQ(plan["UsedTracks"], 4);
    EXPECT_EQ(plan["Tracks"][3]["VideoBitrate"], 1150);
    EXPECT_EQ(plan["Tracks"][0]["VideoBitrate"], plan["Tracks"][2]["VideoBitrate"]);
    EXPECT_EQ(plan["display"]["LblTime"], "1:12:50");
}

// The defaults file supplies the mux ratio the work file lacks, and track 1, absent from [DATA],
// keeps the defaults' 192 kbps audio. Comparing the bytes afterwards and listing the folder proves
// that the run neither rewrites the defaults nor leaves any other file behind.
TEST(PlanCli, DefaultsFileIsReadButNeverWritten)
{
    TemporaryFolder folder;
    const std::string defaults = "[HEAD]\r\nMSize=650\r\nAudioBit=192\r\nUserConst=1.25\r\n";
    WriteBytes(folder / "default.ini", defaults);
    WriteBytes(folder / "work.dat", "[HEAD]\r\nTITLE=No ratio\r\nMSize=702\r\nMPEG=2\r\nNumber=1\r\n[DATA]\r\n"
                                    "0=0,0,0,128,600,0\r\n");
    const ProcessResult run = RunCli("plan --json --defaults '" + (folder / "default.ini").string() + "' '" +
                                     (folder / "work.dat").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto plan = nlohmann::json::parse(run.out);
    EXPECT_EQ(plan["UserMuxRatio"], 1.25);
    EXPECT_EQ(plan["Tracks"][1]["AudioBitrate"], 192.0) << "tracks the file leaves out keep the cleared defaults";
    EXPECT_EQ(ReadBytes(folder / "default.ini"), defaults);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"default.ini", "work.dat"}));
}

TEST(PlanCli, AMuxRatioThatIsNoRatioIsTakenAsMissing)
{
    TemporaryFolder folder;
    WriteBytes(folder / "default.ini", "[HEAD]\r\nUserConst=1.25\r\n");
    // Text, zero and a negative value are each no ratio, so the 1.25 from the defaults applies and
    // the single track gets the same 1246 kbps each time.
    for (const char* ratio : {"abc", "0", "-1"}) {
        WriteBytes(folder / "work.dat", std::string("[HEAD]\r\nMSize=702\r\nMPEG=2\r\nUserConst=") + ratio +
                                            "\r\nNumber=1\r\n[DATA]\r\n0=0,0,0,224,3600,0\r\n");
        const ProcessResult run = RunCli("plan --json --defaults '" + (folder / "default.ini").string() + "' '" +
                                         (folder / "work.dat").string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto plan = nlohmann::json::parse(run.out);
        EXPECT_EQ(plan["UserMuxRatio"], 1.25) << ratio;
        EXPECT_EQ(plan["Tracks"][0]["VideoBitrate"], 1246) << ratio;
    }
}

// A file that cannot be read (missing, a folder, or missing defaults) exits 1 with the path in the
// message and nothing on stdout; a malformed command line exits 2.
TEST(PlanCli, MissingFilesAndBadArguments)
{
    TemporaryFolder folder;
    const std::string missing = (folder / "work9.dat").string();

    const ProcessResult noWork = RunCli("plan '" + missing + "'");
    EXPECT_EQ(noWork.exitCode, 1);
    EXPECT_EQ(noWork.err, "mpeg-corvane-cli plan: " + missing + ": no such file or folder\n");
    EXPECT_EQ(noWork.out, "");
    const ProcessResult folderWork = RunCli("plan '" + folder.Path().string() + "'");
    EXPECT_EQ(folderWork.exitCode, 1);
    EXPECT_EQ(folderWork.err, "mpeg-corvane-cli plan: " + folder.Path().string() + ": is a folder\n");

    const ProcessResult noDefaults = RunCli("plan --defaults '" + missing + "' '" + kSample + "'");
    EXPECT_EQ(noDefaults.exitCode, 1);
    EXPECT_NE(noDefaults.err.find("defaults"), std::string::npos);

    // In order: no work file, an unknown option, two work files, and --defaults with no value
    // after it.
    for (const char* arguments : {"plan", "plan --frob x.dat", "plan a.dat b.dat", "plan x.dat --defaults"}) {
        EXPECT_EQ(RunCli(arguments).exitCode, 2) << arguments;
    }

    // Bytes that are no work file still load and exit 0, since the file is loaded as the window
    // loads it.
    WriteBytes(folder / "garbage.dat", std::string("\x89PNG\r\n\x1a\n\0\xff", 10));
    EXPECT_EQ(RunCli("plan '" + (folder / "garbage.dat").string() + "'").exitCode, 0);
}

} // namespace
