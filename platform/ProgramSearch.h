#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane::platform {

/// The full path of the program `name` in the first of `folders` that holds it as an executable file,
/// the folders tried in order; an empty list means the folders of the process's PATH. Relative folders
/// count from the current one, and empty ones are skipped.
std::optional<std::filesystem::path> FindProgram(std::string_view name,
                                                 const std::vector<std::filesystem::path>& folders = {});

} // namespace corvane::platform
