#pragma once

#include "settings/TextFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane::settings {

/// One key to look up: its section, its name, and the buffer length it is read with.
struct ProfileKey
{
    std::string_view section;
    std::string_view key;
    std::int32_t length = 0;
};

/// A profile file held in memory as its bytes: sections opened by "[name]" lines, holding "key=value" lines.
///
/// Every read and every write is one pass over the bytes, and a read can look up any number of keys in
/// that one pass: a file is read once for all the keys an operation needs, whatever its size. Writing a
/// sequence of keys here and saving once gives the same bytes as writing them one at a time with
/// `WriteIni`, which loads, writes one key and saves.
///
/// - Section and key names match without regard to ASCII letter case, and blanks (spaces and tabs) around
///   names and values do not count.
/// - Lines before the first section header belong to no section; lines whose first non-blank character is
///   ";" are comments; lines without "=" are no keys. All of them are kept as they are.
/// - Where a section or a key stands more than once, the first one counts.
/// - Each line is read in its own encoding (see `TextFile.h`). A write changes the bytes of one line, or
///   adds lines; every other byte of the file stays as it was, line ends and encodings included. Lines it
///   writes are UTF-8 unless asked otherwise; new lines end with CR LF.
class ProfileDocument
{
public:
    /// An empty document, as for a file that does not exist yet.
    ProfileDocument() = default;

    /// The document held in the bytes of a profile file.
    static ProfileDocument Parse(std::string bytes);

    /// The document in the file at `path` (a link to a file is followed); an empty one when no file is
    /// there. Nothing when something else is in the way or the file cannot be read: writing there would
    /// lose what it holds. Of a file longer than `kTextFileCap`, the lines within the cap, marked `Cut`.
    static std::optional<ProfileDocument> Load(const std::filesystem::path& path);

    /// Whether the document holds only the start of a longer file. It reads as that start, and it is never
    /// saved: that would lose the rest.
    bool Cut() const { return m_cut; }

    /// The value of `key` in `section`, cut to its first `length` − 1 bytes in the encoding of its line
    /// (never inside a character) and before its first zero character. The empty text when the section or
    /// the key is missing or `length` is below 2.
    std::string Read(std::string_view section, std::string_view key, std::int32_t length) const;

    /// The values of all `keys`, in their order, each as the single `Read` gives it, found in one pass.
    std::vector<std::string> Read(std::span<const ProfileKey> keys) const;

    /// Sets `key` in `section` to `value`. A key that exists gets the new value in its line; a new key goes
    /// after the last line of its section that is not blank; a new section goes at the end. Names and the
    /// value end at a zero character, names lose their outer blanks. The key's line is stored in `encoding`.
    /// Gives false, and changes nothing, when what it was given would not read back: text that is not
    /// UTF-8, a line break, "]" in the section name, "=" in the key name, a key name beginning with "[" or
    /// ";", or, for code page 932, a line that the code page cannot hold or that would read as UTF-8.
    bool Write(std::string_view section, std::string_view key, std::string_view value,
               TextEncoding encoding = TextEncoding::Utf8);

    /// The bytes of the file.
    const std::string& Serialize() const { return m_bytes; }

    /// Replaces the file at `path` with `Serialize()` in one step (see `ReplaceFileAtomically`); the old
    /// file stays as it was on any failure. A `Cut` document is not saved (`std::errc::file_too_large`).
    /// Gives an empty error code on success.
    [[nodiscard]] std::error_code SaveAtomically(const std::filesystem::path& path) const;

private:
    std::string m_bytes;
    bool m_cut = false;
};

} // namespace corvane::settings
