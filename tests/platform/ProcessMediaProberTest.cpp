#include "platform/ProcessMediaProber.h"

#include "MediaFixtures.h"
#include "TemporaryFolder.h"
#include "WavFile.h"
#include "core/ProbeAnswer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace corvane::platform {
namespace {

using corvane::testing::TemporaryFolder;

constexpr const char* kFailed = core::kProbeFailed;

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

// The answers of a whole drop, asked for one by one as the window does.
std::vector<std::string> Drop(core::MediaProber& prober, const std::vector<std::string>& files)
{
    const auto run = prober.StartDrop(files);
    std::vector<std::string> answers;
    for (std::size_t i = 0; i < files.size(); ++i) {
        answers.push_back(run->Next());
    }
    return answers;
}

TEST(ProcessMediaProber, MeasuresThroughTheCommandLineWhateverThePathsHold)
{
    TemporaryFolder folder;
    ProcessMediaProber prober(CORVANE_CLI);
    const char* names[] = {
        "plain.wav",     "with blanks.wav",       "quotes \"'`$(x).wav", "new\nline.wav",
        "tab\there.wav", "-starts-with-dash.wav", "ünïcödé.wav",
    };
    std::vector<std::string> files;
    for (const char* name : names) {
        corvane::testing::WriteWav(folder / name, 8000, 12000);
        files.push_back((folder / name).string());
        EXPECT_EQ(prober.ProbeMediaLength(files.back()), "1.5,done...") << name;
    }
    EXPECT_EQ(::mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
    files.insert(files.begin() + 2, {(folder / "pipe.wav").string(), "", std::string("plain.wav\0other", 15)});

    std::vector<std::string> expected(files.size(), "1.5,done...");
    expected[2] = expected[3] = expected[4] = kFailed;
    EXPECT_EQ(Drop(prober, files), expected);
}

TEST(ProcessMediaProber, FindsTheCommandLineBesideTheProgram)
{
    TemporaryFolder folder;
    corvane::testing::WriteWav(folder / "sound.wav", 8000, 4000);
    auto prober = ProcessMediaProber::ForProgramFolder(std::filesystem::path(CORVANE_CLI).parent_path());
    EXPECT_EQ(prober.ProbeMediaLength((folder / "sound.wav").string()), "0.5,done...");
}

TEST(ProcessMediaProber, ADropGoesOnPastAFileWhoseReadNeverReturns)
{
    TemporaryFolder folder;
    corvane::testing::MediaRecipe stream;
    stream.format = "mpeg2video";
    stream.video = AV_CODEC_ID_MPEG2VIDEO;
    stream.frames = 250; // 10 s
    if (!corvane::testing::CanEncode(stream.video)) {
        GTEST_SKIP() << "this libavcodec has no MPEG-2 video encoder";
    }
    ASSERT_EQ(corvane::testing::WriteMedia(folder / "stream.m2v", stream), "");
    corvane::testing::WriteWav(folder / "sound.wav", 8000, 12000);
    std::filesystem::create_directory(folder / "disk");
    // The read halfway through the stream never returns.
    corvane::testing::StalledDisk disk(folder / "stream.m2v", folder / "disk",
                                       std::filesystem::file_size(folder / "stream.m2v") / 2);
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Problem();
    }
    // Far past the file's time limit (10 s in the helper, 15 s here): only a drop that waits for the
    // read, in the helper or in killing it, sees this end it.
    disk.EndAfter(std::chrono::seconds(45));
    ProcessMediaProber prober(CORVANE_CLI);
    const std::string sound = (folder / "sound.wav").string();
    EXPECT_EQ(Drop(prober, {sound, disk.File().string(), sound}),
              (std::vector<std::string>{"1.5,done...", kFailed, "1.5,done..."}));
    EXPECT_FALSE(disk.EndedByTimer()) << "the drop waited for the read";
}

// Stand-ins for the helper, to see what the prober makes of helpers that misbehave.
class FakeHelper : public ::testing::Test
{
protected:
    // A helper that checks its options, notes its process id and its files in $PIDS, and runs `body`
    // for each file "$f". The usual body answers 1.5 s.
    std::string Helper(const std::string& body = R"(printf '%s\0%s\0' "$f" 1.5,done...)")
    {
        const auto path = m_folder / ("helper" + std::to_string(++m_count));
        corvane::testing::WriteBytes(path, "#!/bin/bash\nPIDS='" + Pids().string() +
                                               "'\n"
                                               R"([ "$1 $2 $3 $4" = "probe --null --end-with-parent --" ] || exit 9
shift 4
echo $$ "$@" >>"$PIDS"
for f; do
)" + body + "\ndone\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    std::filesystem::path Pids() const { return m_folder / "pids"; }

    // Each helper started: its process id and the files it was given.
    std::vector<std::pair<pid_t, std::string>> Started() const
    {
        std::ifstream in(Pids());
        std::vector<std::pair<pid_t, std::string>> started;
        pid_t pid = 0;
        std::string files;
        while (in >> pid && std::getline(in, files)) {
            started.emplace_back(pid, files);
        }
        return started;
    }

    void ExpectAllEnded() const
    {
        for (const auto& [pid, files] : Started()) {
            EXPECT_TRUE(EndsWithinSeconds(pid)) << "helper " << pid << " for" << files << " outlived the run";
        }
    }

    TemporaryFolder m_folder;
    int m_count = 0;
};

TEST_F(FakeHelper, OneHelperAnswersTheWholeDropFileByFileWithinEachFilesDeadline)
{
    // Each file takes 0.4 s against a deadline of 1 s: the drop takes longer than one deadline.
    ProcessMediaProber prober(Helper(R"(sleep 0.4; printf '%s\0%s\0' "$f" 1.5,done...)"),
                              std::chrono::milliseconds(1000));
    const std::vector<std::string> files{"/a.mpg", "/b c.mpg", "/d.mpg", "/e.mpg"};
    EXPECT_EQ(Drop(prober, files), std::vector<std::string>(4, "1.5,done..."));
    ASSERT_EQ(Started().size(), 1U);
    EXPECT_EQ(Started()[0].second, " /a.mpg /b c.mpg /d.mpg /e.mpg");
    ExpectAllEnded();
}

TEST_F(FakeHelper, AFileThatBreaksTheHelperFailsAndANewHelperTakesTheRest)
{
    // The helper crashes on "crash", hangs on "hang", and prints garbage on "garbage".
    ProcessMediaProber prober(Helper(R"(case "$f" in
*crash*) kill -SEGV $$ ;;
*hang*) sleep 600 ;;
*garbage*) printf 'garbage\0' ;;
*) printf '%s\0%s\0' "$f" 1.5,done... ;;
esac)"),
                              std::chrono::milliseconds(1000));
    const std::vector<std::string> files{"/1", "/crash", "/2", "/hang", "/3", "/garbage", "/4"};
    const std::string ok = "1.5,done...";
    EXPECT_EQ(Drop(prober, files), (std::vector<std::string>{ok, kFailed, ok, kFailed, ok, kFailed, ok}));
    std::vector<std::string> given;
    for (const auto& [pid, names] : Started()) {
        given.push_back(names);
    }
    EXPECT_EQ(given, (std::vector<std::string>{" /1 /crash /2 /hang /3 /garbage /4", " /2 /hang /3 /garbage /4",
                                               " /3 /garbage /4", " /4"}));
    ExpectAllEnded();
}

