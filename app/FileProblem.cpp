/*
 * Turns a few filesystem error codes into the command line's own short wording. Any other code
 * falls back to the system's message for it.
 */
#include "app/FileProblem.h"

namespace corvane::cli {

std::string FileProblem(const std::error_code& error)
{
    if (error == std::errc::filename_too_long) {
        return "the path is too long";
    }
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return "no such file or folder";
    }
    if (error == std::errc::is_a_directory) {
        return "is a folder";
    }
    if (error == std::errc::invalid_argument) {
        return "not a regular file";
    }
    return error.message();
}

} // namespace corvane::cli
