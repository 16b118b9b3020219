#include "app/ProbeCommand.h"

#include "core/NumberText.h"
#include "core/ProbeAnswer.h"
#include "media/MediaProbe.h"

#include <csignal>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sys/prctl.h>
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

} // namespace

const char* ProbeUsage()
{
    return "Usage: mpeg-corvane-cli probe [--json | --null] [--end-with-parent] [--] FILE...\n"
           "\n"
           "Measures the playing time of media files. Prints one line per file: the path, a tab, and\n"
           "the seconds with at most two decimals followed by \",done...\", or \"0,failed...\" when the\n"
           "file cannot be measured. --json prints an array of {\"path\", \"seconds\", \"status\",\n"
           "\"PathBytes\"}; PathBytes lists the path's bytes (0 to 255), which keep a path that is not\n"
           "valid UTF-8 exactly. --null prints each file as its path and its answer, each ended by a NUL\n"
           "byte, which no path can hold: a reader can split the output whatever the paths hold.\n"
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

    bool allMeasured = true;
    if (json) {
        auto answers = nlohmann::ordered_json::array();
        for (const auto& file : files) {
            const std::string answer = media::ProbeMediaLength(file);
            allMeasured = allMeasured && Measured(answer);
            answers.push_back(AnswerJson(file, answer));
        }
        out << answers.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    } else {
        for (const auto& file : files) {
            const std::string answer = media::ProbeMediaLength(file);
            allMeasured = allMeasured && Measured(answer);
            // One flushed record per file, so that a reader sees each answer as soon as it is known.
            if (null) {
                out << file << '\0' << answer << '\0' << std::flush;
            } else {
                out << file << '\t' << answer << std::endl;
            }
        }
    }
    return allMeasured ? kExitAllMeasured : kExitSomeNotMeasured;
}

} // namespace corvane::cli