TEST_F(FakeHelper, TakesOnlyTheExpectedRecord)
{
    struct Case
    {
        const char* what;
        const char* body;
    };
    const Case cases[] = {
        {"says nothing", "exit 0"},
        {"answers for another path", R"(printf '%s\0%s\0' /other.mpg 12.5,done...)"},
        {"answers garbage", R"(printf '%s\0%s\0' "$f" 'long enough,done...')"},
        {"answers a negative length", R"(printf '%s\0%s\0' "$f" -3,done...)"},
        {"answers in lines", R"(printf '%s\t%s\n' "$f" 12.5,done...)"},
        {"ends without the last NUL", R"(printf '%s\0%s' "$f" 12.5,done...; exit 0)"},
        {"floods its output", "exec yes"},
        {"floods its output with NULs", "exec cat /dev/zero"},
    };
    for (const auto& c : cases) {
        ProcessMediaProber prober(Helper(c.body));
        EXPECT_EQ(Drop(prober, {"/film.mpg", "/film.mpg"}), std::vector<std::string>(2, kFailed))
            << "a helper that " << c.what;
    }
    // The exit status says nothing: an answer given stands.
    ProcessMediaProber failing(Helper(R"(printf '%s\0%s\0' "$f" 0,done...; exit 1)"));
    EXPECT_EQ(failing.ProbeMediaLength("/film.mpg"), "0,done...");
    ExpectAllEnded();

    ProcessMediaProber missing(m_folder / "no-such-helper");
    EXPECT_EQ(Drop(missing, {"/a.mpg", "/b.mpg"}), std::vector<std::string>(2, kFailed));
}

