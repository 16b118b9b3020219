#include "platform/ChildProcess.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane::platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often the loop looks whether the child has ended when the kernel gives no descriptor for it.
constexpr int kReapTickMs = 100;

// The bytes of a log `LastLines` reads at most, from its end.
constexpr std::streamoff kTailBytes = 256 * 1024;

// Moves a descriptor above the standard ones, so that making it the child's stdout or stderr is a
// real dup2 (which clears close-on-exec) even in a program started with those closed.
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

bool Readable(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1;
}

std::string SystemError(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// This process's environment with `extra` set on top, as "NAME=VALUE" texts.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& extra)
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        const bool replaced =
            std::any_of(extra.begin(), extra.end(), [&](const auto& variable) { return variable.first == name; });
        if (!replaced) {
            entries.emplace_back(text);
        }
    }
    for (const auto& [name, value] : extra) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Why `command` cannot be passed to a program at all; empty when it can.
std::string Unpassable(const ChildCommand& command)
{
    if (command.program.empty()) {
        return "no program named";
    }
    const auto holdsNul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
    if (holdsNul(command.program) || std::any_of(command.arguments.begin(), command.arguments.end(), holdsNul)) {
        return "an argument of " + command.program + " holds a NUL character";
    }
    for (const auto& [name, value] : command.environment) {
        if (name.empty() || name.find('=') != std::string::npos || holdsNul(name) || holdsNul(value)) {
            return "the environment variable \"" + name + "\" cannot be set for " + command.program;
        }
    }
    return {};
}

// Starts the program; its errno on failure (ENOENT when the program does not exist).
int Spawn(const ChildCommand& command, int outputFd, int logFd, pid_t& pid)
{
    std::vector<std::string> arguments{command.program};
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv = Pointers(arguments);
    std::vector<std::string> variables = EnvironmentWith(command.environment);
    std::vector<char*> envp = Pointers(variables);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return ENOMEM;
    }
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return ENOMEM;
    }
    sigset_t noSignals;
    sigemptyset(&noSignals);
    // A write to a closed pipe ends it as usual, and the SIGTERM that cancels a run reaches it even
    // when this process was started with SIGTERM ignored.
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    sigaddset(&defaultSignals, SIGTERM);
    const bool stderrPrepared =
        logFd >= 0 ? posix_spawn_file_actions_adddup2(&actions, logFd, STDERR_FILENO) == 0
                   : posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
    const bool prepared =
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO) == 0 && stderrPrepared &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) ==
            0 &&
        posix_spawnattr_setpgroup(&attributes, 0) == 0 && posix_spawnattr_setsigmask(&attributes, &noSignals) == 0 &&
        posix_spawnattr_setsigdefault(&attributes, &defaultSignals) == 0 &&
        (command.workingFolder.empty() ||
         posix_spawn_file_actions_addchdir_np(&actions, command.workingFolder.c_str()) == 0);
    // posix_spawnp searches PATH like execvp and reports a program it cannot run as its result.
    const int started =
        prepared ? ::posix_spawnp(&pid, argv.front(), &actions, &attributes, argv.data(), envp.data()) : ENOMEM;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

// A started child. Whatever way the run ends, the child is reaped; ended early (an exception), its
// process group is killed first.
class RunningChild
{
public:
    explicit RunningChild(pid_t pid)
        : m_pid(pid)
    {}
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    ~RunningChild()
    {
        if (m_reaped) {
            return;
        }
        Signal(SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    // The child leads its own process group, and until it is reaped its number cannot be taken by
    // another: this reaches the child and what it started, nothing else.
    void Signal(int signal) const
    {
        if (!m_reaped) {
            ::kill(-m_pid, signal);
        }
    }

    // Its wait status once it has ended; a status of -1 when someone else reaped it (SIGCHLD ignored).
    std::optional<int> TryReap()
    {
        int status = 0;
        const pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
        if (reaped == m_pid) {
            m_reaped = true;
            return status;
        }
        if (reaped < 0 && errno == ECHILD) {
            m_reaped = true;
            return -1;
        }
        return std::nullopt;
    }

private:
    pid_t m_pid;
    bool m_reaped = false;
};

// Cuts the child's stdout into lines for the caller.
class LineSplitter
{
public:
    explicit LineSplitter(const std::function<void(std::string_view)>& onLine)
        : m_onLine(onLine)
    {}

    void Add(std::string_view bytes)
    {
        m_pending.append(bytes);
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = m_pending.find('\n', start);
            if (end == std::string::npos) {
                break;
            }
            const std::string_view line(m_pending.data() + start, end - start);
            for (std::size_t at = 0; at < line.size() || at == 0; at += kLongestLine) {
                m_onLine(line.substr(at, kLongestLine));
            }
            start = end + 1;
        }
        m_pending.erase(0, start);
        while (m_pending.size() > kLongestLine) {
            m_onLine(std::string_view(m_pending).substr(0, kLongestLine));
            m_pending.erase(0, kLongestLine);
        }
    }

    void Finish()
    {
        if (!m_pending.empty()) {
            const std::string last = std::move(m_pending);
            m_pending.clear();
            m_onLine(last);
        }
    }

private:
    const std::function<void(std::string_view)>& m_onLine;
    std::string m_pending;
};

// Reads what the child's stdout holds now, up to `most` bytes: how many, or none at its end (or when it
// cannot be read).
std::optional<std::size_t> ReadSome(int fd, LineSplitter& lines, std::size_t most = 64 * 1024)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, std::min(most, sizeof buffer));
        if (got > 0) {
            lines.Add(std::string_view(buffer, static_cast<std::size_t>(got)));
            return static_cast<std::size_t>(got);
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got < 0 && errno == EAGAIN ? std::optional<std::size_t>(0) : std::nullopt;
    }
}

} // namespace

