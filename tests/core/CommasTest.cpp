#include "core/Commas.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace corvane::core {
namespace {

TEST(SplitAtCommas, KeepsEveryPieceAndStopsAtTheLimit)
{
    using Pieces = std::vector<std::string_view>;
    struct Case
    {
        std::string_view text;
        std::size_t most;
        Pieces expected;
    };
    constexpr auto kAll = std::numeric_limits<std::size_t>::max();
    const Case cases[] = {
        {"", kAll, {""}},
        {"abc", kAll, {"abc"}},
        {"a,,b", kAll, {"a", "", "b"}},
        {"text,True", kAll, {"text", "True"}},
        {"a,b,", kAll, {"a", "b", ""}},
        // A limited split ends its last piece at the next comma, not at the end of the text.
        {"1,2,3,4", 2, {"1", "2"}},
        {"1,2", 6, {"1", "2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitAtCommas(c.text, c.most), c.expected) << c.text;
    }
}

} // namespace
} // namespace corvane::core
