// mpeg-corvane-cli: the program's planner without a window.

#include "core/Version.h"

#include <iostream>
#include <string_view>

namespace {

constexpr int kExitUsage = 2;

void PrintHelp(std::ostream& out)
{
    out << "Usage: mpeg-corvane-cli [--help] [--version]\n"
           "\n"
           "Plans the bitrates of a set of MPEG encodes so that together they fill a medium.\n"
           "\n"
           "Options:\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n";
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        PrintHelp(std::cerr);
        return kExitUsage;
    }
    const std::string_view argument = argv[1];
    if (argument == "--help" || argument == "-h") {
        PrintHelp(std::cout);
        return 0;
    }
    if (argument == "--version") {
        std::cout << "mpeg-corvane-cli " << corvane::core::kVersionText << '\n';
        return 0;
    }
    std::cerr << "mpeg-corvane-cli: unknown argument '" << argument << "' (see --help)\n";
    return kExitUsage;
}
