/*
 * Looks up an executable by name in a list of folders, or in PATH split at its colons. Returns the
 * first regular file the process may execute, as an absolute, lexically normalised path.
 */
#include "platform/ProgramSearch.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

namespace corvane::platform {

namespace {

std::vector<std::filesystem::path> SearchPath()
{
    std::vector<std::filesystem::path> folders;
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return folders;
    }
    const std::string_view list(path);
    std::size_t start = 0;
    // The <= lets the last segment be read. For "a::b" the passes take "a", skip the empty
    // segment, then find no ':' and take "b" up to the end. start then passes the size and the
    // loop ends.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start) {
            folders.emplace_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return folders;
}

} // namespace

std::optional<std::filesystem::path> FindProgram(std::string_view name,
                                                 const std::vector<std::filesystem::path>& folders)
{
    if (name.empty()) {
        return std::nullopt;
    }
    // An empty list falls back to PATH; an unset PATH gives no folders and so no result.
    const std::vector<std::filesystem::path> searched = folders.empty() ? SearchPath() : folders;
    for (const std::filesystem::path& folder : searched) {
        if (folder.empty()) {
            continue;
        }
        std::error_code error;
        const std::filesystem::path candidate =
            (std::filesystem::absolute(folder, error) / std::filesystem::path(name)).lexically_normal();
        // A folder whose absolute form cannot be made is skipped instead of ending the search.
        if (error) {
            continue;
        }
        // A folder can carry the execute bit too; only a file (or a link to one) is a program.
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace corvane::platform
