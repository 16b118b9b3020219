/*
 * Walks UTF-8 text one sequence at a time with SequenceLength, which the counting, indexing and
 * decoding functions all share, while EncodeUtf8 goes the other way. A lead byte that is not well
 * formed, a sequence cut off by the end of the text, or a bad continuation byte counts as one
 * single-byte character. So every step advances by at least one byte and stays inside the text.
 */
#include "core/Utf8.h"

namespace corvane::core {

namespace {

// Length of the UTF-8 sequence that starts at `pos`, or 1 when it is not a valid one.
std::size_t SequenceLength(std::string_view text, std::size_t pos)
{
    // pos must be below text.size(); the loops of CharCount and ByteOffsetOfChar keep it so, and
    // callers of DecodeUtf8 must do the same.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    // Bytes 0x80 to 0xC1 and above 0xF4 keep length 1 as leads: stray continuation bytes, and
    // leads the ranges here exclude.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (pos + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

} // namespace

std::size_t CharCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += SequenceLength(text, pos)) {
        ++count;
    }
    return count;
}

std::size_t ByteOffsetOfChar(std::string_view text, std::size_t index)
{
    std::size_t pos = 0;
    for (std::size_t n = 0; n < index && pos < text.size(); ++n) {
        pos += SequenceLength(text, pos);
    }
    return pos;
}

char32_t DecodeUtf8(std::string_view text, std::size_t& pos)
{
    const std::size_t length = SequenceLength(text, pos);
    const auto lead = static_cast<unsigned char>(text[pos]);
    // The lead keeps its low 7 - length bits. For 0xC3 0xA9, length 2 masks the lead with 0x1F to
    // 3, then (3 << 6) | 0x29 gives U+00E9.
    char32_t code = length == 1 ? lead : (lead & (0xFFu >> (length + 1)));
    for (std::size_t i = 1; i < length; ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3Fu);
    }
    pos += length;
    return code;
}

std::string EncodeUtf8(char32_t codePoint)
{
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = 0xFFFD;
    }
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

} // namespace corvane::core
