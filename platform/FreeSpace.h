#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace corvane::platform {

/// The bytes an unprivileged process may still write on the file system that holds `path` (statvfs's
/// blocks available to it), or nothing when the file system cannot be asked.
std::optional<std::int64_t> FreeBytes(const std::filesystem::path& path);

} // namespace corvane::platform
