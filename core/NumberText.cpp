#include "core/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace corvane::core {

namespace {

// Turns the scientific text that std::to_chars writes ("-1.234568e+07") into the general form:
// trailing zeros dropped and the point placed by the exponent, without an exponent.
std::string GeneralFromScientific(std::string_view sci)
{
    bool negative = false;
    if (!sci.empty() && sci.front() == '-') {
        negative = true;
        sci.remove_prefix(1);
    }
    const auto ePos = sci.find('e');
    if (ePos == std::string_view::npos) {
        return std::string(sci); // "inf" or "nan"
    }
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = 0;
    const auto expText = sci.substr(ePos + 1);
    const char* expBegin = expText.data();
    if (*expBegin == '+') {
        ++expBegin;
    }
    std::from_chars(expBegin, expText.data() + expText.size(), exponent);

    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    if (digits.empty()) {
        return "0"; // zero, negative zero included
    }

    // The value is 0.<digits> x 10^(exponent + 1): `before` digits stand before the point.
    const int before = exponent + 1;
    const int count = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    if (before <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-before), '0');
        out += digits;
    } else if (before >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(before - count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(before));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(before));
    }
    return out;
}

template <typename T>
std::string FormatGeneral(T value, int significantDigits)
{
    std::array<char, 64> buffer{};
    // to_chars rounds the exact binary value to the requested digits, exact halves to even.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific, significantDigits - 1);
    return GeneralFromScientific(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

template <typename Int>
Int RoundToInteger(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= low) {
        return std::numeric_limits<Int>::min();
    }
    if (value >= high) {
        return std::numeric_limits<Int>::max();
    }
    // Below 2^52 the difference to the floor is exact, so an exact half is recognised as such.
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    return static_cast<Int>(whole);
}

} // namespace

std::string FormatFloat(float value)
{
    return FormatGeneral(value, 7);
}

std::string FormatDouble(double value)
{
    return FormatGeneral(value, 15);
}

std::string FormatInt(std::int64_t value)
{
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

double RoundToOneDecimal(double value)
{
    if (!std::isfinite(value)) {
        return value;
    }
    // The fixed form of the largest double has 309 digits before the point.
    std::array<char, 400> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    double rounded = 0.0;
    std::from_chars(buffer.data(), written.ptr, rounded, std::chars_format::fixed);
    return rounded;
}

std::int32_t RoundToInt32(double value)
{
    return RoundToInteger<std::int32_t>(value);
}

std::int16_t RoundToInt16(double value)
{
    return RoundToInteger<std::int16_t>(value);
}

bool IsNumber(std::string_view text)
{
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') {
        ++pos;
    }
    std::size_t intDigits = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
        ++intDigits;
    }
    std::size_t fracDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos;
            ++fracDigits;
        }
    }
    if (pos != text.size() || intDigits + fracDigits == 0) {
        return false;
    }
    // A run of digits too long for a double is not a number either.
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

double ReadNumber(std::string_view text)
{
    if (!IsNumber(text)) {
        return 0.0;
    }
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return value;
}

std::string EnsureDecimalPoint(std::string_view text)
{
    std::string out(text);
    if (out.find('.') == std::string::npos) {
        out += ".0";
    }
    return out;
}

} // namespace corvane::core
