/*
 * Runs the command-line program's probe command on WAV files, a text file named .mpg and a missing
 * path, and checks its stdout, stderr and exit code. The fixture writes these files into a
 * temporary folder before each test, and Quoted wraps a path in single quotes so RunCli's command
 * line takes it as one argument. Each answer pairs a path with "seconds,status". The tests cover
 * the tab-separated lines, the --json and --null formats, argument errors, and a file whose read
 * stalls.
 */
#include "../app/CliProcess.h"
#include "MediaFixtures.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

namespace corvane::testing {
namespace {

class ProbeCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected seconds are the third argument over the second: 667840 / 8000 = 83.48 here,
        // and 12000 / 8000 = 1.5 for the files later tests write.
        WriteWav(m_folder / "tone.wav", 8000, 667840); // 83.48 s
        WriteWav(m_folder / "click.wav", 8000, 32);    // 4 ms: "0,done..."
        // Text under an .mpg name is answered "0,failed...", as a missing file is.
        WriteBytes(m_folder / "notes.mpg", "no pictures here\n");
    }

    std::string Quoted(std::string_view name) const { return "'" + (m_folder / name).string() + "'"; }

    TemporaryFolder m_folder;
};

TEST_F(ProbeCli, PrintsOneLinePerFileWithItsAnswer)
{
    const auto run = RunCli("probe " + Quoted("tone.wav") + " " + Quoted("notes.mpg") + " " + Quoted("missing.wav"));
    // Exit code 1 because at least one file failed; stderr stays empty even for the missing file,
    // and the answers come out in the order the files were named.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, (m_folder / "tone.wav").string() + "\t83.48,done...\n" + (m_folder / "notes.mpg").string() +
                           "\t0,failed...\n" + (m_folder / "missing.wav").string() + "\t0,failed...\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(ProbeCli, ExitsWithOneWhenAnyFileWasNotMeasured)
{
    struct Case
    {
        std::vector<const char*> files;
        int exitCode;
    };
    // A repeated file does not fail. A failure gives 1 wherever it stands in the list, and
    // click.wav shows that a done answer of 0 seconds also counts as not measured.
    const Case cases[] = {
        {{"tone.wav"}, 0},
        {{"tone.wav", "tone.wav"}, 0},
        {{"tone.wav", "notes.mpg"}, 1},
        {{"missing.wav", "tone.wav"}, 1},
        {{"click.wav"}, 1}, // measured as 0 s: no length either
    };
    for (const auto& c : cases) {
        // Each case runs both plain and with --json, so the two formats must give the same exit
        // code.
        for (const char* options : {"", "--json "}) {
            std::string arguments = std::string("probe ") + options;
            for (const char* file : c.files) {
                arguments += Quoted(file) + " ";
            }
            const auto run = RunCli(arguments);
            EXPECT_EQ(run.exitCode, c.exitCode) << arguments << "\n" << run.out;
        }
    }
}

TEST_F(ProbeCli, PrintsJsonWithTheSecondsAsNumbersAndThePathsBytes)
{
    // A name in Latin-1, not valid UTF-8: "café.wav".
    const std::string latin1 = (m_folder / "caf\xE9.wav").string();
    WriteWav(latin1, 8000, 12000);
    const auto run = RunCli("probe --json " + Quoted("tone.wav") + " " + Quoted("notes.mpg") + " '" + latin1 + "'");
    ASSERT_EQ(run.exitCode, 1) << run.err;
    // One object per file, in the order the files were named.
    const auto answers = nlohmann::json::parse(run.out);
    ASSERT_EQ(answers.size(), 3U);
    EXPECT_EQ(answers[0]["path"], (m_folder / "tone.wav").string());
    EXPECT_TRUE(answers[0]["seconds"].is_number());
    EXPECT_DOUBLE_EQ(answers[0]["seconds"].get<double>(), 83.48);
    EXPECT_EQ(answers[0]["status"], "done...");
    EXPECT_EQ(answers[1]["seconds"], 0);
    EXPECT_EQ(answers[1]["status"], "failed...");
    EXPECT_EQ(answers[2]["seconds"], 1.5);

    // Every path comes back byte for byte from PathBytes; "path" shows the Latin-1 one as best it can.
    const std::string paths[] = {(m_folder / "tone.wav").string(), (m_folder / "notes.mpg").string(), latin1};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        std::string bytes;
        for (const auto& byte : answers[i]["PathBytes"]) {
            // Each element must be a number from 0 to 255, so the cast to char gives back the
            // exact byte.
            ASSERT_TRUE(byte.is_number_unsigned() && byte.get<unsigned>() <= 255) << byte;
            bytes += static_cast<char>(byte.get<unsigned>());
        }
        EXPECT_EQ(bytes, paths[i]);
    }
    // The byte that is not valid UTF-8 comes back in "path" as U+FFFD; only PathBytes keeps it.
    EXPECT_EQ(answers[2]["path"], (m_folder / "caf\uFFFD.wav").string());
}

