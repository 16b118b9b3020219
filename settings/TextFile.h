#pragma once

#include "settings/TextEncoding.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane::settings {

/// The program's text files (profile files, work files of the older line form, the one-line defaults form)
/// are all read through the functions below, so that every reader sees the same lines:
/// - A line ends at CR LF, LF or a lone CR: files from Windows, Unix and old Mac editors all read as lines.
///   A last line without a line end counts; an empty file has no lines.
/// - A UTF-8 byte-order mark at the start is skipped, so "[" stays the first character of a profile file.
/// - Each line has its own encoding: UTF-8 when all its bytes are valid UTF-8, else code page 932. A file
///   written in one encoding and edited in the other keeps every line readable. Decoded lines are UTF-8.

/// The most bytes of a text file the program reads: 16 MiB, thousands of times what its own files hold.
/// Of a longer file only the lines that end within the first 16 MiB are read (see `ReadFileBytes`); what
/// follows is as if the file ended there, and such a file is never written back from what was read.
inline constexpr std::size_t kTextFileCap = std::size_t{16} * 1024 * 1024;

/// What was read of a text file.
struct FileBytes
{
    std::string bytes; ///< the whole file, or, when `cut`, its lines that end within the limit of the read
    bool cut = false;  ///< the file goes on past the limit: `bytes` is not all of it
};

/// The bytes of the regular file at `path` (a link to one is followed), at most `limit` of them: a longer
/// file gives its first `limit` bytes up to and including the last line end (CR or LF) among them (nothing
/// when there is none), with `cut` set. Gives nothing and sets `error` when there is no file (`std::errc::
/// no_such_file_or_directory` or `not_a_directory`), when it is a folder or another kind of file
/// (`is_a_directory`, `invalid_argument`), or cannot be read.
std::optional<FileBytes> ReadFileBytes(const std::filesystem::path& path, std::error_code& error,
                                       std::size_t limit = kTextFileCap);

/// One line of a text file's bytes, by offsets into them: its text is [begin, textEnd), its line end
/// ("\r\n", "\n", "\r" or nothing at the end of the file) is [textEnd, end).
struct LineSpan
{
    std::size_t begin = 0;
    std::size_t textEnd = 0;
    std::size_t end = 0;
};

/// Walks the lines of a text file's bytes in order, without copying or decoding them.
class LineCursor
{
public:
    explicit LineCursor(std::string_view bytes);

    /// The next line; false after the last.
    bool Next(LineSpan& line);
    /// The text of `line`, without its line end.
    std::string_view Text(const LineSpan& line) const { return m_bytes.substr(line.begin, line.textEnd - line.begin); }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

/// The encoding of one line's bytes: UTF-8 when they are valid UTF-8, else code page 932.
TextEncoding LineEncoding(std::string_view line);

/// One line's text as UTF-8, decoded from its own encoding.
std::string DecodeLine(std::string_view line);

/// The bytes of the first line of a text file's bytes, not decoded: enough to see whether it begins with
/// "[", which no code page 932 character hides. Empty when there is none.
std::string_view FirstLineBytes(std::string_view bytes);

/// The first line of a text file's bytes, decoded; "" when there is none.
std::string FirstLine(std::string_view bytes);

/// All lines of a small text, decoded; for texts that are read whole anyway (a slot's head, tests).
std::vector<std::string> DecodeTextLines(std::string_view bytes);

/// Replaces the file named `path` with `contents` in one step: the bytes go to a new file in the same
/// folder, which is flushed to the disk and then renamed to the name. A symbolic link at the name is
/// replaced, never followed: the file it points to is neither written nor created. A failure at any point
/// (folder missing or not writable, disk full, a folder in the way) leaves the old file as it was and no
/// temporary file behind. The new file keeps the permissions of a regular file it replaces; otherwise it
/// gets those the process's umask allows. Gives an empty error code on success.
[[nodiscard]] std::error_code ReplaceFileAtomically(const std::filesystem::path& path, std::string_view contents);

/// Whether `name` has the pattern of the temporary files `ReplaceFileAtomically` writes: ".NAME.tmp" and 16
/// lowercase hexadecimal digits.
bool IsTemporaryName(std::string_view name);

/// Removes from `folder` the temporary files of `ReplaceFileAtomically` that a crash or a killed process
/// left behind: regular files of that pattern (links are left alone) last changed at least `minimumAge`
/// ago and not locked by a save still running in another instance. Gives how many were removed; a file
/// that cannot be removed stays, and is tried again at the next start.
int RemoveStrayTemporaryFiles(const std::filesystem::path& folder,
                              std::chrono::seconds minimumAge = std::chrono::hours(1));

/// Test seam: while one lives, every read of the file at `path` through `ReadFileBytes` fails with an
/// input/output error after the file was opened, as a failing disk would. Reading permissions cannot stop
/// a process that runs as root, as the tests do in CI; this can. Not for use outside tests.
class InjectedReadFailure
{
public:
    explicit InjectedReadFailure(std::filesystem::path path);
    ~InjectedReadFailure();
    InjectedReadFailure(const InjectedReadFailure&) = delete;
    InjectedReadFailure& operator=(const InjectedReadFailure&) = delete;
};

} // namespace corvane::settings
