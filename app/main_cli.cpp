// mpeg-corvane-cli: the program's planner without a window.

#include "app/CalcCommand.h"
#include "app/PlanCommand.h"
#include "app/PlanReport.h"
#include "app/ProbeCommand.h"
#include "core/HeadlessForm.h"
#include "core/Version.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitUsage = 2;

void PrintHelp(std::ostream& out)
{
    out << "Usage: mpeg-corvane-cli COMMAND [ARGUMENTS]\n"
           "       mpeg-corvane-cli --help | --version\n"
           "\n"
           "Plans the bitrates of a set of MPEG encodes so that together they fill a medium.\n"
           "\n"
           "Commands:\n"
           "  calc   compute a plan from the command line (calc --help for its arguments)\n"
           "  plan   load a work file and show its plan (plan --help)\n"
           "  probe  measure the playing time of media files (probe --help)\n";
}

int Calc(const std::vector<std::string>& args)
{
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << corvane::cli::CalcUsage();
            return 0;
        }
    }
    std::string error;
    const auto options = corvane::cli::ParseCalcArguments(args, error);
    if (!options) {
        std::cerr << "mpeg-corvane-cli calc: " << error << '\n';
        return kExitUsage;
    }
    corvane::core::HeadlessForm h;
    corvane::cli::RunCalc(*options, h);
    if (options->json) {
        std::cout << corvane::cli::PlanJson(h.form, h.view).dump() << '\n';
    } else {
        corvane::cli::PrintPlanTable(std::cout, h.form, h.view);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        PrintHelp(std::cerr);
        return kExitUsage;
    }
    const std::string_view command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h") {
        PrintHelp(std::cout);
        return 0;
    }
    if (command == "--version") {
        std::cout << "mpeg-corvane-cli " << corvane::core::kVersionText << '\n';
        return 0;
    }
    if (command == "calc") {
        return Calc(args);
    }
    if (command == "plan") {
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            std::cout << corvane::cli::PlanUsage();
            return 0;
        }
        return corvane::cli::RunPlanCommand(args, std::cout, std::cerr);
    }
    if (command == "probe") {
        return corvane::cli::RunProbeCommand(args, std::cout, std::cerr);
    }
    std::cerr << "mpeg-corvane-cli: unknown command '" << command << "' (see --help)\n";
    return kExitUsage;
}