ChildResult RunChild(const ChildCommand& command, const std::function<void(std::string_view)>& onLine)
{
    ChildResult result;
    if (command.cancel >= 0 && Readable(command.cancel)) {
        result.cancelled = true;
        return result;
    }
    result.error = Unpassable(command);
    if (!result.error.empty()) {
        return result;
    }

    FileDescriptor log;
    if (!command.log.empty()) {
        log.Reset(::open(command.log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (log.Get() < 0 || !KeepAboveStandardStreams(log)) {
            result.error = SystemError("cannot open the log " + command.log.string(), errno);
            return result;
        }
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        result.error = SystemError("cannot make a pipe for " + command.program, errno);
        return result;
    }
    FileDescriptor output(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    if (!KeepAboveStandardStreams(writeEnd) || ::fcntl(output.Get(), F_SETFL, O_NONBLOCK) != 0) {
        result.error = SystemError("cannot make a pipe for " + command.program, errno);
        return result;
    }

    pid_t pid = -1;
    const int spawnError = Spawn(command, writeEnd.Get(), log.Get(), pid);
    if (spawnError != 0) {
        result.notFound = spawnError == ENOENT;
        result.error = SystemError("cannot run " + command.program, spawnError);
        return result;
    }
    result.started = true;
    RunningChild child(pid);
    // The output ends when the child's copies of the write end close.
    writeEnd.Reset();
    log.Reset();
    // Readable once the child has ended (Linux 5.3 on; the C library's own wrapper is newer). Without
    // it, the loop looks every tick.
    const FileDescriptor ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

    LineSplitter lines(onLine);
    bool outputOpen = true;
    Clock::time_point killAt = Clock::time_point::max(); // when SIGTERM gives way to SIGKILL
    std::optional<int> status;
    while (!(status = child.TryReap())) {
        pollfd watched[3];
        nfds_t count = 0;
        const auto watch = [&](int fd) -> pollfd* {
            watched[count] = {fd, POLLIN, 0};
            return &watched[count++];
        };
        const pollfd* out = outputOpen ? watch(output.Get()) : nullptr;
        const pollfd* cancel = command.cancel >= 0 && !result.cancelled ? watch(command.cancel) : nullptr;
        if (ended.Get() >= 0) {
            watch(ended.Get());
        }
        int timeout = ended.Get() >= 0 ? -1 : kReapTickMs;
        if (killAt != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(killAt - Clock::now()).count();
            const int untilKill = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
            timeout = timeout < 0 ? untilKill : std::min(timeout, untilKill);
        }
        const int ready = ::poll(watched, count, timeout);
        if (ready < 0 && errno != EINTR) {
            // Nothing can be watched: end the child rather than wait blind.
            child.Signal(SIGKILL);
            killAt = Clock::time_point::max();
            result.error = SystemError("cannot wait for " + command.program, errno);
            ::usleep(kReapTickMs * 1000);
            continue;
        }
        if (cancel != nullptr && cancel->revents != 0) {
            result.cancelled = true;
            child.Signal(SIGTERM);
            killAt = Clock::now() + command.grace;
        }
        if (Clock::now() >= killAt) {
            child.Signal(SIGKILL);
            killAt = Clock::time_point::max();
        }
        if (out != nullptr && out->revents != 0 && !ReadSome(output.Get(), lines)) {
            outputOpen = false;
        }
    }
    // What the child wrote just before it ended is still in the pipe. What it started and left
    // running may hold the pipe open and go on writing, so read no more than the pipe holds.
    const int capacity = ::fcntl(output.Get(), F_GETPIPE_SZ);
    std::size_t left = capacity > 0 ? static_cast<std::size_t>(capacity) : std::size_t{1} << 20;
    while (outputOpen && left > 0 && Readable(output.Get())) {
        const auto got = ReadSome(output.Get(), lines, left);
        outputOpen = got.has_value();
        left -= got.value_or(0);
    }
    lines.Finish();

    if (*status == -1) {
        result.error = "the exit status of " + command.program + " was lost";
    } else if (WIFEXITED(*status)) {
        result.exitStatus = WEXITSTATUS(*status);
    } else if (WIFSIGNALED(*status)) {
        result.signal = WTERMSIG(*status);
    }
    return result;
}

std::vector<std::string> LastLines(const std::filesystem::path& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (!in || size < 0 || count == 0) {
        return {};
    }
    const std::streamoff start = std::max<std::streamoff>(0, size - kTailBytes);
    std::string text(static_cast<std::size_t>(size - start), '\0');
    in.seekg(start);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (start > 0) {
        text.erase(0, text.find('\n') == std::string::npos ? text.size() : text.find('\n') + 1); // a cut line
    }
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    if (text.empty()) {
        return {};
    }
    std::vector<std::string> lines;
    std::size_t end = text.size();
    while (lines.size() < count) {
        const std::size_t newline = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
        const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        if (newline == std::string::npos) {
            break;
        }
        end = newline;
    }
    std::reverse(lines.begin(), lines.end());
    return lines;
}

} // namespace corvane::platform
