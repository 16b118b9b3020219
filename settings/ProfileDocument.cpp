#include "settings/ProfileDocument.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>

namespace corvane::settings {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kLineEnd = "\r\n";

enum class LineKind
{
    Other, ///< blank, comment, or a line without "="
    Section,
    Key,
};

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
void FoldInto(std::string& folded, std::string_view name)
{
    folded.assign(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

std::string Fold(std::string_view name)
{
    std::string folded;
    FoldInto(folded, name);
    return folded;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// "[", ";", "=" and the blanks are ASCII, and none of them is the second byte of a code page 932
// character ("]" can be), so a line's kind shows in its bytes whatever its encoding.
LineKind KindOf(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos || line[first] == ';') {
        return LineKind::Other;
    }
    if (line[first] == '[') {
        return LineKind::Section;
    }
    return line.find('=') == std::string_view::npos ? LineKind::Other : LineKind::Key;
}

// The folded name of a section header line. A header without "]" names the section up to the end of the
// line; text after "]" is ignored.
std::string SectionNameOf(std::string_view line)
{
    std::string decoded;
    if (!IsAscii(line) && LineEncoding(line) == TextEncoding::Cp932) {
        decoded = DecodeCp932(line);
        line = decoded;
    }
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']', open + 1);
    const std::size_t nameEnd = close == std::string_view::npos ? line.size() : close;
    return Fold(Trim(line.substr(open + 1, nameEnd - open - 1)));
}

// The folded name of the key line `line` whose "=" stands at `equals`.
void KeyNameInto(std::string& folded, std::string_view line, std::size_t equals)
{
    const std::string_view name = Trim(line.substr(0, equals));
    if (IsAscii(name) || LineEncoding(line) == TextEncoding::Utf8) {
        FoldInto(folded, name);
    } else {
        FoldInto(folded, DecodeCp932(name));
    }
}

// The value of a key line, decoded and cut to `length` − 1 bytes of its line's encoding.
std::string ValueOf(std::string_view line, std::size_t equals, std::int32_t length)
{
    const std::string_view stored = UpToNul(Trim(line.substr(equals + 1)));
    const TextEncoding encoding = LineEncoding(line);
    const std::string value = encoding == TextEncoding::Utf8 ? std::string(stored) : DecodeCp932(stored);
    return std::string(CutToStoredLength(value, static_cast<std::size_t>(length) - 1, encoding));
}

// The line end of lines the program adds: a lone CR in a file whose lines all end so (written on an old
// Mac), else CR LF, the ends the program's files have always had.
std::string_view NewLineEnd(std::string_view bytes)
{
    const bool crOnly = bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos;
    return crOnly ? std::string_view("\r") : kLineEnd;
}

// What must follow `line` before another line can: its missing line end, or the LF that turns a lone CR
// into the CR LF of the rest of the file; nothing when it ends as the file's lines do.
std::string_view LineEndAfter(std::string_view bytes, const LineSpan& line, std::string_view lineEnd)
{
    if (line.end == line.textEnd) {
        return lineEnd;
    }
    const bool loneCr = bytes[line.end - 1] == '\r';
    return loneCr && lineEnd == kLineEnd ? std::string_view("\n") : std::string_view();
}

} // namespace

ProfileDocument ProfileDocument::Parse(std::string bytes)
{
    ProfileDocument document;
    document.m_bytes = std::move(bytes);
    return document;
}

std::optional<ProfileDocument> ProfileDocument::Load(const std::filesystem::path& path)
{
    std::error_code error;
    auto file = ReadFileBytes(path, error);
    if (!file) {
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
            return ProfileDocument();
        }
        return std::nullopt;
    }
    ProfileDocument document = Parse(std::move(file->bytes));
    document.m_cut = file->cut;
    return document;
}

std::string ProfileDocument::Read(std::string_view section, std::string_view key, std::int32_t length) const
{
    const ProfileKey wanted[] = {{section, key, length}};
    return std::move(Read(wanted).front());
}

