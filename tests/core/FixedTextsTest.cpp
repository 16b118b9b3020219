// The table of the program's fixed texts: both languages of every entry, and how one is chosen and
// filled in.
#include "core/FixedTexts.h"

#include "JapaneseText.h"
#include "core/Languages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace corvane::core {
namespace {

using testing::FirstJapaneseCharacter;

// The "%n" marks of a text.
std::multiset<std::string> Marks(std::string_view text)
{
    std::multiset<std::string> marks;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            marks.insert(std::string(text.substr(i, 2)));
        }
    }
    return marks;
}

TEST(FixedTexts, EveryTextHasAnEnglishOneWithoutJapaneseAndTheSameArguments)
{
    for (const FixedTextEntry& entry : FixedTexts()) {
        const auto id = static_cast<int>(entry.id);
        EXPECT_FALSE(entry.japanese.empty()) << id;
        EXPECT_FALSE(entry.english.empty()) << id;
        EXPECT_EQ(FirstJapaneseCharacter(entry.english), "") << id << ": " << entry.english;
        EXPECT_EQ(Marks(entry.japanese), Marks(entry.english)) << id;
        // As shown: the English interface gets the English text, arguments filled in.
        const std::string shown = FixedTextIn(entry.id, kEnglish, {"a", "b"});
        EXPECT_EQ(FirstJapaneseCharacter(shown), "") << id << ": " << shown;
        EXPECT_EQ(shown.find('%'), std::string::npos) << id << ": " << shown;
    }
}

TEST(FixedTexts, TheLanguageIsEnglishInAnyLetterCaseAndJapaneseOtherwise)
{
    struct Case
    {
        const char* language;
        bool english;
    };
    const Case cases[] = {
        {"English", true}, {"english", true},  {"ENGLISH", true}, {"Japanese", false},
        {"", false},       {"Klingon", false}, {"Englis", false}, {"English ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsEnglish(c.language), c.english) << c.language;
        EXPECT_EQ(FixedTextIn(FixedText::NoSavedData, c.language),
                  c.english ? "There is no saved work." : "保存されたデータがありません。")
            << c.language;
    }
}

TEST(FixedTexts, ArgumentsGoInWhereTheirMarksStandAndAreNotReadAgain)
{
    EXPECT_EQ(FixedTextIn(FixedText::ContinueAfterFailure, kJapanese, {"/m/%1 100%.mpg"}),
              "取得に失敗しました \r/m/%1 100%.mpg\r続けますか？");
    EXPECT_EQ(FixedTextIn(FixedText::DropPastLastTrack, kEnglish, {"68", "4"}),
              "4 files from track 68 would run past track 70: none was read.");
    // A mark without its argument stays as it is.
    EXPECT_EQ(FixedTextIn(FixedText::LanguageNotKept, kEnglish),
              "The language could not be stored in\r%1\rIt applies to this start only.");
}

} // namespace
} // namespace corvane::core
