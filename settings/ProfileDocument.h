#pragma once

#include "settings/TextEncoding.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane::settings {

/// A profile file held in memory: sections opened by "[name]" lines, holding "key=value" lines.
///
/// The file is parsed once when loaded; any number of reads and writes follow, and saving replaces the
/// file in one step. Writing a sequence of keys here and saving once gives the same bytes as writing them
/// one at a time with `WriteIni`, which loads, writes one key and saves.
///
/// - Section and key names match without regard to ASCII letter case, and blanks (spaces and tabs) around
///   names and values do not count.
/// - Lines before the first section header belong to no section; lines whose first non-blank character is
///   ";" are comments; lines without "=" are no keys. All of them are kept as they are.
/// - Where a section or a key stands more than once, the first one counts.
/// - The file is saved as UTF-8 with CR LF after every line. A file read as code page 932 keeps its texts:
///   they are turned into UTF-8 with the first write.
class ProfileDocument
{
public:
    /// An empty document, as for a file that does not exist yet.
    ProfileDocument() = default;

    /// The document held in the bytes of a profile file.
    static ProfileDocument Parse(std::string_view bytes);

    /// The document in the file at `path`; an empty one when the file does not exist. Nothing when
    /// something else is in the way or the file cannot be read: writing there would lose what it holds.
    static std::optional<ProfileDocument> Load(const std::filesystem::path& path);

    /// The value of `key` in `section`, cut to its first `length` − 1 bytes in the encoding of the file it
    /// came from (never inside a character) and before its first zero character. The empty text when the
    /// section or the key is missing or `length` is below 2.
    std::string Read(std::string_view section, std::string_view key, std::int32_t length) const;

    /// Sets `key` in `section` to `value`. A key that exists gets the new value in its line; a new key goes
    /// after the last line of its section that is not blank; a new section goes at the end. Names and the
    /// value end at a zero character, names lose their outer blanks. Gives false, and changes nothing, when
    /// what it was given would not read back: text that is not UTF-8, a line break, "]" in the section name,
    /// "=" in the key name or a key name beginning with "[" or ";".
    bool Write(std::string_view section, std::string_view key, std::string_view value);

    /// The bytes of the file: UTF-8, every line followed by CR LF.
    std::string Serialize() const;

    /// Replaces the file at `path` with `Serialize()` in one step (see `ReplaceFileAtomically`); the old
    /// file stays as it was on any failure. Gives an empty error code on success.
    [[nodiscard]] std::error_code SaveAtomically(const std::filesystem::path& path) const;

private:
    enum class LineKind
    {
        Other, ///< blank, comment, text before the first section, or a line without "="
        Section,
        Key,
    };

    struct Line
    {
        std::string text; ///< UTF-8, without the line end
        LineKind kind = LineKind::Other;
        std::string foldedName;     ///< section or key name, trimmed and in lower case, for lookups
        std::size_t equalsPos = 0;  ///< key lines: where the "=" stands
        std::size_t valueBegin = 0; ///< key lines: the value without its outer blanks
        std::size_t valueEnd = 0;
    };

    static Line ParseLine(std::string text);
    std::optional<std::size_t> FindSection(std::string_view foldedName) const;
    std::size_t SectionEnd(std::size_t header) const;

    std::vector<Line> m_lines;
    /// The encoding whose bytes the length limit of `Read` counts: that of the file until the first write,
    /// UTF-8 from then on, as the file will be saved.
    TextEncoding m_encoding = TextEncoding::Utf8;
};

} // namespace corvane::settings
