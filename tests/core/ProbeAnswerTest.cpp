/*
 * Tests the two answer forms the probe gives. "<seconds>,done..." yields the seconds text, and
 * exactly "0,failed..." counts as an answer without a length. Any other failure count, a negative
 * or non-numeric length, another separator or a missing "..." is no answer at all. ProbeDoneAnswer
 * builds the done form from a seconds text.
 */
#include "core/ProbeAnswer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace corvane::core {
namespace {

TEST(ProbeAnswer, OnlyTheProbesTwoFormsAreRead)
{
    struct Case
    {
        std::string_view answer;
        std::optional<std::string_view> seconds; // nothing: no length
        bool isAnswer;
    };
    const Case cases[] = {
        {"83.48,done...", "83.48", true},
        {"7200,done...", "7200", true},
        {"0,done...", "0", true}, // a file too short to tell
        {"0,failed...", std::nullopt, true},
        {"3,failed...", std::nullopt, false},
        {"-3,done...", std::nullopt, false},
        {",done...", std::nullopt, false},
        {"long enough,done...", std::nullopt, false},
        {"12.5;done...", std::nullopt, false},
        {"12.5,done", std::nullopt, false},
        {"12.5", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProbeAnswerSeconds(c.answer), c.seconds) << c.answer;
        EXPECT_EQ(IsProbeAnswer(c.answer), c.isAnswer) << c.answer;
    }
    EXPECT_EQ(ProbeDoneAnswer("2.98"), "2.98,done...");
}

} // namespace
} // namespace corvane::core
