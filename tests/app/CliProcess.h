#pragma once

// Runs mpeg-corvane-cli as a process, the way scripts run it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::testing {

struct ProcessResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs the command line with `arguments` (already quoted for the shell where needed).
inline ProcessResult RunCli(const std::string& arguments)
{
    const auto dir = std::filesystem::temp_directory_path() / ("corvane-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command = std::string(CORVANE_CLI) + " " + arguments + " >" + (dir / "out").string() + " 2>" +
                                (dir / "err").string() + " </dev/null";
    const int status = std::system(command.c_str());
    ProcessResult run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(dir / "out");
    run.err = Slurp(dir / "err");
    std::filesystem::remove_all(dir);
    return run;
}

} // namespace corvane::testing
