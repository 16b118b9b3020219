// mpeg-corvane-cli: the program's planner without a window.

#include "app/AuthorCommand.h"
#include "app/CalcCommand.h"
#include "app/CheckCommand.h"
#include "app/FitCommand.h"
#include "app/PlanCommand.h"
#include "app/ProbeCommand.h"
#include "core/Version.h"
#include "disc/MediaPresets.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Exit code 2 for a missing or unknown command, as the help text lists for bad arguments.
constexpr int kExitUsage = 2;

// Goes to stdout when help is asked for, and to stderr when no command is given. The text ends
// with the list of media presets.
void PrintHelp(std::ostream& out)
{
    out << "Usage: mpeg-corvane-cli COMMAND [ARGUMENTS]\n"
           "       mpeg-corvane-cli --help | --version\n"
           "\n"
           "Plans the bitrates of a set of MPEG encodes so that together they fill a medium.\n"
           "\n"
           "Commands:\n"
           "  calc   compute a plan from the command line (calc --help for its arguments)\n"
           "  fit    measure media files, plan them, and write an ffmpeg script (fit --help)\n"
           "  author encode media files to fill a disc and make its image (author --help)\n"
           "  check  add up encoded files against the medium (check --help)\n"
           "  plan   load a work file and show its plan (plan --help)\n"
           "  probe  measure the playing time of media files (probe --help)\n"
           "\n"
           "Exit codes: 0 done, 1 a file cannot be read or written, 2 bad arguments,\n"
           "3 the plan or the files do not fit (calc, plan and fit with --check; check and author always).\n"
           "\n"
        << corvane::disc::MediaPresetHelp();
}

} // namespace

int main(int argc, char* argv[])
{
    // No command at all is an error: help on stderr and exit code 2, so a script sees the failure.
    if (argc < 2) {
        PrintHelp(std::cerr);
        return kExitUsage;
    }
    const std::string_view command = argv[1];
    // argc is at least 2 here, so argv + 2 is a valid end point. With only a command, the command
    // gets an empty list.
    const std::vector<std::string> args(argv + 2, argv + argc);
    // --help and --version are recognised only in the command position. After a command they go to
    // that command.
    if (command == "--help" || command == "-h") {
        PrintHelp(std::cout);
        return 0;
    }
    if (command == "--version") {
        std::cout << "mpeg-corvane-cli " << corvane::core::kVersionText << '\n';
        return 0;
    }
    if (command == "calc") {
        return corvane::cli::RunCalcCommand(args, std::cout, std::cerr);
    }
    if (command == "fit") {
        return corvane::cli::RunFitCommand(args, std::cout, std::cerr);
    }
    if (command == "author") {
        return corvane::cli::RunAuthorCommand(args, std::cout, std::cerr);
    }
    if (command == "check") {
        return corvane::cli::RunCheckCommand(args, std::cout, std::cerr);
    }
    if (command == "plan") {
        // "plan --help" is answered here, wherever --help stands among the arguments, and
        // RunPlanCommand is not called at all.
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            std::cout << corvane::cli::PlanUsage();
            return 0;
        }
        return corvane::cli::RunPlanCommand(args, std::cout, std::cerr);
    }
    if (command == "probe") {
        return corvane::cli::RunProbeCommand(args, std::cout, std::cerr);
    }
    // The command name is echoed back in quotes. Nothing goes to stdout.
    std::cerr << "mpeg-corvane-cli: unknown command '" << command << "' (see --help)\n";
    return kExitUsage;
}
