// The child runner against real programs: how they end, their lines, their log, what they are given,
// and cancellation; then ffmpeg itself, its progress read through the runner.
#include "platform/ChildProcess.h"

#include "TemporaryFolder.h"
#include "disc/FfmpegProgress.h"
#include "platform/ProgramSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace corvane::platform {
namespace {

using corvane::testing::ReadBytes;
using corvane::testing::TemporaryFolder;
using corvane::testing::WriteBytes;

// Pairs the run's result with every line passed to the callback, in the order they arrived.
struct Outcome
{
    ChildResult result;
    std::vector<std::string> lines;
};

Outcome Collect(const ChildCommand& command)
{
    Outcome run;
    // emplace_back builds a std::string from each view, so the vector owns a copy of every line's
    // text.
    run.result = RunChild(command, [&](std::string_view line) { run.lines.emplace_back(line); });
    return run;
}

// Only the program and its arguments are set; every other ChildCommand field keeps its default. A
// bare name like "true" is looked up on PATH.
ChildCommand Program(std::string program, std::vector<std::string> arguments = {})
{
    ChildCommand command;
    command.program = std::move(program);
    command.arguments = std::move(arguments);
    return command;
}

ChildCommand Shell(const std::string& script)
{
    return Program("sh", {"-c", script});
}

// Whether the process is gone: ended and reaped, or ended and waiting for its new parent to reap it.
bool Gone(pid_t pid)
{
    // Up to 200 tries 25 ms apart, about 5 s. A /proc entry that cannot be read counts as gone,
    // and the third field of stat is the state letter.
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string number, name, state;
        if (!(stat >> number >> name >> state) || state == "Z") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

class ChildProcess : public ::testing::Test
{
protected:
    // Every run reaps its child, whatever way it ended.
    void TearDown() override
    {
        // errno is cleared so the ECHILD check reflects this call. With WNOHANG, waitpid returns 0
        // for a child still running and its pid for an unreaped one; only when no child is left
        // does it return -1 with ECHILD.
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child was left unreaped";
        EXPECT_EQ(errno, ECHILD);
    }
};

TEST_F(ChildProcess, EndsAsTheProgramEnded)
{
    const struct
    {
        const char* what;
        ChildCommand command;
        bool started;
        bool notFound;
        int exitStatus;
        int signal;
    } cases[] = {
        {"true, found on PATH", Program("true"), true, false, 0, 0},
        {"false", Program("false"), true, false, 1, 0},
        {"a status of its own", Shell("exit 7"), true, false, 7, 0},
        {"a signal", Shell("kill -TERM $$"), true, false, -1, SIGTERM},
        {"closes its stdout, then goes on", Shell("exec >&-; sleep 0.3; exit 5"), true, false, 5, 0},
        {"no such program on PATH", Program("corvane-no-such-program"), false, true, -1, 0},
        {"no such program at its path", Program("/nonexistent/corvane/program"), false, true, -1, 0},
    };
    for (const auto& c : cases) {
        const ChildResult result = Collect(c.command).result;
        EXPECT_EQ(result.started, c.started) << c.what;
        EXPECT_EQ(result.notFound, c.notFound) << c.what;
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.what;
        EXPECT_EQ(result.signal, c.signal) << c.what;
        EXPECT_FALSE(result.cancelled) << c.what;
        EXPECT_EQ(result.Succeeded(), c.exitStatus == 0) << c.what;
        EXPECT_EQ(result.error.empty(), c.started) << c.what;
    }
}

TEST_F(ChildProcess, EndsWithTheChildThoughWhatItStartedGoesOnWriting)
{
    // Lines of 1000 bytes taken slowly: the writer left behind keeps the pipe full.
    const ChildResult result =
        RunChild(Shell("yes \"$(printf '%01000d' 0)\" & sleep 0.2; exit 3"),
                 [](std::string_view) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    EXPECT_EQ(result.exitStatus, 3);
}

TEST_F(ChildProcess, HandsOverEveryLineOfItsOutputInOrder)
{
    // A last piece with no newline is still handed over as a line, giving 100000 + 1.
    const Outcome many = Collect(Shell("seq 1 100000; printf last"));
    EXPECT_TRUE(many.result.Succeeded());
    ASSERT_EQ(many.lines.size(), 100001U);
    for (std::size_t i = 0; i < 100000; ++i) {
        ASSERT_EQ(many.lines[i], std::to_string(i + 1));
    }
    EXPECT_EQ(many.lines.back(), "last");

    // The script writes 65546 bytes, which matches longLine only while kLongestLine is 65536. A
    // longer line is passed on in two pieces, the first exactly kLongestLine long.
    const std::string longLine(kLongestLine + 10, 'x');
    const struct
    {
        const char* script;
        std::vector<std::string> lines;
    } cases[] = {
        {"printf 'a\\n\\nb\\n'", {"a", "", "b"}},
        {"printf ''", {}},
        {"head -c 65546 /dev/zero | tr '\\0' x; echo; echo next",
         {longLine.substr(0, kLongestLine), longLine.substr(kLongestLine), "next"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Collect(Shell(c.script)).lines, c.lines) << c.script;
    }
}

TEST_F(ChildProcess, GetsItsArgumentsAndNoTerminal)
{
    // This process's stdin a pipe for the while, as a terminal would be: the child must not share it.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    // A close-on-exec copy of the real stdin, so it can be put back afterwards and the pipe
    // becomes this process's stdin meanwhile.
    const int savedStdin = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    ASSERT_GE(::dup2(ends[0], STDIN_FILENO), 0);
    ChildCommand command =
        Shell("printf '%s\\n' \"$1\"; readlink /proc/self/fd/0; echo $$; cut -d' ' -f5 /proc/$$/stat");
    command.arguments.insert(command.arguments.end(), {"sh", "a b;$(false)*'\""});
    const Outcome run = Collect(command);
    ::dup2(savedStdin, STDIN_FILENO);
    for (const int fd : {savedStdin, ends[0], ends[1]}) {
        ::close(fd);
    }
    ASSERT_TRUE(run.result.Succeeded()) << run.result.error;
    ASSERT_EQ(run.lines.size(), 4U);
    // $1 is printed verbatim, so the quotes, $() and * reached the shell as one word.
    EXPECT_EQ(run.lines[0], "a b;$(false)*'\"") << "no shell read the argument";
    EXPECT_EQ(run.lines[1], "/dev/null");
    // Field 5 of /proc/PID/stat is the process group id; equal to the shell's own pid, it makes
    // the shell the group's leader.
    EXPECT_EQ(run.lines[2], run.lines[3]) << "it leads a process group of its own";
    EXPECT_NE(run.lines[3], std::to_string(::getpgrp()));
}

TEST_F(ChildProcess, GetsTheVariablesSetOnTopOfOurs)
{
    // The parent's value must be replaced by the command's, not added as a second entry.
    ASSERT_EQ(::setenv("CORVANE_CHILD_TEST", "parent", 1), 0);
    ChildCommand command = Program("env");
    command.environment = {{"VIDEO_FORMAT", "PAL"}, {"CORVANE_CHILD_TEST", "child"}};
    const Outcome run = Collect(command);
    ASSERT_TRUE(run.result.Succeeded()) << run.result.error;
    std::vector<std::string> ours;
    bool inherited = false;
    for (const auto& line : run.lines) {
        if (line.starts_with("VIDEO_FORMAT=") || line.starts_with("CORVANE_CHILD_TEST=")) {
            ours.push_back(line);
        }
        inherited = inherited || line.starts_with("PATH=");
    }
    // Sorted because env prints variables in no set order.
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, (std::vector<std::string>{"CORVANE_CHILD_TEST=child", "VIDEO_FORMAT=PAL"}))
        << "each once, ours replacing the inherited one";
    EXPECT_TRUE(inherited) << "the rest of the environment is inherited";
}

TEST_F(ChildProcess, RunsInItsWorkingFolderAndFailsToStartWithoutIt)
{
    const TemporaryFolder folder;
    ChildCommand command = Shell("pwd -P; touch made-here");
    command.workingFolder = folder.Path();
    const Outcome run = Collect(command);
    ASSERT_TRUE(run.result.Succeeded()) << run.result.error;
    ASSERT_EQ(run.lines.size(), 1U);
    // pwd -P prints the path with its links resolved, so it is compared with the canonical form of
    // the folder.
    EXPECT_EQ(run.lines[0], std::filesystem::canonical(folder.Path()).string());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "made-here"));

    command.workingFolder = folder.Path() / "missing";
    const Outcome missing = Collect(command);
    // A working folder that does not exist stops the start instead of falling back to the current
    // folder.
    EXPECT_FALSE(missing.result.started) << "a folder that is not there is not replaced by ours";
}

TEST_F(ChildProcess, AppendsItsErrorsToTheLog)
{
    TemporaryFolder folder;
    const auto log = folder / "encode.log";
    WriteBytes(log, "earlier run\n");
    // 200000 lines go to stderr, which lands in the log; only stdout's "done" reaches the
    // callback.
    ChildCommand command = Shell("seq 1 200000 >&2; echo done");
    command.log = log;
    const Outcome run = Collect(command);
    EXPECT_TRUE(run.result.Succeeded());
    EXPECT_EQ(run.lines, std::vector<std::string>{"done"});
    // The earlier contents stay at the start, showing that the log is appended to rather than
    // truncated.
    EXPECT_EQ(ReadBytes(log).substr(0, 14), "earlier run\n1\n");
    EXPECT_EQ(LastLines(log, 3), (std::vector<std::string>{"199998", "199999", "200000"}));

    // A log reached through a symbolic link is refused, and the link's target left as it was.
    const auto target = folder / "target";
    WriteBytes(target, "kept");
    std::filesystem::create_symlink(target, folder / "link.log");
    command.log = folder / "link.log";
    const Outcome refused = Collect(command);
    // Refused before starting, yet not reported as not found, with the link's name in the error.
    EXPECT_FALSE(refused.result.started);
    EXPECT_FALSE(refused.result.notFound);
    EXPECT_NE(refused.result.error.find("link.log"), std::string::npos) << refused.result.error;
    EXPECT_EQ(ReadBytes(target), "kept");
}

TEST_F(ChildProcess, ReadsBackTheLastLinesOfALog)
{
    TemporaryFolder folder;
    const struct
    {
        std::string text;
        std::size_t count;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", 5, {"a", "b"}},
        {"a\nb\nc", 2, {"b", "c"}},
        {"a\r\nb\r\n", 1, {"b"}},
        {"a\n\n", 2, {"a", ""}},
        {"", 3, {}},
        {"a\n", 0, {}},
        // Only the end of a large log is read; its first line there, cut, is left out.
        {std::string(300 * 1024, 'x') + "\nend\n", 5, {"end"}},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / "log", c.text);
        EXPECT_EQ(LastLines(folder / "log", c.count), c.lines) << c.text.substr(0, 20);
    }
    EXPECT_TRUE(LastLines(folder / "missing", 3).empty());
}

