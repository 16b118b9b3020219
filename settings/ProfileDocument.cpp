#include "settings/ProfileDocument.h"

#include "settings/TextFile.h"

#include <new>
#include <utility>

namespace corvane::settings {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kLineEnd = "\r\n";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The text as a C string holding it would see it: up to its first zero character.
std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// Names match without regard to ASCII letter case; bytes of other characters are compared as they are.
std::string Fold(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

ProfileDocument ProfileDocument::Parse(std::string_view bytes)
{
    TextLines text = DecodeTextLines(bytes);
    ProfileDocument document;
    document.m_encoding = text.encoding;
    document.m_lines.reserve(text.lines.size());
    for (auto& line : text.lines) {
        document.m_lines.push_back(ParseLine(std::move(line)));
    }
    return document;
}

std::optional<ProfileDocument> ProfileDocument::Load(const std::filesystem::path& path)
{
    std::error_code error;
    const auto bytes = ReadFileBytes(path, error);
    if (!bytes) {
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
            return ProfileDocument();
        }
        return std::nullopt;
    }
    return Parse(*bytes);
}

std::string ProfileDocument::Read(std::string_view section, std::string_view key, std::int32_t length) const
{
    if (length < 2) {
        return {};
    }
    const auto header = FindSection(Fold(Trim(UpToNul(section))));
    if (!header) {
        return {};
    }
    const std::string foldedKey = Fold(Trim(UpToNul(key)));
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == LineKind::Key && line.foldedName == foldedKey) {
            const auto value = std::string_view(line.text).substr(line.valueBegin, line.valueEnd - line.valueBegin);
            return std::string(CutToStoredLength(UpToNul(value), static_cast<std::size_t>(length) - 1, m_encoding));
        }
    }
    return {};
}

bool ProfileDocument::Write(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(UpToNul(section));
    key = Trim(UpToNul(key));
    value = UpToNul(value);
    // Anything here that the file could not hold as one line, or that would read back as something else,
    // is refused rather than written: a file that is no valid UTF-8 any more would be read as code page 932.
    const bool readsBack = IsValidUtf8(section) && IsValidUtf8(key) && IsValidUtf8(value) && !HasLineBreak(section) &&
                           !HasLineBreak(key) && !HasLineBreak(value) && section.find(']') == std::string_view::npos &&
                           key.find('=') == std::string_view::npos && !key.starts_with('[') && !key.starts_with(';');
    if (!readsBack) {
        return false;
    }

    m_encoding = TextEncoding::Utf8;
    auto header = FindSection(Fold(section));
    if (!header) {
        m_lines.push_back(ParseLine("[" + std::string(section) + "]"));
        header = m_lines.size() - 1;
    }
    const std::string foldedKey = Fold(key);
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        Line& line = m_lines[i];
        if (line.kind == LineKind::Key && line.foldedName == foldedKey) {
            // The key keeps its own spelling and everything else up to the "=".
            line = ParseLine(line.text.substr(0, line.equalsPos + 1) + std::string(value));
            return true;
        }
    }
    // Blank lines at the end of a section separate it from the next one: the new key goes before them.
    std::size_t insertAt = end;
    while (insertAt > *header + 1 && Trim(m_lines[insertAt - 1].text).empty()) {
        --insertAt;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   ParseLine(std::string(key) + "=" + std::string(value)));
    return true;
}

std::string ProfileDocument::Serialize() const
{
    std::size_t size = 0;
    for (const auto& line : m_lines) {
        size += line.text.size() + kLineEnd.size();
    }
    std::string bytes;
    bytes.reserve(size);
    for (const auto& line : m_lines) {
        bytes += line.text;
        bytes += kLineEnd;
    }
    return bytes;
}

std::error_code ProfileDocument::SaveAtomically(const std::filesystem::path& path) const
{
    try {
        return ReplaceFileAtomically(path, Serialize());
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

ProfileDocument::Line ProfileDocument::ParseLine(std::string text)
{
    Line line;
    line.text = std::move(text);
    const std::string_view view(line.text);
    const std::size_t first = view.find_first_not_of(kBlanks);
    if (first == std::string_view::npos || view[first] == ';') {
        return line;
    }
    if (view[first] == '[') {
        // A header without "]" names the section up to the end of the line; text after "]" is ignored.
        const std::size_t close = view.find(']', first + 1);
        const std::size_t nameEnd = close == std::string_view::npos ? view.size() : close;
        line.kind = LineKind::Section;
        line.foldedName = Fold(Trim(view.substr(first + 1, nameEnd - first - 1)));
        return line;
    }
    const std::size_t equals = view.find('=');
    if (equals == std::string_view::npos) {
        return line;
    }
    line.kind = LineKind::Key;
    line.foldedName = Fold(Trim(view.substr(0, equals)));
    line.equalsPos = equals;
    const std::string_view afterEquals = view.substr(equals + 1);
    const std::string_view value = Trim(afterEquals);
    line.valueBegin = value.empty() ? view.size() : static_cast<std::size_t>(value.data() - view.data());
    line.valueEnd = line.valueBegin + value.size();
    return line;
}

std::optional<std::size_t> ProfileDocument::FindSection(std::string_view foldedName) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == LineKind::Section && m_lines[i].foldedName == foldedName) {
            return i;
        }
    }
    return std::nullopt;
}

std::size_t ProfileDocument::SectionEnd(std::size_t header) const
{
    std::size_t end = header + 1;
    while (end < m_lines.size() && m_lines[end].kind != LineKind::Section) {
        ++end;
    }
    return end;
}

} // namespace corvane::settings
