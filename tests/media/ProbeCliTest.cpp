#include "../app/CliProcess.h"
#include "MediaFixtures.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace corvane::testing {
namespace {

class ProbeCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteWav(m_folder / "tone.wav", 8000, 667840); // 83.48 s
        WriteBytes(m_folder / "notes.mpg", "no pictures here\n");
    }

    std::string Quoted(std::string_view name) const { return "'" + (m_folder / name).string() + "'"; }

    TemporaryFolder m_folder;
};

TEST_F(ProbeCli, PrintsOneLinePerFileWithItsAnswer)
{
    const auto run = RunCli("probe " + Quoted("tone.wav") + " " + Quoted("notes.mpg") + " " + Quoted("missing.wav"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, (m_folder / "tone.wav").string() + "\t83.48,done...\n" + (m_folder / "notes.mpg").string() +
                           "\t0,failed...\n" + (m_folder / "missing.wav").string() + "\t0,failed...\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(ProbeCli, PrintsJsonWithTheSecondsAsNumbers)
{
    const auto run = RunCli("probe --json " + Quoted("tone.wav") + " " + Quoted("notes.mpg"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto answers = nlohmann::json::parse(run.out);
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(answers[0]["path"], (m_folder / "tone.wav").string());
    EXPECT_TRUE(answers[0]["seconds"].is_number());
    EXPECT_DOUBLE_EQ(answers[0]["seconds"].get<double>(), 83.48);
    EXPECT_EQ(answers[0]["status"], "done...");
    EXPECT_EQ(answers[1]["seconds"], 0);
    EXPECT_EQ(answers[1]["status"], "failed...");
}

TEST_F(ProbeCli, RefusesBadArgumentsButTakesFilesAfterTheDoubleDash)
{
    struct Case
    {
        const char* arguments;
        int exitCode;
    };
    const Case cases[] = {{"probe", 2}, {"probe --json", 2}, {"probe --fast x.mpg", 2}, {"probe -- --fast", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(RunCli(c.arguments).exitCode, c.exitCode) << c.arguments;
    }
    const auto help = RunCli("probe --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: mpeg-corvane-cli probe", 0), 0U) << help.out;
    EXPECT_EQ(RunCli("probe -- --fast").out, "--fast\t0,failed...\n");
}

} // namespace
} // namespace corvane::testing
