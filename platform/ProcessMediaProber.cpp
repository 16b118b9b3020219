#include "platform/ProcessMediaProber.h"

#include "core/ProbeAnswer.h"
#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace corvane::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kFailed = core::kProbeFailed;

// What the helper may print after a path's NUL: the longest answer with its NUL fits well. A helper
// that says more is not answering a probe.
constexpr std::size_t kAnswerRoom = 64;

// The bytes of paths one helper is given at most. The kernel takes far more arguments (a quarter of
// the stack limit, 2 MiB by default); a drop beyond this, which the window's 70 rows never reach, is
// measured by more helpers in turn.
constexpr std::size_t kArgumentBytes = 128 * 1024;

// A path the helper can be given as one argument: an argument cannot hold a NUL, and an empty one
// names no file.
bool CanPass(const std::string& path)
{
    return !path.empty() && path.find('\0') == std::string::npos;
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

std::optional<pid_t> Spawn(const std::filesystem::path& cli, const std::vector<std::string>& files, int outputFd)
{
    std::vector<std::string> arguments{cli.string(), "probe", "--null", "--end-with-parent", "--"};
    arguments.insert(arguments.end(), files.begin(), files.end()); // after "--", a path starting with "-" is a path
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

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
        prepared && ::posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (!started) {
        return std::nullopt;
    }
    return pid;
}

// A started helper and the read end of its output. Whatever way it ends, the helper is gone
// afterwards with whatever it started, and no zombie is left behind.
class Helper
{
public:
    Helper(pid_t pid, int output)
        : m_pid(pid)
        , m_output(output)
    {}
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper()
    {
        m_output.Reset();
        // The helper leads its own process group, and while it is not reaped its number cannot be
        // taken by another: this reaches the helper and whatever it started, nothing else.
        ::kill(-m_pid, SIGKILL);
        // A failure other than EINTR means someone else reaped it (SIGCHLD ignored).
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    /// Reads the record of `path` ("PATH\0ANSWER\0") into `answer`. False when the helper ends,
    /// prints anything else or takes past `deadline`, or once `cancel` (when not -1) is readable; and
    /// false with `Paused` at `stepEnd` before the deadline, when the next call goes on reading the
    /// same record. What the helper printed beyond the record stays for the next file.
    bool ReadRecord(const std::string& path, int cancel, Clock::time_point deadline, Clock::time_point stepEnd,
                    std::string& answer)
    {
        m_paused = false;
        const std::size_t pathEnd = path.size();
        for (;;) {
            // Judge what has come so far: a wrong byte fails the file at once, not at the deadline.
            const std::size_t known = std::min(m_pending.size(), pathEnd);
            if (m_pending.compare(0, known, path, 0, known) != 0) {
                return false;
            }
            if (m_pending.size() > pathEnd) {
                if (m_pending[pathEnd] != '\0') {
                    return false;
                }
                const std::size_t answerEnd = m_pending.find('\0', pathEnd + 1);
                if (answerEnd != std::string::npos) {
                    answer = m_pending.substr(pathEnd + 1, answerEnd - pathEnd - 1);
                    m_pending.erase(0, answerEnd + 1);
                    return core::IsProbeAnswer(answer);
                }
                if (m_pending.size() - pathEnd > kAnswerRoom) {
                    return false;
                }
            }
            if (!ReadMore(cancel, deadline, stepEnd)) {
                return false;
            }
        }
    }

    /// Whether the last `ReadRecord` stopped at the end of its step, the record not yet complete.
    bool Paused() const { return m_paused; }

private:
    bool ReadMore(int cancel, Clock::time_point deadline, Clock::time_point stepEnd)
    {
        char buffer[4096];
        for (;;) {
            const auto now = Clock::now();
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::min(deadline, stepEnd) - now).count();
            if (left <= 0) {
                m_paused = now < deadline;
                return false;
            }
            pollfd watched[2] = {{m_output.Get(), POLLIN, 0}, {cancel, POLLIN, 0}};
            const int ready = ::poll(watched, cancel >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 60'000)));
            if (ready < 0 && errno != EINTR) {
                return false;
            }
            if (ready <= 0) {
                continue;
            }
            if (cancel >= 0 && watched[1].revents != 0) {
                return false;
            }
            const ssize_t got = ::read(m_output.Get(), buffer, sizeof buffer);
            if (got > 0) {
                m_pending.append(buffer, static_cast<std::size_t>(got));
                return true;
            }
            if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                return false; // the helper has ended, or its output cannot be read
            }
        }
    }

    pid_t m_pid;
    FileDescriptor m_output;
    std::string m_pending;
    bool m_paused = false;
};

class HelperRun final : public core::MediaProbeRun
{
public:
    HelperRun(std::filesystem::path cli, std::chrono::milliseconds deadline, int cancel, std::vector<std::string> files)
        : m_cli(std::move(cli))
        , m_deadline(deadline)
        , m_cancel(cancel)
        , m_files(std::move(files))
    {}

    std::string Next() override
    {
        for (;;) {
            if (auto answer = NextWithin(std::chrono::hours(1))) {
                return *std::move(answer);
            }
        }
    }

    std::optional<std::string> NextWithin(std::chrono::milliseconds wait) override
    {
        try {
            if (!m_awaited) {
                if (m_next >= m_files.size()) {
                    return kFailed;
                }
                const std::size_t index = m_next++;
                if (!CanPass(m_files[index])) {
                    return kFailed;
                }
                m_fileDeadline = Clock::now() + m_deadline;
                if (!m_helper && !Start(index)) {
                    return kFailed;
                }
                m_awaited = index;
            }
            std::string answer;
            const bool read =
                m_helper->ReadRecord(m_files[*m_awaited], m_cancel, m_fileDeadline, Clock::now() + wait, answer);
            if (!read && m_helper->Paused()) {
                return std::nullopt;
            }
            m_awaited.reset();
            if (!read) {
                m_helper.reset(); // the files after this one go to a new helper
                return kFailed;
            }
            if (m_next >= m_helperEnd) {
                m_helper.reset(); // its last file: it has nothing more to say
            }
            return answer;
        } catch (...) {
            // Only memory can run out here; the file is then simply not measured.
            m_awaited.reset();
            m_helper.reset();
            return kFailed;
        }
    }

private:
    // Starts a helper for the files from `first` on, up to the next file that cannot be passed or
    // the argument budget. False when no helper could be started.
    bool Start(std::size_t first)
    {
        std::vector<std::string> batch;
        std::size_t bytes = 0;
        std::size_t end = first;
        for (; end < m_files.size() && CanPass(m_files[end]); ++end) {
            bytes += m_files[end].size() + 1;
            if (end > first && bytes > kArgumentBytes) {
                break;
            }
            batch.push_back(m_files[end]);
        }
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return false;
        }
        FileDescriptor readEnd(ends[0]);
        FileDescriptor writeEnd(ends[1]);
        if (!KeepAboveStandardStreams(writeEnd)) {
            return false;
        }
        const auto pid = Spawn(m_cli, batch, writeEnd.Get());
        if (!pid) {
            return false;
        }
        // The output ends when the helper's copy of the write end closes.
        m_helper = std::make_unique<Helper>(*pid, readEnd.Release());
        m_helperEnd = end;
        return true;
    }

    std::filesystem::path m_cli;
    std::chrono::milliseconds m_deadline;
    int m_cancel;
    std::vector<std::string> m_files;
    std::size_t m_next = 0;
    std::unique_ptr<Helper> m_helper;
    std::size_t m_helperEnd = 0;          // the files before this index are the current helper's
    std::optional<std::size_t> m_awaited; // the file whose answer is awaited, between two steps
    Clock::time_point m_fileDeadline;     // and when it fails
};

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
    return StartDrop({path})->Next();
}

std::unique_ptr<core::MediaProbeRun> ProcessMediaProber::StartDrop(std::vector<std::string> files)
{
    return std::make_unique<HelperRun>(m_cli, m_deadline, m_cancel, std::move(files));
}

} // namespace corvane::platform
