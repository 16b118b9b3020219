#include "app/ProbeCommand.h"

#include "core/NumberText.h"
#include "core/ProbeAnswer.h"
#include "media/MediaProbe.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace corvane::cli {

namespace {

constexpr int kExitAllMeasured = 0;
constexpr int kExitSomeNotMeasured = 1;
constexpr int kExitUsage = 2;

// Whether the answer gives the file a length: "0,failed..." does not, and neither does "0,done...",
// a file too short to tell.
bool Measured(const std::string& answer)
{
    const auto seconds = core::ProbeAnswerSeconds(answer);
    return seconds && core::ReadNumber(*seconds) > 0;
}

// One file's answer as JSON: the seconds as a number (whole seconds as an integer, as the answer
// writes them), the status text, and the path's bytes. A path need not be UTF-8; the JSON text must
// be, so "path" shows such a path with replacement characters and "PathBytes" keeps it exactly.
nlohmann::ordered_json AnswerJson(const std::string& path, const std::string& answer)
{
    const auto measured = core::ProbeAnswerSeconds(answer);
    const std::string_view seconds = measured.value_or("0");
    nlohmann::ordered_json entry;
    entry["path"] = path;
    if (seconds.find('.') == std::string_view::npos) {
        entry["seconds"] = static_cast<std::int64_t>(core::ReadNumber(seconds));
    } else {
        entry["seconds"] = core::ReadNumber(seconds);
    }
    entry["status"] = measured ? core::kProbeDoneStatus : core::kProbeFailedStatus;
    auto bytes = nlohmann::ordered_json::array();
    for (const char c : path) {
        bytes.push_back(static_cast<unsigned char>(c));
    }
    entry["PathBytes"] = std::move(bytes);
    return entry;
}

// Ends this process when the one that started it ends, so that a helper measuring a window's drop
// never outlives the window, however the window ends. A parent that is already gone (this process
// was handed to init) ends it at once.
void EndWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1) {
        std::_Exit(kExitSomeNotMeasured);
    }
}

enum class Format
{
    Lines,
    Json,
    Null,
};

// Measures `files` and hands what is to be printed to `print`, each file's record as soon as it is
// known (all at once in JSON). Returns the exit code.
int MeasureFiles(const std::vector<std::string>& files, Format format,
                 const std::function<void(const std::string&)>& print)
{
    bool allMeasured = true;
    if (format == Format::Json) {
        auto answers = nlohmann::ordered_json::array();
        for (const auto& file : files) {
            const std::string answer = media::ProbeMediaLength(file);
            allMeasured = allMeasured && Measured(answer);
            answers.push_back(AnswerJson(file, answer));
        }
        print(answers.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
    } else {
        for (const auto& file : files) {
            const std::string answer = media::ProbeMediaLength(file);
            allMeasured = allMeasured && Measured(answer);
            print(format == Format::Null ? file + '\0' + answer + '\0' : file + '\t' + answer + '\n');
        }
    }
    return allMeasured ? kExitAllMeasured : kExitSomeNotMeasured;
}

// Writes all of `bytes` to the pipe `fd`, in the child. Should the parent be gone, the child has no
// one left to tell: it stops writing (SIGPIPE, when not ignored, ends it first).
void WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Measures `files` in a child process and passes on what it prints to `out` as it comes. Each file
// is measured on a thread of its own with its time limit, so that a read that blocks fails its file
// and the next is measured; but a process cannot end while one of its reads is blocked (a read from
// a file system that stopped answering waits even through SIGKILL). Only the child ever reads a
// media file: it gives its last record and its exit code and then ends when it can, while this
// process, the one the caller waits for, returns the code at once. Nothing when no child could be
// started.
std::optional<int> MeasureInChild(const std::vector<std::string>& files, Format format, bool endWithParent,
                                  std::ostream& out)
{
    int output[2];
    int status[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    if (::pipe2(status, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return std::nullopt;
    }
    out.flush(); // nothing buffered may be printed twice
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(output[0]);
        ::close(status[0]);
        // The child speaks through its pipes only. It lets go of the streams it was given, which a
        // caller may read to their end: a child held by a read must not hold them too.
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            if (stream == nothing || stream == output[1] || stream == status[1]) {
                continue; // a standard stream that was closed, now taken by one of these
            }
            if (nothing < 0 || ::dup2(nothing, stream) < 0) {
                ::close(stream);
            }
        }
        if (nothing > STDERR_FILENO) {
            ::close(nothing);
        }
        if (endWithParent) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) {
                std::_Exit(kExitSomeNotMeasured);
            }
        }
        const int code = MeasureFiles(files, format, [&](const std::string& text) { WriteAll(output[1], text); });
        ::close(output[1]);
        const auto byte = static_cast<char>(code);
        WriteAll(status[1], std::string_view(&byte, 1));
        ::close(status[1]);
        std::_Exit(code); // a thread still in a read that blocks keeps the child until that read returns
    }
    ::close(output[1]);
    ::close(status[1]);
    if (child < 0) {
        ::close(output[0]);
        ::close(status[0]);
        return std::nullopt;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        out.write(buffer, got);
        out.flush();
    }
    char code = kExitSomeNotMeasured;
    ssize_t got = 0;
    do {
        got = ::read(status[0], &code, 1);
    } while (got < 0 && errno == EINTR);
    ::close(output[0]);
    ::close(status[0]);
    if (got != 1) {
        // The child ended without its code (it crashed): it is gone, and reaped at once.
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return kExitSomeNotMeasured;
    }
    // Reaped if it has ended; a child held by a read is handed to init when this process ends.
    (void)::waitpid(child, nullptr, WNOHANG); // either way nothing is left to do with it
    return static_cast<int>(code);
}

} // namespace

