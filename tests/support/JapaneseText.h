#pragma once

#include "core/Utf8.h"

#include <string>
#include <string_view>

namespace corvane::testing {

/// The first character of `text` (UTF-8) that only a Japanese reader reads: kana, kanji, the CJK
/// punctuation and the full- and half-width forms; empty when there is none. The same ranges as the
/// source check tests/japanese_literals.sh.
inline std::string FirstJapaneseCharacter(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = core::DecodeUtf8(text, pos);
        const bool japanese = (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
                              (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
                              (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
        if (japanese) {
            return std::string(text.substr(start, pos - start));
        }
    }
    return {};
}

} // namespace corvane::testing
