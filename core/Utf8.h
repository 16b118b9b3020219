#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::core {

/// Texts inside the program are UTF-8. The fields count characters (code points), not bytes;
/// these helpers translate between the two. Bytes that are not valid UTF-8 count one character each.

/// Number of characters in `text`.
std::size_t CharCount(std::string_view text);

/// Byte offset of character `index`; the size of `text` when `index` is at or past its end.
std::size_t ByteOffsetOfChar(std::string_view text, std::size_t index);

/// Decodes the character at byte `pos` and moves `pos` past it; an invalid byte decodes as itself.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

/// UTF-8 for one UTF-16 code unit or code point; surrogate halves become U+FFFD.
std::string EncodeUtf8(char32_t codePoint);

} // namespace corvane::core
