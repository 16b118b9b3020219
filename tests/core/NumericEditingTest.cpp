#include "core/NumericEditing.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::core {
namespace {

NumericFieldRule Rule(const char* controlName)
{
    const auto rule = FindNumericField(controlName);
    EXPECT_TRUE(rule.has_value()) << controlName;
    return rule.value_or(NumericFieldRule{});
}

// Types `keys` one character at a time at the end of `text`, as the field would: an accepted key is
// inserted, a refused one is swallowed. Returns the text with a "!" where a key was refused.
std::string Type(const NumericFieldRule& rule, std::string text, const std::string& keys)
{
    std::string trace;
    for (char key : keys) {
        const FieldState field{text, static_cast<int>(text.size()), 0};
        if (FilterNumericKey(key, field, rule) == 0) {
            trace += '!';
        } else {
            text += key;
            trace += key;
        }
    }
    return trace;
}

TEST(FilterNumericKey, TypingRespectsEachFieldsLimits)
{
    struct Case
    {
        const char* field;
        const char* start;
        const char* keys;
        const char* trace; // the keys as typed, "!" where one was refused
    };
    const Case cases[] = {
        {"MSize", "1234567", "8", "!"},       // an eighth integer character
        {"MSize", "1234567", ".555", ".55!"}, // two decimals at most
        {"MSize", "", "702", "702"},
        {"LengthS", "", "-5", "-5"}, // a lone minus starts a negative number
        {"LengthS", "", ".", "!"},   // no candidate begins with "."
        {"LengthS", "", "-.", "-!"}, // nor with "-."
        {"LengthS", "", "0.", "0."}, // "7." with its trailing point is a number
        {"LengthS", "", "99999.999", "99999.99!"},
        {"LengthS", "", "5-", "5!"}, // a minus only in front
        {"LengthS", "", "1..", "1.!"},
        {"VideoBit", "", "1.", "1!"}, // no point at all
        {"VideoBit", "", ".", "!"},
        {"VideoBit", "", "1234567", "123456!"},
        {"VideoBit", "", "-123456", "-12345!"}, // the minus counts as an integer character
        {"AudioBit", "", "-123", "-12!"},
        {"AudioBit", "", "2240", "224!"},
        {"UserConst", "", "1.0119", "1.0119"},
        {"UserConst", "", "10", "1!"},
        {"UserConst", "", "1.01234567891", "1.0123456789!"},
        {"LengthS", "", "a\r ", "!!!"}, // letters, Enter and blanks are no part of a number
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Type(Rule(c.field), c.start, c.keys), c.trace) << c.field << " \"" << c.start << "\" + " << c.keys;
    }
}

TEST(FilterNumericKey, KeyReplacesTheSelection)
{
    // "12.5" with ".5" selected: typing 7 gives "127", within an integer limit of three.
    EXPECT_EQ(FilterNumericKey('7', {"12.5", 2, 2}, 3, true, 2), '7');
    EXPECT_EQ(FilterNumericKey('7', {"12.5", 2, 2}, 2, true, 2), 0);
    // Typing in the middle: "15" with the caret after the 1.
    EXPECT_EQ(FilterNumericKey('.', {"15", 1, 0}, Rule("LengthS")), '.');
    EXPECT_EQ(FilterNumericKey('-', {"15", 1, 0}, Rule("LengthS")), 0);
    // Out-of-range selections are held to the text.
    EXPECT_EQ(FilterNumericKey('3', {"12", 5, 9}, Rule("LengthS")), '3');
    EXPECT_EQ(FilterNumericKey('3', {"12", -4, -1}, Rule("LengthS")), '3');
}

TEST(FilterNumericKey, BackspaceIsNeverRefused)
{
    // "1.5" with the caret after the 1 leaves ".5", which typing could never produce.
    EXPECT_EQ(FilterNumericKey(keys::kBackspace, {"1.5", 1, 0}, Rule("LengthS")), keys::kBackspace);
    EXPECT_EQ(FilterNumericKey(keys::kBackspace, {"", 0, 0}, Rule("VideoBit")), keys::kBackspace);
}

TEST(FilterNumericKey, PasteGoesThroughTheSameTests)
{
    const auto length = Rule("LengthS");
    EXPECT_EQ(FilterNumericKey(keys::kPaste, {"", 0, 0}, length, "42"), keys::kPaste);
    EXPECT_EQ(FilterNumericKey(keys::kPaste, {"", 0, 0}, length, "12a"), 0);
    EXPECT_EQ(FilterNumericKey(keys::kPaste, {"", 0, 0}, length, "&H10"), 0);
    EXPECT_EQ(FilterNumericKey(keys::kPaste, {"", 0, 0}, length, "\xef\xbc\x94\xef\xbc\x92"), 0); // full-width 42
    EXPECT_EQ(FilterNumericKey(keys::kPaste, {"", 0, 0}, length, ""), 0);       // leaves an empty text
    EXPECT_EQ(FilterNumericKey(keys::kPaste, {"9", 1, 0}, length, "99999"), 0); // six integer characters
    EXPECT_EQ(FilterNumericKey(keys::kPaste, {"1.5", 1, 2}, length, ".25"), keys::kPaste);
}