std::vector<std::string> ProfileDocument::Read(std::span<const ProfileKey> keys) const
{
    std::vector<std::string> values(keys.size());

    // The keys asked for, by section and folded name; a name asked for twice is answered for both.
    struct Section
    {
        std::string name;
        std::unordered_map<std::string, std::vector<std::size_t>> pending;
        bool passed = false; ///< its first header has been met: later ones do not count
    };
    std::vector<Section> sections;
    std::size_t pendingCount = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].length < 2) {
            continue;
        }
        const std::string sectionName = Fold(Trim(UpToNul(keys[i].section)));
        auto section = std::find_if(sections.begin(), sections.end(),
                                    [&sectionName](const Section& s) { return s.name == sectionName; });
        if (section == sections.end()) {
            sections.push_back(Section{sectionName, {}, false});
            section = sections.end() - 1;
        }
        section->pending[Fold(Trim(UpToNul(keys[i].key)))].push_back(i);
        ++pendingCount;
    }

    std::size_t sectionsAhead = sections.size();
    Section* current = nullptr;
    std::string name;
    LineCursor cursor(m_bytes);
    LineSpan span;
    while (pendingCount > 0 && cursor.Next(span)) {
        const std::string_view line = cursor.Text(span);
        const LineKind kind = KindOf(line);
        if (kind == LineKind::Section) {
            current = nullptr;
            if (sectionsAhead == 0) {
                break; // every section asked for lies behind: nothing more can be found
            }
            const std::string sectionName = SectionNameOf(line);
            for (Section& section : sections) {
                if (!section.passed && section.name == sectionName) {
                    section.passed = true;
                    --sectionsAhead;
                    current = &section;
                    break;
                }
            }
            continue;
        }
        if (current == nullptr || kind != LineKind::Key) {
            continue;
        }
        const std::size_t equals = line.find('=');
        KeyNameInto(name, line, equals);
        const auto found = current->pending.find(name);
        if (found == current->pending.end()) {
            continue;
        }
        for (const std::size_t index : found->second) {
            values[index] = ValueOf(line, equals, keys[index].length);
        }
        pendingCount -= found->second.size();
        current->pending.erase(found);
    }
    return values;
}

bool ProfileDocument::Write(std::string_view section, std::string_view key, std::string_view value,
                            TextEncoding encoding)
{
    section = Trim(UpToNul(section));
    key = Trim(UpToNul(key));
    value = UpToNul(value);
    // Anything here that the file could not hold as one line, or that would read back as something else,
    // is refused rather than written: a line that is no valid UTF-8 would be read as code page 932.
    const bool readsBack = IsValidUtf8(section) && IsValidUtf8(key) && IsValidUtf8(value) && !HasLineBreak(section) &&
                           !HasLineBreak(key) && !HasLineBreak(value) && section.find(']') == std::string_view::npos &&
                           key.find('=') == std::string_view::npos && !key.starts_with('[') && !key.starts_with(';');
    if (!readsBack) {
        return false;
    }
    // The key's line: its head (the name, "=") and the value, in the encoding asked for. A line of code page
    // 932 must read back as such: as its own text, and not as UTF-8.
    const auto keyLine = [&](std::string_view head) -> std::optional<std::string> {
        if (encoding == TextEncoding::Utf8) {
            return std::string(head) + std::string(value);
        }
        const auto stored = EncodeCp932(std::string(head) + std::string(value));
        if (!stored || DecodeLine(*stored) != std::string(head) + std::string(value)) {
            return std::nullopt;
        }
        return stored;
    };

    const std::string sectionName = Fold(section);
    const std::string keyName = Fold(key);
    bool inSection = false;
    std::optional<LineSpan> sectionLast; // the last line of the section that is not blank, its header at first
    std::optional<LineSpan> fileLast;
    std::string name;
    LineCursor cursor(m_bytes);
    LineSpan span;
    while (cursor.Next(span)) {
        fileLast = span;
        const std::string_view line = cursor.Text(span);
        const LineKind kind = KindOf(line);
        if (kind == LineKind::Section) {
            if (inSection) {
                break;
            }
            if (!sectionLast && SectionNameOf(line) == sectionName) {
                inSection = true;
                sectionLast = span;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (!Trim(line).empty()) {
            sectionLast = span;
        }
        if (kind != LineKind::Key) {
            continue;
        }
        const std::size_t equals = line.find('=');
        KeyNameInto(name, line, equals);
        if (name == keyName) {
            // The key keeps its own spelling and everything else up to the "=", turned into UTF-8 when its
            // line was code page 932, so that the line reads back as one encoding.
            const std::string_view head = line.substr(0, equals + 1);
            const auto replacement = keyLine(
                IsAscii(head) || LineEncoding(line) == TextEncoding::Utf8 ? std::string(head) : DecodeCp932(head));
            if (!replacement) {
                return false;
            }
            m_bytes.replace(span.begin, span.textEnd - span.begin, *replacement);
            return true;
        }
    }

    auto newLine = keyLine(std::string(key) + "=");
    if (!newLine) {
        return false;
    }
    const std::string_view lineEnd = NewLineEnd(m_bytes);
    *newLine += lineEnd;
    if (sectionLast) {
        // Blank lines at the end of a section separate it from the next one: the new key goes before them.
        m_bytes.insert(sectionLast->end, std::string(LineEndAfter(m_bytes, *sectionLast, lineEnd)) + *newLine);
        return true;
    }
    if (fileLast) {
        m_bytes += LineEndAfter(m_bytes, *fileLast, lineEnd);
    }
    m_bytes += "[" + std::string(section) + "]" + std::string(lineEnd) + *newLine;
    return true;
}

std::error_code ProfileDocument::SaveAtomically(const std::filesystem::path& path) const
{
    if (m_cut) {
        return std::make_error_code(std::errc::file_too_large);
    }
    try {
        return ReplaceFileAtomically(path, m_bytes);
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

} // namespace corvane::settings