TEST_F(FakeHelper, KillsTheHelperWithWhatItStartedWhenTheRunEnds)
{
    // The helper leaves a process behind that holds its output open, and would go on measuring.
    ProcessMediaProber prober(Helper(R"(sleep 600 & echo $! >>"$PIDS"; printf '%s\0%s\0' "$f" 1.5,done...)"));
    {
        const auto run = prober.StartDrop({"/a.mpg", "/b.mpg", "/c.mpg"});
        EXPECT_EQ(run->Next(), "1.5,done...");
    }
    EXPECT_GE(Started().size(), 2U) << "the process left behind was not noted";
    ExpectAllEnded();
}

TEST_F(FakeHelper, AnAnswerIsAwaitedInStepsWithinTheFilesOwnDeadline)
{
    // "/slow" answers after 0.5 s, "/hang" never; each file has 1 s.
    ProcessMediaProber prober(Helper(R"(case "$f" in
*slow*) sleep 0.5; printf '%s\0%s\0' "$f" 1.5,done... ;;
*) sleep 600 ;;
esac)"),
                              std::chrono::milliseconds(1000));
    auto run = prober.StartDrop({"/slow", "/hang", "/left"});
    // Steps of 20 ms: a dozen and more pass before the answer, each ending without one.
    const auto answerAfterSteps = [&run](int& steps) {
        for (steps = 0; steps < 1000; ++steps) {
            if (auto answer = run->NextWithin(std::chrono::milliseconds(20))) {
                return *answer;
            }
        }
        return std::string("no answer");
    };
    int steps = 0;
    EXPECT_EQ(answerAfterSteps(steps), "1.5,done...");
    EXPECT_GT(steps, 1);
    // The deadline runs on from the first step, not from each: the hanging file fails after 1 s.
    EXPECT_EQ(answerAfterSteps(steps), kFailed);
    EXPECT_LT(steps, 1000);
    // A run dropped between two steps ends its helper too.
    EXPECT_EQ(run->NextWithin(std::chrono::milliseconds(20)), std::nullopt);
    run.reset();
    ExpectAllEnded();
}

TEST_F(FakeHelper, GivesUpTheFileOnceTheCancelDescriptorIsReadable)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // A helper that would answer, given the time: a cancelled probe must not wait for it.
    const std::string slow = Helper(R"(sleep 0.5; printf '%s\0%s\0' "$f" 1,done...)");
    EXPECT_EQ(ProcessMediaProber(slow, ProcessMediaProber::kDefaultDeadline, ends[0]).ProbeMediaLength("/a.mpg"),
              "1,done...");
    ASSERT_EQ(::write(ends[1], "x", 1), 1);
    EXPECT_EQ(ProcessMediaProber(slow, ProcessMediaProber::kDefaultDeadline, ends[0]).ProbeMediaLength("/a.mpg"),
              kFailed);
    // The cancelled helper is killed, whether or not it got as far as noting its number.
    ExpectAllEnded();
    ::close(ends[0]);
    ::close(ends[1]);
}

} // namespace
} // namespace corvane::platform
