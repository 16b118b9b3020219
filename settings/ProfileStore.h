#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::settings {

/// The only access the program has to its profile files: the defaults file, the language file and the
/// work files. Each call reads the file once and, to write, replaces it whole; to read or write many keys
/// of one file, use `ProfileDocument`, which these calls are built on and which gives the same results.

/// The value of `key` in `section` of the profile file at `path`, cut to its first `length` − 1 bytes as
/// stored in the file (never inside a character) and before a zero character. The empty text when the
/// file, the section or the key does not exist, the value is empty, or the file cannot be read. Of a file
/// longer than `kTextFileCap` only the lines within the cap are read.
std::string ReadIni(std::string_view section, std::string_view key, std::int32_t length,
                    const std::filesystem::path& path);

/// Sets `key` in `section` of the profile file at `path` to `value`, creating the file (not its folder)
/// when it does not exist, and replaces the file in one step; every other line keeps its bytes. A link at
/// `path` is read through and then replaced by the new file; what it pointed to stays as it was. Gives true
/// when the file was written; false when it was not, the old file then being unchanged: the folder is
/// missing or not writable, the path holds something that cannot be read, the file is longer than
/// `kTextFileCap` (it would lose all past the cap), or the names or the value cannot be stored (see
/// `ProfileDocument::Write`).
bool WriteIni(std::string_view section, std::string_view key, std::string_view value,
              const std::filesystem::path& path);

/// The characters of `text` before its first zero character; all of `text` when it holds none.
std::string TrimAtNul(std::string_view text);

} // namespace corvane::settings
