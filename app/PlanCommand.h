#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

/// `plan [--defaults DEFAULT_INI] [--json] [--check] WORKFILE`: loads a work file exactly as the window's load
/// does and prints the plan. Exit codes: 0 loaded, 1 a file is missing, 2 bad arguments, 3 with --check
/// when the plan does not fit.
int RunPlanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* PlanUsage();

} // namespace corvane::cli