TEST_F(ProbeCli, PrintsNulEndedRecordsThatNoPathCanBreak)
{
    const std::string odd = (m_folder / "two\nlines\t.wav").string();
    WriteWav(odd, 8000, 12000);
    // With --null, each path and each answer ends in a NUL instead of a tab or newline, so the
    // newline and tab in the name cannot split a record; -- ends the options before the files.
    const auto run = RunCli("probe --null --end-with-parent -- '" + odd + "' " + Quoted("notes.mpg"));
    EXPECT_EQ(run.exitCode, 1) << run.err;
    using namespace std::string_literals;
    EXPECT_EQ(run.out, odd + "\0"s + "1.5,done...\0"s + (m_folder / "notes.mpg").string() + "\0"s + "0,failed...\0"s);
}

TEST_F(ProbeCli, RefusesBadArgumentsButTakesFilesAfterTheDoubleDash)
{
    struct Case
    {
        const char* arguments;
        int exitCode;
    };
    // Exit code 2 means a usage error: no file, an unknown option, or --json together with --null.
    // After --, "--fast" is a file name, which fails to measure and gives 1.
    const Case cases[] = {{"probe", 2},
                          {"probe --json", 2},
                          {"probe --fast x.mpg", 2},
                          {"probe --json --null x.mpg", 2},
                          {"probe -- --fast", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(RunCli(c.arguments).exitCode, c.exitCode) << c.arguments;
    }
    const auto help = RunCli("probe --help");
    EXPECT_EQ(help.exitCode, 0);
    // rfind from position 0 matches only at the start, so this checks that the help begins with
    // the usage line.
    EXPECT_EQ(help.out.rfind("Usage: mpeg-corvane-cli probe", 0), 0U) << help.out;
    EXPECT_EQ(RunCli("probe -- --fast").out, "--fast\t0,failed...\n");
}

TEST_F(ProbeCli, AnswersEveryFileWhenAReadOfOneNeverReturns)
{
    // An MPEG-2 video stream is read through to count its pictures: the read halfway never returns.
    MediaRecipe stream;
    stream.format = "mpeg2video";
    stream.video = AV_CODEC_ID_MPEG2VIDEO;
    stream.frames = 250; // 10 s
    if (!CanEncode(stream.video)) {
        GTEST_SKIP() << "this libavcodec has no MPEG-2 video encoder";
    }
    ASSERT_EQ(WriteMedia(m_folder / "stream.m2v", stream), "");
    std::filesystem::create_directory(m_folder / "disk");
    // The copy under "disk" serves the stream, and reads past half its size are never answered.
    StalledDisk disk(m_folder / "stream.m2v", m_folder / "disk",
                     std::filesystem::file_size(m_folder / "stream.m2v") / 2);
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Problem();
    }
    // Far past the file's time limit of 10 s: only a probe that waits for the read sees this end it.
    disk.EndAfter(std::chrono::seconds(40));
    const auto run = RunCli("probe " + Quoted("tone.wav") + " '" + disk.File().string() + "' " + Quoted("tone.wav"));
    // False means the probe gave up on the stalled file before the 40 s timer freed the read.
    EXPECT_FALSE(disk.EndedByTimer()) << "probe waited for the read";
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string tone = (m_folder / "tone.wav").string() + "\t83.48,done...\n";
    // The two tone.wav answers on either side of the failed one show that a stalled file neither
    // stops nor reorders the rest.
    EXPECT_EQ(run.out, tone + disk.File().string() + "\t0,failed...\n" + tone);
}

} // namespace
} // namespace corvane::testing
