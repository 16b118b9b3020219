#include "settings/TextEncoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane::settings {
namespace {

TEST(TextEncoding, Utf8ValidityRefusesMalformedSequences)
{
    struct Case
    {
        std::string bytes;
        std::size_t validPrefix;
    };
    const Case cases[] = {
        {"", 0},
        {"[HEAD]", 6},
        {"日本", 6},
        {"a\xF0\x9F\x8E\xAC", 5},    // a character above U+FFFF
        {"a\x80", 1},                // a lone continuation byte
        {"a\xC0\xAF", 1},            // overlong "/"
        {"a\xE0\x80\xAF", 1},        // overlong three-byte form
        {"a\xED\xA0\x80", 1},        // a surrogate half
        {"a\xF4\x90\x80\x80", 1},    // above U+10FFFF
        {"ab\xE3\x81", 2},           // cut off by the end
        {"\x93\xFA\x96\x7B", 0},     // code page 932
        {std::string("a\0b", 3), 3}, // zero bytes are text too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidUtf8PrefixLength(c.bytes), c.validPrefix) << c.bytes;
        EXPECT_EQ(IsValidUtf8(c.bytes), c.validPrefix == c.bytes.size()) << c.bytes;
    }
}

TEST(TextEncoding, Cp932DecodesJapaneseAndReplacesBytesOutsideTheCodePage)
{
    struct Case
    {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
        {"\x95\x5C\x8E\xA6", "表示"},           // second byte 0x5C ("\") belongs to the character
        {"\x83\x5D\x81\x5B\x83\x93", "ゾーン"}, // second byte 0x5D ("]") too
        {"\xB1\xB2\xB3", "ｱｲｳ"},                // half-width katakana: one byte each
        {"\\~", "\\~"},                         // ASCII stays ASCII
        {"A\x80"
         "B\xA0"
         "C\xFF",
         "A\uFFFDB\uFFFDC\uFFFD"},
        {"A\x93", "A\uFFFD"},    // a lead byte at the end
        {"\x85\x40", "\uFFFD@"}, // an unassigned pair: only the lead byte is lost
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeCp932(c.bytes), c.text) << c.text;
    }
}

TEST(TextEncoding, Cp932EncodesWhatTheCodePageHas)
{
    struct Case
    {
        std::string text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
        {"ゾーン", "\x83\x5D\x81\x5B\x83\x93"},
        {"ｱｲｳ", "\xB1\xB2\xB3"},
        {"Plain \\~", "Plain \\~"},
        {"a\xF0\x9F\x8E\xAC", std::nullopt}, // not in the code page
        {"\x93\xFA", std::nullopt},          // not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeCp932(c.text), c.bytes) << c.text;
        if (c.bytes) {
            EXPECT_EQ(DecodeCp932(*c.bytes), c.text);
        }
    }
}

TEST(TextEncoding, CutCountsStoredBytesAndNeverSplitsACharacter)
{
    struct Case
    {
        const char* text;
        std::size_t maxBytes;
        TextEncoding encoding;
        const char* cut;
    };
    const Case cases[] = {
        {"123456789", 9, TextEncoding::Utf8, "123456789"},
        {"1234567890", 9, TextEncoding::Utf8, "123456789"},
        {"日本語", 9, TextEncoding::Utf8, "日本語"},
        {"日本語", 8, TextEncoding::Utf8, "日本"},
        {"日本語", 6, TextEncoding::Utf8, "日本"},
        {"日本語", 2, TextEncoding::Utf8, ""},
        {"日本語テキスト", 9, TextEncoding::Cp932, "日本語テ"},
        {"日本語テキスト", 7, TextEncoding::Cp932, "日本語"},
        {"ｱｲｳｴｵ", 3, TextEncoding::Cp932, "ｱｲｳ"},
        {"A日B", 2, TextEncoding::Cp932, "A"},
        {"A日B", 3, TextEncoding::Cp932, "A日"},
        {"\uFFFD\uFFFD\uFFFD", 2, TextEncoding::Cp932, "\uFFFD\uFFFD"}, // each stands for one byte
        {"", 5, TextEncoding::Utf8, ""},
        {"abc", 0, TextEncoding::Cp932, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutToStoredLength(c.text, c.maxBytes, c.encoding), c.cut)
            << c.text << " in " << c.maxBytes << (c.encoding == TextEncoding::Utf8 ? " UTF-8 bytes" : " CP932 bytes");
    }
}

} // namespace
} // namespace corvane::settings