TEST_F(ChildProcess, CancellingEndsTheWholeProcessGroup)
{
    const struct
    {
        const char* what;
        const char* script;
        int signal;
    } cases[] = {
        {"ends on SIGTERM", "sleep 30 & echo $!; wait", SIGTERM},
        {"ignores SIGTERM", "trap '' TERM; sleep 30 & echo $!; while :; do wait; done", SIGKILL},
    };
    for (const auto& c : cases) {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ChildCommand command = Shell(c.script);
        // The callback writes a byte once it has the grandchild's pid, making this descriptor
        // readable, which cancels the run.
        command.cancel = ends[0];
        // SIGTERM comes first; a group that ignores it gets SIGKILL after the 200 ms grace, and
        // result.signal reports which one ended the child.
        command.grace = std::chrono::milliseconds(200);
        pid_t grandchild = 0;
        const ChildResult result = RunChild(command, [&](std::string_view line) {
            grandchild = std::stoi(std::string(line));
            ASSERT_EQ(::write(ends[1], "x", 1), 1);
        });
        EXPECT_TRUE(result.started) << c.what;
        EXPECT_TRUE(result.cancelled) << c.what;
        EXPECT_FALSE(result.Succeeded()) << c.what;
        EXPECT_EQ(result.signal, c.signal) << c.what;
        ASSERT_GT(grandchild, 0) << c.what;
        // The grandchild shares the child's process group, so it must be killed along with the
        // child.
        EXPECT_TRUE(Gone(grandchild)) << c.what << ": what the child started was left running";

        // The descriptor stays readable: the next run does not start.
        ChildCommand next = Program("true");
        next.cancel = ends[0];
        const ChildResult nextResult = Collect(next).result;
        // The byte is never read away, so the descriptor stays readable and any later command
        // given it is cancelled before it starts.
        EXPECT_FALSE(nextResult.started) << c.what;
        EXPECT_TRUE(nextResult.cancelled) << c.what;
        ::close(ends[0]);
        ::close(ends[1]);
    }
}

