#include "core/Prompts.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::core {
namespace {

// The byte limit of an input box, as the window's box and the scripted answers both apply it.
TEST(InputLimit, TypingKeepsEachCharacterThatStillFits)
{
    struct Case
    {
        std::string typed;
        std::size_t maxBytes;
        std::string kept;
    };
    const Case cases[] = {
        {"Disc 1", 6, "Disc 1"},
        {"Disc 10", 6, "Disc 1"},
        {"日本語", 9, "日本語"},
        {"日本語", 8, "日本"},         // the third character would need bytes 7 to 9
        {"日本語abc", 8, "日本ab"},    // a character that fits after one that did not is still taken
        {"ｱｲｳ", 5, "ｱ"},               // half-width katakana take three bytes in UTF-8
        {"a\xF0\x9F\x8E\xAC", 4, "a"}, // a four-byte character fits only whole
        {std::string(300, 'x'), 0, std::string(300, 'x')}, // 0 sets no limit
        {"", 3, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeUnderInputLimit(c.typed, c.maxBytes), c.kept) << c.typed << " in " << c.maxBytes;
        EXPECT_TRUE(FitsInputLimit(c.kept, c.maxBytes)) << c.kept;
    }
    EXPECT_FALSE(FitsInputLimit("日本語", 8));
    EXPECT_TRUE(FitsInputLimit("", 1));
}

} // namespace
} // namespace corvane::core
