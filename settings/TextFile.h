#pragma once

#include "settings/TextEncoding.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane::settings {

/// The program's text files (profile files, work files of the older line form, the one-line defaults form)
/// are all read through the functions below, so that every reader sees the same lines:
/// - LF ends a line and a CR right before it belongs to the line end; other CRs stay in the line. A last
///   line without LF counts; an empty file has no lines.
/// - A UTF-8 byte-order mark at the start is dropped, so "[" stays the first character of a profile file.
/// - The bytes after it are UTF-8 when all of them are valid UTF-8, else code page 932. Lines always come
///   back as UTF-8.

/// The lines of a text file, decoded, and the encoding the file is stored in.
struct TextLines
{
    std::vector<std::string> lines;
    TextEncoding encoding = TextEncoding::Utf8;
};

/// Splits and decodes the bytes of a text file.
TextLines DecodeTextLines(std::string_view bytes);

/// All bytes of the regular file at `path`. Gives nothing and sets `error` when the file does not exist
/// (`std::errc::no_such_file_or_directory` or `not_a_directory`), is a folder or another kind of file
/// (`is_a_directory`, `invalid_argument`), cannot be read, or does not fit in memory.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::error_code& error);

/// The lines of the text file at `path`, with its encoding; nothing, and `error` set, as for `ReadFileBytes`.
std::optional<TextLines> ReadTextFile(const std::filesystem::path& path, std::error_code& error);

/// The decoded lines of the text file at `path`; nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path);

/// The first line of the text file at `path`, the same text as the first of `ReadTextLines` ("" for an
/// empty file); nothing when the file cannot be read. Reads the file only up to the end of its first line,
/// unless that line holds UTF-8 beyond ASCII: then the rest is checked, a piece at a time, for bytes that
/// are not UTF-8 and that would make the whole file code page 932.
std::optional<std::string> ReadFirstLine(const std::filesystem::path& path);

/// Replaces the file at `path` with `contents` in one step: the bytes go to a new file in the same folder,
/// which is flushed to the disk and then renamed over the old one. A failure at any point (folder missing
/// or not writable, disk full, a folder in the way) leaves the old file as it was and no temporary file
/// behind. A new file gets the permissions the process's umask allows, a replaced one keeps its own. When
/// `path` is a symbolic link the file it points to is replaced. Gives an empty error code on success.
[[nodiscard]] std::error_code ReplaceFileAtomically(const std::filesystem::path& path, std::string_view contents);

} // namespace corvane::settings
