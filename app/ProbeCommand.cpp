#include "app/ProbeCommand.h"

#include "core/NumberText.h"
#include "media/MediaProbe.h"

#include <nlohmann/json.hpp>
#include <ostream>

namespace corvane::cli {

namespace {

constexpr int kExitUsage = 2;

// One file's answer as JSON: the seconds as a number (whole seconds as an integer, as the answer
// writes them) and the status text.
nlohmann::ordered_json AnswerJson(const std::string& path, const std::string& answer)
{
    const auto comma = answer.find(',');
    const std::string seconds = answer.substr(0, comma);
    nlohmann::ordered_json entry;
    entry["path"] = path;
    if (seconds.find('.') == std::string::npos) {
        entry["seconds"] = static_cast<std::int64_t>(core::ReadNumber(seconds));
    } else {
        entry["seconds"] = core::ReadNumber(seconds);
    }
    entry["status"] = answer.substr(comma + 1);
    return entry;
}

} // namespace

const char* ProbeUsage()
{
    return "Usage: mpeg-corvane-cli probe [--json] [--] FILE...\n"
           "\n"
           "Measures the playing time of media files. Prints one line per file: the path, a tab, and\n"
           "the seconds with at most two decimals followed by \",done...\", or \"0,failed...\" when the\n"
           "file cannot be measured. --json prints an array of {\"path\", \"seconds\", \"status\"}.\n"
           "Arguments after \"--\" are files even when they start with \"-\".\n";
}

int RunProbeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool json = false;
    std::vector<std::string> files;
    bool options = true;
    for (const auto& arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--json") {
            json = true;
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
    if (files.empty()) {
        err << "mpeg-corvane-cli probe: no file given\n";
        return kExitUsage;
    }

    if (json) {
        auto answers = nlohmann::ordered_json::array();
        for (const auto& file : files) {
            answers.push_back(AnswerJson(file, media::ProbeMediaLength(file)));
        }
        // Paths need not be UTF-8; the JSON text must be.
        out << answers.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    } else {
        for (const auto& file : files) {
            // One flushed line per file, so that a reader sees each answer as soon as it is known.
            out << file << '\t' << media::ProbeMediaLength(file) << std::endl;
        }
    }
    return 0;
}

} // namespace corvane::cli
