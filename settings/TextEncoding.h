#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::settings {

/// The encodings of the program's text files. The program writes UTF-8; files written on the systems the
/// formats come from are in Shift-JIS as code page 932 defines it.
enum class TextEncoding
{
    Utf8,
    Cp932,
};

/// Length of the longest prefix of `bytes` made of whole, valid UTF-8 characters: no overlong forms, no
/// surrogates, nothing above U+10FFFF. A character cut off by the end of `bytes` is not part of it.
std::size_t ValidUtf8PrefixLength(std::string_view bytes);

/// Whether all of `bytes` is valid UTF-8.
bool IsValidUtf8(std::string_view bytes);

/// Whether `bytes` holds nothing but ASCII; such text reads the same in both encodings.
bool IsAscii(std::string_view bytes);

/// The UTF-8 text of `bytes` read as code page 932. A byte that begins no character of the code page
/// becomes U+FFFD and decoding goes on with the next byte.
std::string DecodeCp932(std::string_view bytes);

/// The bytes of the UTF-8 text `text` in code page 932; nothing when it holds a character the code page
/// does not have, or is no valid UTF-8.
std::optional<std::string> EncodeCp932(std::string_view text);

/// The longest prefix of the UTF-8 text `text` whose stored form in `encoding` takes at most `maxBytes`
/// bytes; it never ends inside a character. `text` must be valid UTF-8 and, for code page 932, come from
/// `DecodeCp932`: then its U+FFFD stand for one stored byte each, and the sizes are those of the file.
std::string_view CutToStoredLength(std::string_view text, std::size_t maxBytes, TextEncoding encoding);

} // namespace corvane::settings
