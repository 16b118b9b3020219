/*
 * Makes text printable on one terminal line by decoding strict UTF-8 one sequence at a time. A
 * first pass with the same decoder returns the text unchanged when nothing would need escaping;
 * otherwise a second pass copies valid printable sequences as they are and writes escapes for bad
 * bytes and control characters. A backslash is doubled only in that second pass, so text with
 * backslashes but nothing else to escape comes back as given.
 */
#include "app/TerminalText.h"

#include <cstddef>
#include <cstdint>

namespace corvane::cli {

namespace {

// Above every code point, so it can never collide with a decoded character.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point of the strict UTF-8 sequence at `pos`, moving `pos` past it; for a byte that starts
// no valid sequence (an overlong form, a surrogate, beyond U+10FFFF, cut short) kInvalid, moving one byte.
char32_t Decode(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms,
    // and leads above 0xF4 could only give values beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        lowest = 0x10000;
    }
    // A sequence cut off by the end of the text is invalid, and only its lead byte is consumed, so
    // the bytes after it are decoded again on their own.
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return kInvalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0u) != 0x80u) {
            ++pos;
            return kInvalid;
        }
        // Each continuation byte adds six bits; E2 80 AE builds 0x2 << 12 | 0x0 << 6 | 0x2E =
        // U+202E.
        code = (code << 6) | (byte(pos + i) & 0x3Fu);
    }
    // E0 80 80 decodes to 0, below the 0x800 a three-byte form must reach, so it is rejected as
    // overlong.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++pos;
        return kInvalid;
    }
    pos += length;
    return code;
}

// A character a terminal acts on or that changes how the line reads, rather than showing a glyph.
bool IsControl(char32_t c)
{
    // Covers C0 and C1 controls, DEL, the line and paragraph separators, and the bidirectional
    // marks, embeddings, overrides and isolates that can reorder how a line reads.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x200E && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x061C;
}

bool NeedsEscaping(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = Decode(text, pos);
        if (c == kInvalid || IsControl(c)) {
            return true;
        }
    }
    return false;
}

void AppendHex(std::string& out, std::uint32_t value, int digits)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Writes the lowest `digits` nibbles, most significant first; 0x1B with 2 digits gives "1b".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += kHex[(value >> shift) & 0xFu];
    }
}

} // namespace

std::string EscapeForTerminal(std::string_view text)
{
    if (!NeedsEscaping(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = Decode(text, pos);
        // An invalid position escapes only its first byte, because Decode moved one byte; a bad
        // two-byte run therefore gives two \x escapes if its second byte is invalid alone too.
        if (c == kInvalid || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
            out += "\\x";
            AppendHex(out, static_cast<std::uint8_t>(text[start]), 2);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (IsControl(c)) {
            out += "\\u";
            AppendHex(out, static_cast<std::uint32_t>(c), 4);
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

} // namespace corvane::cli