TEST(FilterNumericKey, CopyAndCutPassOnlyTheLengthTest)
{
    const auto size = Rule("MSize");
    // The candidate holds the control character in place of the (empty) selection: eight characters.
    EXPECT_EQ(FilterNumericKey(keys::kCopy, {"1234567", 7, 0}, size), 0);
    EXPECT_EQ(FilterNumericKey(keys::kCut, {"1234567", 7, 0}, size), 0);
    EXPECT_EQ(FilterNumericKey(keys::kCopy, {"1234567", 6, 1}, size), keys::kCopy);
    EXPECT_EQ(FilterNumericKey(keys::kCut, {"1234567", 0, 7}, size), keys::kCut);
    // Any other control character is no part of a number.
    EXPECT_EQ(FilterNumericKey(1, {"12", 2, 0}, size), 0);
}

TEST(FilterNumericKey, OffsetsCountCharactersNotBytes)
{
    // A text that only a program could leave there: one two-byte character before the digits.
    // Replacing character 1 ("1") with "2" keeps the "é", which is not part of a number.
    EXPECT_EQ(FilterNumericKey('2',
                               {"\xc3\xa9"
                                "1",
                                1, 1},
                               5, true, 2),
              0);
    // Replacing the "é" (character 0) leaves "21".
    EXPECT_EQ(FilterNumericKey('2',
                               {"\xc3\xa9"
                                "1",
                                0, 1},
                               5, true, 2),
              '2');
}

TEST(FindNumericField, KnowsTheFilteredFieldsByArrayName)
{
    EXPECT_EQ(Rule("LengthS(7)").integerPartLimit, 5);
    EXPECT_TRUE(Rule("VideoBit(0)").arrowStepping);
    EXPECT_FALSE(Rule("AudioBit(3)").arrowStepping);
    EXPECT_FALSE(Rule("UserConst").arrowStepping);
    EXPECT_FALSE(FindNumericField("LblAllABit").has_value());
    EXPECT_FALSE(FindNumericField("InfoLabel(2)").has_value());
}

TEST(LongestAdmittedTexts, AreTheLongestTextsTheFilterLetsThrough)
{
    struct Case
    {
        const char* field;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"MSize", {"9999999.99", "-999999.99"}}, {"LengthS", {"99999.99", "-9999.99"}},
        {"VideoBit", {"999999", "-99999"}},      {"AudioBit", {"999", "-99"}},
        {"UserConst", {"9.9999999999"}},
    };
    ASSERT_EQ(std::size(cases), kNumericFieldRules.size());
    for (const Case& c : cases) {
        const NumericFieldRule rule = Rule(c.field);
        EXPECT_EQ(LongestAdmittedTexts(rule), c.texts) << c.field;
        for (const std::string& text : LongestAdmittedTexts(rule, '0')) {
            // Typed key by key, every key is taken; one digit more, wherever it goes, is refused.
            EXPECT_EQ(Type(rule, "", text), text) << c.field;
            for (int at = 0; at <= static_cast<int>(text.size()); ++at) {
                EXPECT_EQ(FilterNumericKey('0', {text, at, 0}, rule), 0) << c.field << " " << text << " at " << at;
            }
        }
    }
}
TEST(StepByArrowKey, StepsByTheModifierTable)
{
    using namespace modifiers;
    struct Case
    {
        int key;
        const char* text;
        int state;
        const char* result;
    };
    const Case cases[] = {
        {keys::kUp, "", 0, "1"},
        {keys::kDown, "", 0, "-1"},
        {keys::kUp, "1.1", 0, "2.1"}, // never a long tail of digits
        {keys::kUp, "12.5", kShift, "62.5"},
        {keys::kUp, "12.5", kCtrl, "22.5"},
        {keys::kDown, "50", kShift | kCtrl, "-50"},
        {keys::kUp, "999990", kShift, "1000040"}, // the field's limits do not apply
        {keys::kUp, "0.1", 0, "1.1"},
        {keys::kUp, "5", kAlt, "5"}, // no step with Alt
        {keys::kUp, "5", kAlt | kShift, "5"},
        {keys::kUp, "-", 0, "-"}, // not a number: unchanged
        {keys::kUp, "-.", 0, "-."},
        {37, "5", 0, "5"}, // Left
        {keys::kUp, "123456789", 0, "123456790"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepByArrowKey(c.key, c.text, c.state), c.result)
            << "key " << c.key << " on \"" << c.text << "\" with state " << c.state;
    }
}

TEST(StepSpin, StepsThePartnerWithinTheRange)
{
    struct Case
    {
        const char* text;
        bool up;
        double increment;
        double minimum;
        double maximum;
        const char* result;
        bool moved;
    };
    const Case cases[] = {
        {"83.48", true, 1, 0, 99999, "84.48", true},
        {"123456789", true, 1, 0, 999999999, "123456790", true},
        {"224", true, 16, 0, 1000, "240", true},
        {"224", false, 16, 0, 1000, "208", true},
        {"995", true, 16, 0, 1000, "1000", true},   // stops at the end
        {"1000", true, 16, 0, 1000, "1000", false}, // and stays there
        {"0", false, 1, 0, 99999, "0", false},
        {"", true, 1, 0, 99999, "1", true}, // an empty box reads as 0
        {"-", true, 1, 0, 99999, "1", true},
        {"-5", true, 1, 0, 99999, "0", true}, // a value below the range comes back into it
        {"1.1", true, 1, 0, 999999, "2.1", true},
    };
    for (const auto& c : cases) {
        const auto step = StepSpin(c.text, c.up, c.increment, c.minimum, c.maximum);
        EXPECT_EQ(step.text, c.result) << '"' << c.text << '"' << (c.up ? " up" : " down");
        EXPECT_EQ(step.moved, c.moved) << '"' << c.text << '"' << (c.up ? " up" : " down");
    }
}

} // namespace
} // namespace corvane::core
