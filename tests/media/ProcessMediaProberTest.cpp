#include "platform/ProcessMediaProber.h"

#include "MediaFixtures.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace corvane::platform {
namespace {

using corvane::testing::TemporaryFolder;

constexpr const char* kFailed = "0,failed...";

// Whether the process still runs; a zombie waiting for its parent to reap it does not.
bool Running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    const auto end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

// A killed process takes a moment to die; one that was never killed runs for minutes.
bool EndsWithinSeconds(pid_t pid)
{
    for (int i = 0; i < 1000 && Running(pid); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !Running(pid);
}

TEST(ProcessMediaProber, MeasuresThroughTheCommandLineWhateverThePathHolds)
{
    TemporaryFolder folder;
    ProcessMediaProber prober(CORVANE_CLI);
    const char* names[] = {
        "plain.wav",     "with blanks.wav",       "quotes \"'`$(x).wav", "new\nline.wav",
        "tab\there.wav", "-starts-with-dash.wav", "ünïcödé.wav",
    };
    for (const char* name : names) {
        corvane::testing::WriteWav(folder / name, 8000, 12000);
        EXPECT_EQ(prober.ProbeMediaLength((folder / name).string()), "1.5,done...") << name;
    }

    EXPECT_EQ(::mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
    EXPECT_EQ(prober.ProbeMediaLength((folder / "pipe.wav").string()), kFailed);
    EXPECT_EQ(prober.ProbeMediaLength(""), kFailed);
    EXPECT_EQ(prober.ProbeMediaLength(std::string("plain.wav\0other", 15)), kFailed);
}

TEST(ProcessMediaProber, FindsTheCommandLineBesideTheProgram)
{
    TemporaryFolder folder;
    corvane::testing::WriteWav(folder / "sound.wav", 8000, 4000);
    auto prober = ProcessMediaProber::ForProgramFolder(std::filesystem::path(CORVANE_CLI).parent_path());
    EXPECT_EQ(prober.ProbeMediaLength((folder / "sound.wav").string()), "0.5,done...");
}

// Stand-ins for the helper, to see what the prober makes of helpers that misbehave.
class FakeHelper : public ::testing::Test
{
protected:
    // A helper that runs `body` as a shell script; $3 is the path, $PIDS a file for process ids.
    std::string Helper(const std::string& body)
    {
        const auto path = m_folder / ("helper" + std::to_string(++m_count));
        corvane::testing::WriteBytes(path, "#!/bin/sh\nPIDS='" + Pids().string() + "'\n" + body + "\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    std::filesystem::path Pids() const { return m_folder / "pids"; }

    std::vector<pid_t> StartedPids() const
    {
        std::ifstream in(Pids());
        std::vector<pid_t> pids;
        for (pid_t pid = 0; in >> pid;) {
            pids.push_back(pid);
        }
        return pids;
    }

    TemporaryFolder m_folder;
    int m_count = 0;
};

TEST_F(FakeHelper, TakesOnlyAWellFormedAnswerToTheProbeCommand)
{
    const std::string path = "/any/film.mpg";
    ProcessMediaProber answering(Helper(R"([ "$1" = probe ] && [ "$2" = -- ] && [ $# = 3 ] || exit 9
printf '%s\t12.5,done...\n' "$3")"));
    EXPECT_EQ(answering.ProbeMediaLength(path), "12.5,done...");
    // Exit code 1 is the probe command's word for a file without a length; the answer stands.
    ProcessMediaProber tooShort(Helper(R"(printf '%s\t0,done...\n' "$3"; exit 1)"));
    EXPECT_EQ(tooShort.ProbeMediaLength(path), "0,done...");

    struct Case
    {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"crashes", "kill -SEGV $$"},
        {"fails", R"(printf '%s\t12.5,done...\n' "$3"; exit 2)"},
        {"says it did not measure a length", R"(printf '%s\t12.5,done...\n' "$3"; exit 1)"},
        {"says nothing", "exit 0"},
        {"answers for another path", R"(printf 'other.mpg\t12.5,done...\n')"},
        {"answers garbage", R"(printf '%s\tlong enough,done...\n' "$3")"},
        {"answers a negative length", R"(printf '%s\t-3,done...\n' "$3")"},
        {"answers without the newline", R"(printf '%s\t12.5,done...' "$3")"},
        {"answers twice", R"(printf '%s\t12.5,done...\n%s\t1,done...\n' "$3" "$3")"},
        {"floods its output", "exec yes"},
    };
    for (const auto& c : cases) {
        ProcessMediaProber prober(Helper(c.script));
        EXPECT_EQ(prober.ProbeMediaLength(path), kFailed) << "a helper that " << c.what;
    }
    EXPECT_EQ(ProcessMediaProber(m_folder / "no-such-helper").ProbeMediaLength(path), kFailed);
}

TEST_F(FakeHelper, KillsAHelperThatOverrunsItsDeadlineWithWhatItStarted)
{
    const std::chrono::milliseconds deadline(300);
    // The first hangs itself; the second leaves a process behind that holds its output open.
    ProcessMediaProber hanging(Helper(R"(echo $$ >>"$PIDS"; exec sleep 600)"), deadline);
    ProcessMediaProber leaving(Helper(R"(sleep 600 & echo $! >>"$PIDS"; printf '%s\t1,done...\n' "$3")"), deadline);

    EXPECT_EQ(hanging.ProbeMediaLength("/any/film.mpg"), kFailed);
    EXPECT_EQ(leaving.ProbeMediaLength("/any/film.mpg"), kFailed);
    const auto pids = StartedPids();
    ASSERT_EQ(pids.size(), 2U);
    for (const pid_t pid : pids) {
        EXPECT_TRUE(EndsWithinSeconds(pid)) << "process " << pid << " outlived the probe";
    }
}

TEST_F(FakeHelper, GivesUpTheFileOnceTheCancelDescriptorIsReadable)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // A helper that would answer, given the time: a cancelled probe must not wait for it.
    const std::string slow = Helper(R"(echo $$ >>"$PIDS"; sleep 0.5; printf '%s\t1,done...\n' "$3")");
    EXPECT_EQ(ProcessMediaProber(slow, ProcessMediaProber::kDefaultDeadline, ends[0]).ProbeMediaLength("/a.mpg"),
              "1,done...");
    ASSERT_EQ(::write(ends[1], "x", 1), 1);
    EXPECT_EQ(ProcessMediaProber(slow, ProcessMediaProber::kDefaultDeadline, ends[0]).ProbeMediaLength("/a.mpg"),
              kFailed);
    // The cancelled helper is killed, whether or not it got as far as noting its number.
    for (const pid_t pid : StartedPids()) {
        EXPECT_TRUE(EndsWithinSeconds(pid)) << "process " << pid << " outlived the probe";
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

} // namespace
} // namespace corvane::platform
