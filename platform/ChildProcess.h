#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::platform {

/// One program to run to its end, and what it is given.
struct ChildCommand
{
    /// Looked up on PATH when it holds no '/', as a shell would; run as it is otherwise.
    std::string program;
    /// Its arguments after its own name, each passed as it is: no shell reads them.
    std::vector<std::string> arguments;
    /// Its stderr is appended to this file, created when missing and never opened through a symbolic
    /// link; empty: its stderr goes to /dev/null.
    std::filesystem::path log;
    /// Variables set for it on top of this process's environment, replacing any of the same name.
    std::vector<std::pair<std::string, std::string>> environment;
    /// The folder it runs in; empty: this process's. A `program` with a '/' that is not absolute is
    /// found from there, and so are relative paths in `arguments`; `log` is opened before, from here.
    std::filesystem::path workingFolder;
    /// Once this descriptor (when not -1) is readable, the run is given up: the child's process group
    /// gets SIGTERM, and SIGKILL after `grace`. Nothing reads it, so a pipe that stays readable (the
    /// termination signals' one) ends every later run too, before its program starts.
    int cancel = -1;
    std::chrono::milliseconds grace{2000};
};

/// How the run ended.
struct ChildResult
{
    bool started = false;
    bool notFound = false;  ///< the program does not exist (on PATH, or at its path)
    std::string error;      ///< why it could not be started otherwise, empty when it was
    bool cancelled = false; ///< the cancel descriptor ended the run (whatever the child did then)
    int exitStatus = -1;    ///< its exit status, -1 when a signal ended it or it did not start
    int signal = 0;         ///< the signal that ended it, 0 when it exited

    /// Started, not cancelled and exited with status 0.
    bool Succeeded() const { return started && !cancelled && exitStatus == 0; }
};

/// Runs `command` in a process group of its own, stdin on /dev/null, and hands each line of its stdout
/// (without its '\n') to `onLine` as it comes; a last line without '\n' is handed over at the end, and
/// a line longer than `kLongestLine` in pieces of that length. Returns once the child has ended and
/// been reaped, also when it closed its stdout long before; what it started and left behind is not
/// waited for. If `onLine` throws, the child's process group is killed and reaped before the
/// exception goes on.
ChildResult RunChild(const ChildCommand& command, const std::function<void(std::string_view)>& onLine);

/// Longer lines of a child's stdout come in pieces of this many bytes, so that a child cannot make
/// this process hold more.
inline constexpr std::size_t kLongestLine = 64 * 1024;

/// The last `count` lines of the file at `path` (a log), oldest first, without their line ends ('\n',
/// and a '\r' before it); a final '\n' ends the last line and does not start an empty one. Only the
/// file's last 256 KiB are read. Empty when the file cannot be read.
std::vector<std::string> LastLines(const std::filesystem::path& path, std::size_t count);

} // namespace corvane::platform
