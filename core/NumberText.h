#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::core {

/// Number texts as the program writes and reads them in its fields and files.
///
/// Every function here ignores the process locale: "." is always the decimal point and there is
/// never a thousands separator.

/// The general form of a 32-bit float: at most 7 significant digits, "." as decimal point, no
/// trailing zeros, no point for a whole number, "0" before the point below 1, "-" when negative,
/// never an exponent ("12345680" for the float 12345678). Negative zero gives "0".
std::string FormatFloat(float value);

/// The general form of a double, with at most 15 significant digits.
std::string FormatDouble(double value);

/// Plain decimal text of an integer.
std::string FormatInt(std::int64_t value);

/// Rounds the exact binary value to one digit after the point, exact halves to the even digit:
/// 12.25 gives 12.2, the float 5570.85009765625 gives 5570.9 (it lies above the half).
double RoundToOneDecimal(double value);

/// Rounds to the nearest integer, exact halves to the even neighbour (1350.5 gives 1350, 1351.5
/// gives 1352), clamped to the 32-bit range; not-a-number gives 0.
std::int32_t RoundToInt32(double value);

/// Rounds to the nearest integer, exact halves to the even neighbour, clamped to the 16-bit range.
std::int16_t RoundToInt16(double value);

/// Whether `text` is a number in the program's sense: an optional leading "-", then digits with at
/// most one "." and any digits after it ("12", "-3", "0.25", "7."). A point with digits only after it
/// (".5", "-.5") is accepted too. Nothing else is: no blanks, no "+", no exponent, no digit groups,
/// no "&H" prefix, and "" is not a number.
bool IsNumber(std::string_view text);

/// The value of `text` when it is a number (see `IsNumber`), otherwise 0: an empty box, a lone "-",
/// ".", "-." and any other text read as 0. A number too large for a double also reads as 0.
double ReadNumber(std::string_view text);

/// A text holding a "." anywhere comes back unchanged; any other text comes back with ".0" appended
/// ("650" gives "650.0", "" gives ".0").
std::string EnsureDecimalPoint(std::string_view text);

} // namespace corvane::core