TEST_F(ChildProcess, FollowsARealFfmpegEncodeToItsEnd)
{
    if (!FindProgram("ffmpeg")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    TemporaryFolder folder;
    const auto output = folder / "clip.mpg";
    ChildCommand command = Program(
        "ffmpeg", {"-nostdin", "-hide_banner", "-f", "lavfi", "-i", "testsrc=duration=2:size=352x288:rate=25", "-c:v",
                   "mpeg1video", "-b:v", "1150k", "-f", "mpeg", "-progress", "pipe:1", "-nostats", output.string()});
    command.log = folder / "clip.log";
    disc::FfmpegProgressParser parser;
    std::vector<disc::FfmpegProgressBlock> blocks;
    const ChildResult result = RunChild(command, [&](std::string_view line) {
        // Feed returns a block only once a complete progress block has been read.
        if (auto block = parser.Feed(line)) {
            blocks.push_back(*block);
        }
    });
    ASSERT_TRUE(result.Succeeded()) << result.error << "\n" << ReadBytes(folder / "clip.log");
    ASSERT_FALSE(blocks.empty());
    EXPECT_TRUE(blocks.back().ended);
    ASSERT_TRUE(blocks.back().outSeconds);
    EXPECT_NEAR(*blocks.back().outSeconds, 2.0, 0.1);
    // The last block's byte count must equal the size of the finished file.
    EXPECT_EQ(blocks.back().totalBytes, static_cast<std::int64_t>(std::filesystem::file_size(output)));
    // With the 2 s of the test source as the total, the final block estimates 100 percent.
    EXPECT_EQ(disc::EstimateProgress(blocks.back(), 2.0).percent, 100);
    EXPECT_FALSE(LastLines(folder / "clip.log", 5).empty()) << "ffmpeg's messages went to its log";
}

} // namespace
} // namespace corvane::platform
