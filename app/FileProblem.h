#pragma once

#include <string>
#include <system_error>

namespace corvane::cli {

/// Why a file or folder cannot be used, in the words of the rest of the command line ("no such file or
/// folder", "the path is too long", "is a folder", ...).
std::string FileProblem(const std::error_code& error);

} // namespace corvane::cli
