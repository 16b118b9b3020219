#include "platform/ProcessMediaProber.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace corvane::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kFailed = "0,failed...";

// The helper's exit codes: its file measured, or not.
constexpr int kExitMeasured = 0;
constexpr int kExitNotMeasured = 1;

// What the helper may print beyond the path and its tab: the longest answer with its newline fits
// well. A helper that says more is not answering a probe.
constexpr std::size_t kAnswerRoom = 64;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Reset(); }

    int Get() const { return m_fd; }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

// A started helper. Whatever way the probe ends, the helper is gone afterwards and no zombie is left
// behind; one that has not ended by itself is killed together with whatever it started.
class Helper
{
public:
    explicit Helper(pid_t pid)
        : m_pid(pid)
    {}
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper()
    {
        if (!m_reaped) {
            // The helper leads its own process group, and while it is not reaped its number cannot
            // be taken by another: this reaches the helper and whatever it started, nothing else.
            ::kill(-m_pid, SIGKILL);
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }

    /// Waits for the helper's exit until `deadline`; its wait status, or nothing when it is still
    /// running then (or cannot be waited for).
    std::optional<int> WaitUntil(Clock::time_point deadline)
    {
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_reaped = true;
                return status;
            }
            if (done < 0 && errno != EINTR) {
                m_reaped = true; // someone else reaped it (SIGCHLD ignored): nothing left to wait for
                return std::nullopt;
            }
            if (Clock::now() >= deadline) {
                return std::nullopt;
            }
            // It has closed its output already, so its exit is a matter of moments.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    pid_t m_pid;
    bool m_reaped = false;
};

bool IsProbeAnswer(std::string_view answer)
{
    if (answer == kFailed) {
        return true;
    }
    constexpr std::string_view done = ",done...";
    if (!answer.ends_with(done)) {
        return false;
    }
    const std::string_view seconds = answer.substr(0, answer.size() - done.size());
    return !seconds.empty() && seconds.front() != '-' && core::IsNumber(seconds);
}

// Moves a descriptor above the standard ones, so that making it the helper's stdout is a real dup2
// even in a program started with its stdout closed.
bool KeepAboveStandardStreams(FileDescriptor& fd)
{
    if (fd.Get() > STDERR_FILENO) {
        return true;
    }
    const int moved = ::fcntl(fd.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) {
        return false;
    }
    fd.Reset(moved);
    return true;
}

std::optional<pid_t> StartHelper(const std::filesystem::path& cli, const std::string& path, int outputFd)
{
    std::string program = cli.string();
    std::string command = "probe";
    std::string endOfOptions = "--"; // a path that starts with "-" is still a path
    std::string file = path;
    std::vector<char*> argv{program.data(), command.data(), endOfOptions.data(), file.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return std::nullopt;
    }
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    const bool prepared =
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) ==
            0 &&
        posix_spawnattr_setpgroup(&attributes, 0) == 0 && posix_spawnattr_setsigmask(&attributes, &noSignals) == 0 &&
        posix_spawnattr_setsigdefault(&attributes, &defaultSignals) == 0;

    pid_t pid = -1;
    // posix_spawn reports a missing or unrunnable program as its result.
    const bool started =
        prepared && ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (!started) {
        return std::nullopt;
    }
    return pid;
}

// Reads until the helper closes its output. False at the deadline, on a read error, when the output
// grows past `limit`, or once `cancel` (when not -1) is readable.
bool ReadAll(int fd, int cancel, Clock::time_point deadline, std::size_t limit, std::string& output)
{
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd watched[2] = {{fd, POLLIN, 0}, {cancel, POLLIN, 0}};
        const int ready = ::poll(watched, cancel >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready <= 0) {
            continue;
        }
        if (watched[1].revents != 0) {
            return false;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        output.append(buffer, static_cast<std::size_t>(got));
        if (output.size() > limit) {
            return false;
        }
    }
}

} // namespace

ProcessMediaProber::ProcessMediaProber(std::filesystem::path cliExecutable, std::chrono::milliseconds deadline,
                                       int cancelDescriptor)
    : m_cli(std::move(cliExecutable))
    , m_deadline(deadline)
    , m_cancel(cancelDescriptor)
{}

ProcessMediaProber ProcessMediaProber::ForProgramFolder(const std::filesystem::path& appFolder, int cancelDescriptor)
{
    return ProcessMediaProber(appFolder / "mpeg-corvane-cli", kDefaultDeadline, cancelDescriptor);
}

std::string ProcessMediaProber::ProbeMediaLength(const std::string& path)
{
    // An argument cannot hold a NUL; the helper would measure another path.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return kFailed;
    }
    try {
        const auto deadline = Clock::now() + m_deadline;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return kFailed;
        }
        FileDescriptor readEnd(ends[0]);
        FileDescriptor writeEnd(ends[1]);
        if (!KeepAboveStandardStreams(writeEnd)) {
            return kFailed;
        }
        const auto pid = StartHelper(m_cli, path, writeEnd.Get());
        if (!pid) {
            return kFailed;
        }
        Helper helper(*pid);
        writeEnd.Reset(); // the output ends when the helper's copy closes

        // The path is compared as it was sent, not parsed out of the line, so that paths holding
        // tabs or newlines are answered correctly too.
        const std::string expectedStart = path + '\t';
        std::string output;
        if (!ReadAll(readEnd.Get(), m_cancel, deadline, expectedStart.size() + kAnswerRoom, output)) {
            return kFailed;
        }
        const auto status = helper.WaitUntil(deadline);
        if (!status || !WIFEXITED(*status)) {
            return kFailed;
        }
        if (!output.starts_with(expectedStart) || !output.ends_with('\n')) {
            return kFailed;
        }
        std::string answer = output.substr(expectedStart.size(), output.size() - expectedStart.size() - 1);
        if (!IsProbeAnswer(answer)) {
            return kFailed;
        }
        // Exit code 1 tells that the file was not measured, which its answer of length 0 ("0,failed..."
        // or "0,done...") says already; with a length it is a helper that contradicts itself.
        const int code = WEXITSTATUS(*status);
        const bool notMeasured = answer.starts_with("0,");
        return code == kExitMeasured || (code == kExitNotMeasured && notMeasured) ? answer : kFailed;
    } catch (...) {
        // Only memory can run out here; the file is then simply not measured.
        return kFailed;
    }
}

} // namespace corvane::platform
