/*
 * Tests number text. FormatFloat uses 7 significant digits and FormatDouble uses 15, both without
 * an exponent, and -0 prints as "0". RoundToOneDecimal, RoundToInt32 and RoundToInt16 round halves
 * to even on the exact binary value and clamp to the target range. IsNumber accepts only plain
 * decimals, ReadNumber reads anything else as zero, and EnsureDecimalPoint appends ".0" to text
 * without a point.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace corvane::core {
namespace {

TEST(NumberText, FloatGeneralForm)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // The largest float keeps 7 digits, 3402823, and then zeros out to its 39-digit length.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {224.0f, "224"},
        {1.5f, "1.5"},
        {0.4f, "0.4"},
        {-3.25f, "-3.25"},
        {83.48f, "83.48"},                // 83.48000335693359375: the tail lies past 7 digits
        {12345678.0f, "12345680"},        // 7 significant digits, no exponent
        {1234567.5f, "1234568"},          // exact half, to the even neighbour
        {1234568.5f, "1234568"},          // exact half, to the even neighbour
        {0.0000001f, "0.0000001"},        // no exponent below 1 either
        {791.3856811523438f, "791.3857"}, // the size of a one-hour VideoCD track
        {std::numeric_limits<float>::max(), "340282300000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFloat(c.value), c.text) << "float " << c.value;
    }
}

TEST(NumberText, DoubleGeneralForm)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // 0.1+0.2 is stored as 0.30000000000000004, which 15 digits cut to 0.3. 12345678901234567
    // keeps 123456789012346, and zeros fill the remaining places.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {702.0, "702"},
        {810275.0399999999, "810275.04"}, // 15 significant digits
        {0.1 + 0.2, "0.3"},
        {123456789.0, "123456789"},
        {999999999.0, "999999999"},
        {-1.0, "-1"},
        {1e20, "100000000000000000000"},
        {1.5e-10, "0.00000000015"},
        {12345678901234567.0, "12345678901234600"},
        {0.5, "0.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDouble(c.value), c.text) << "double " << c.value;
    }
}

TEST(NumberText, IntegerText)
{
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(1593), "1593");
    EXPECT_EQ(FormatInt(-2147483648LL), "-2147483648");
}

TEST(NumberText, RoundToOneDecimalRoundsTheExactBinaryValueHalvesToEven)
{
    struct Case
    {
        double value;
        double rounded;
    };
    // The rounding reads the stored binary value. 12.25 is exact, so it ties to the even 12.2.
    // 12.35 is stored just below the half and gives 12.3, while 0.05 is stored just above it and
    // gives 0.1.
    const Case cases[] = {
        {12.0, 12.0},
        {12.25, 12.2}, // exact half: to the even digit
        {12.75, 12.8}, // exact half: to the even digit
        {-12.25, -12.2},
        {12.35, 12.3},                           // 12.3499999999999996447...
        {0.05, 0.1},                             // 0.05000000000000000277...
        {static_cast<double>(5570.85f), 5570.9}, // the float lies above the half
        {791.3856811523438, 791.4},
        {96.13037109375, 96.1},
        {0.04, 0.0},
        {1e300, 1e300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToOneDecimal(c.value), c.rounded) << "value " << c.value;
    }
    // A whole result prints with no point, and EnsureDecimalPoint supplies ".0" where one is
    // wanted, e.g. 0 gives "0.0".
    EXPECT_EQ(FormatDouble(RoundToOneDecimal(12.0)), "12");
    EXPECT_EQ(EnsureDecimalPoint(FormatDouble(RoundToOneDecimal(0.0))), "0.0");
}

TEST(NumberText, IntegerConversionRoundsHalvesToEvenAndClamps)
{
    struct Case
    {
        double value;
        std::int32_t rounded;
    };
    // Exact halves go to the even neighbour, including negatives (-1.5 gives -2). Values past the
    // int32 range clamp to its limits, infinity clamps to the maximum, and NaN gives 0.
    // 0.49999999999999994 is the largest double below one half and must give 0.
    const Case cases[] = {
        {1592.766, 1593},
        {1350.5, 1350},
        {1351.5, 1352},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.4, -2},
        {-2.6, -3},
        {0.49999999999999994, 0},
        {2147483647.4, 2147483647},
        {3e9, std::numeric_limits<std::int32_t>::max()},
        {-3e9, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::max()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToInt32(c.value), c.rounded) << "value " << c.value;
    }
    // RoundToInt16 follows the same rule with 16-bit limits.
    EXPECT_EQ(RoundToInt16(6.5), 6);
    EXPECT_EQ(RoundToInt16(40000.0), 32767);
    EXPECT_EQ(RoundToInt16(-40000.0), -32768);
}

TEST(NumberText, IsNumberAcceptsOnlyPlainDecimals)
{
    // Accepted texts have an optional leading minus, digits, at most one point, and at least one
    // digit somewhere. Leading zeros and digit strings longer than 15 places are fine.
    for (const char* text : {"0", "12", "-3", "0.25", "7.", ".5", "-.5", "-0", "00012", "123456789012345678901234"}) {
        EXPECT_TRUE(IsNumber(text)) << '"' << text << '"';
    }
    // Refused texts include: no digit at all, a plus sign, an exponent, hexadecimal forms, blanks,
    // group separators, words, control characters and non-ASCII bytes.
    for (const char* text : {"",   "-",  ".",     "-.", "1.2.3", "--1", "1a",   "&H10", "&h10",  "+1",          "1e5",
                             " 1", "1 ", "1,000", "1-", "inf",   "nan", "0x10", "\x03", "1\x03", "\xef\xbc\x91"}) {
        EXPECT_FALSE(IsNumber(text)) << '"' << text << '"';
    }
    // Digits beyond the range of a double are not a number.
    EXPECT_FALSE(IsNumber(std::string(400, '9')));
}

TEST(NumberText, ReadNumberReadsWhatIsNotANumberAsZero)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // No prefix is read from a text IsNumber would refuse: "12a" gives 0, not 12.
    const Case cases[] = {
        {"", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"-.", 0.0},
        {"12a", 0.0},
        {"83.48", 83.48},
        {"-.5", -0.5},
        {"7.", 7.0},
        {"702", 702.0},
        {"1.1", 1.1},
        {"123456789", 123456789.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(NumberText, EnsureDecimalPoint)
{
    EXPECT_EQ(EnsureDecimalPoint("650"), "650.0");
    EXPECT_EQ(EnsureDecimalPoint("12.3"), "12.3");
    // Text that already has a point is left as it is, even with nothing after it.
    EXPECT_EQ(EnsureDecimalPoint("7."), "7.");
    EXPECT_EQ(EnsureDecimalPoint(""), ".0");
}

} // namespace
} // namespace corvane::core