const char* ProbeUsage()
{
    return "Usage: mpeg-corvane-cli probe [--json | --null] [--end-with-parent] [--] FILE...\n"
           "\n"
           "Measures the playing time of media files. Prints one line per file: the path, a tab, and\n"
           "the seconds with at most two decimals followed by \",done...\", or \"0,failed...\" when the\n"
           "file cannot be measured, or not within 10 seconds (a read that blocks included). --json\n"
           "prints an array of {\"path\", \"seconds\", \"status\", \"PathBytes\"}; PathBytes lists the\n"
           "path's bytes (0 to 255), which keep a path that is not valid UTF-8 exactly. --null prints\n"
           "each file as its path and its answer, each ended by a NUL byte, which no path can hold: a\n"
           "reader can split the output whatever the paths hold.\n"
           "--end-with-parent ends the command when the process that started it ends. Arguments after\n"
           "\"--\" are files even when they start with \"-\".\n"
           "\n"
           "Exit codes: 0 when every file was measured, 1 when any was not (a length of 0 counts as\n"
           "not measured), 2 for wrong arguments.\n";
}

int RunProbeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool json = false;
    bool null = false;
    bool endWithParent = false;
    std::vector<std::string> files;
    bool options = true;
    for (const auto& arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--json") {
            json = true;
        } else if (options && arg == "--null") {
            null = true;
        } else if (options && arg == "--end-with-parent") {
            EndWithParent();
            endWithParent = true;
        } else if (options && (arg == "--help" || arg == "-h")) {
            out << ProbeUsage();
            return 0;
        } else if (options && arg.size() > 1 && arg.front() == '-') {
            err << "mpeg-corvane-cli probe: " << arg << ": unknown option\n";
            return kExitUsage;
        } else {
            files.push_back(arg);
        }
    }
    if (json && null) {
        err << "mpeg-corvane-cli probe: --json and --null exclude each other\n";
        return kExitUsage;
    }
    if (files.empty()) {
        err << "mpeg-corvane-cli probe: no file given\n";
        return kExitUsage;
    }

    const Format format = json ? Format::Json : (null ? Format::Null : Format::Lines);
    if (const auto code = MeasureInChild(files, format, endWithParent, out)) {
        return *code;
    }
    // No child to be had: measured here, where a read that blocks holds the process until it returns.
    return MeasureFiles(files, format, [&](const std::string& text) { out << text << std::flush; });
}

} // namespace corvane::cli
