#include "core/DisplayText.h"

#include "core/Utf8.h"

namespace corvane::core {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6"; // U+2026

} // namespace

std::string CutForDisplay(std::string_view text, std::size_t limit)
{
    if (limit == 0) {
        return {};
    }
    // Only the first `limit` characters are looked at: a text of millions costs no more than a short one.
    if (ByteOffsetOfChar(text, limit) == text.size()) {
        return std::string(text);
    }
    std::string shown(text.substr(0, ByteOffsetOfChar(text, limit - 1)));
    shown += kEllipsis;
    return shown;
}

std::string CutMessageForDisplay(std::string_view text)
{
    std::string shown;
    std::size_t characters = 0;
    std::size_t start = 0;
    while (start < text.size() && characters <= kMessageCharLimit) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string line = CutForDisplay(text.substr(start, end - start));
        // The line break stays as it was: CR LF, CR alone or LF alone.
        std::size_t next = end;
        if (next < text.size()) {
            next += text.compare(next, 2, "\r\n") == 0 ? 2U : 1U;
        }
        characters += CharCount(line) + (next - end);
        shown += line;
        shown.append(text.substr(end, next - end));
        start = next;
    }
    return CutForDisplay(shown, kMessageCharLimit);
}

} // namespace corvane::core
