#include "core/DisplayText.h"

#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::core {
namespace {

std::string Repeat(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(DisplayText, CutsAfterTheLimitAtACharacterBoundary)
{
    const std::string kanji = "\xE6\xBC\xA2"; // 漢, three bytes
    struct Case
    {
        std::string text;
        std::size_t limit;
        std::string shown;
    };
    const Case cases[] = {
        {"", 4, ""},
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abc…"},
        {Repeat(kanji, 4), 4, Repeat(kanji, 4)},
        {Repeat(kanji, 5), 4, Repeat(kanji, 3) + "…"},
        {"ab\xFF\xFE"
         "cd",
         4, "ab\xFF…"}, // a byte that is no UTF-8 counts as one character
        {"\xF0\x9F\x8E\xAC\xF0\x9F\x8E\xAC\xF0\x9F\x8E\xAC", 2, "\xF0\x9F\x8E\xAC…"},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutForDisplay(c.text, c.limit), c.shown) << c.text;
    }
}

TEST(DisplayText, AHugeTitleIsShownAsItsBeginning)
{
    // The title line of a work file just under the read limit: millions of Japanese characters.
    const std::string title = Repeat("\xE3\x81\x82", 5'000'000); // あ
    const std::string shown = CutForDisplay(title);
    EXPECT_EQ(CharCount(shown), kDisplayCharLimit);
    EXPECT_EQ(shown.substr(0, 3 * (kDisplayCharLimit - 1)), title.substr(0, 3 * (kDisplayCharLimit - 1)));
    EXPECT_TRUE(shown.ends_with("…"));
}

TEST(DisplayText, MessagesAreCutLineByLineKeepingTheirLineBreaks)
{
    EXPECT_EQ(CutMessageForDisplay("one\r\ntwo\rthree\nfour"), "one\r\ntwo\rthree\nfour");

    const std::string longPath = "/" + Repeat("d", kDisplayCharLimit + 10);
    const std::string shown = CutMessageForDisplay("first\r" + longPath + "  83.48\rlast\r");
    EXPECT_EQ(shown, "first\r" + CutForDisplay(longPath + "  83.48") + "\rlast\r");

    // A report of many long lines stays within the message limit and ends marked as cut.
    const std::string line = Repeat("x", kDisplayCharLimit) + "\r";
    const std::string many = CutMessageForDisplay(Repeat(line, 100));
    EXPECT_EQ(CharCount(many), kMessageCharLimit);
    EXPECT_TRUE(many.ends_with("…"));
}

} // namespace
} // namespace corvane::core
