#pragma once

#include "core/Controls.h"
#include "core/Keys.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::core {

/// The limits of one numeric field, and whether Up and Down step it.
struct NumericFieldRule
{
    std::string_view name;     ///< control (array) name: "MSize", "LengthS", ...
    int integerPartLimit = 0;  ///< characters before the point, a leading "-" included
    bool pointAllowed = false; ///< whether a decimal point may be typed
    int decimalLimit = 0;      ///< characters after the point
    bool arrowStepping = false;
};

// clang-format off
/// Every numeric field: the main window's medium size and its rows' lengths and bitrates, whose key
/// handlers are registered from this table, and the Custom Settings dialog's mux ratio.
inline constexpr std::array<NumericFieldRule, 5> kNumericFieldRules{{
    // name                          integer  point  decimals  arrows
    {ControlNamed("MSize"),            7,     true,  2,        true},
    {ControlArray("LengthS").Name(),   5,     true,  2,        true},
    {ControlArray("VideoBit").Name(),  6,     false, 0,        true},
    {ControlArray("AudioBit").Name(),  3,     false, 0,        false},
    {"UserConst",                      1,     true,  10,       false},
}};
// clang-format on

/// Whether the field of `rule` is a box of the main window (the mux ratio is the dialog's).
constexpr bool InMainWindow(const NumericFieldRule& rule)
{
    return ControlEntryOf(rule.name) < kControlNames.size();
}

/// The longest texts the key filter lets a field of `rule` hold, each digit being `digit`: the positive
/// one ("9999999.99" for the medium size) and, where a digit may follow a "-", the negative one whose
/// "-" takes the place of a digit ("-999999.99"). Which of them is wider on screen depends on the font.
std::vector<std::string> LongestAdmittedTexts(const NumericFieldRule& rule, char digit = '9');

/// The rule of a field by control name; a row index in parentheses is ignored ("LengthS(4)").
/// Fields without a key filter give nothing.
std::optional<NumericFieldRule> FindNumericField(std::string_view controlName);

/// The field's text and selection when a key arrives. Offsets count characters, not bytes.
struct FieldState
{
    std::string_view text;
    int selectionStart = 0;
    int selectionLength = 0;
};

/// The key-press filter of the numeric fields: returns `code` when the key may be applied and 0 when
/// it must be swallowed (the caller then beeps). Backspace always passes. `clipboard` is the
/// clipboard's text, used for Ctrl+V; the caller applies an accepted key itself.
int FilterNumericKey(int code, const FieldState& field, int integerPartLimit, bool pointAllowed, int decimalLimit,
                     std::string_view clipboard = {});

/// The same filter with the limits of a field rule.
int FilterNumericKey(int code, const FieldState& field, const NumericFieldRule& rule, std::string_view clipboard = {});

/// Up (38) and Down (40) add or subtract 1, 50 with Shift, 10 with Ctrl, 100 with both, and give the
/// new text in the 15-digit general form. Any other key, Alt held, or a text that is not a number
/// (a lone "-") leaves the text unchanged. An empty text counts as 0. The field's limits do not apply.
std::string StepByArrowKey(int virtualKey, std::string_view text, int shiftState);

/// What a spin control does to its partner box for one press of an arrow.
struct SpinStep
{
    std::string text;   ///< the partner's new text
    bool moved = false; ///< false when the value stood at the end of the range already
};

/// One step of a spin control: the partner's number (`ReadNumber`) plus or minus `increment`,
/// clamped to [minimum, maximum], written in the 15-digit general form.
SpinStep StepSpin(std::string_view partnerText, bool up, double increment, double minimum, double maximum);

} // namespace corvane::core
