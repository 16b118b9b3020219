/*
 * Looks up each numeric field's limits and applies them as the user edits. The key filter builds
 * the text the field would hold once the key replaced the selection, then returns the key code or
 * 0 depending on whether that text fits the rule. Arrow keys and spin controls compute a new value
 * from the current text and write it back in the 15-digit general form. Selection offsets count
 * characters, so byte positions come from the UTF-8 helpers.
 */
#include "core/NumericEditing.h"

#include "core/Controls.h"
#include "core/NumberText.h"
#include "core/Utf8.h"

#include <algorithm>
#include <array>

namespace corvane::core {

namespace {

// Everything before the first "(" is kept: "LengthS(4)" gives "LengthS", and a name without "("
// comes back whole.
std::string_view ArrayName(std::string_view controlName)
{
    const auto paren = controlName.find('(');
    return paren == std::string_view::npos ? controlName : controlName.substr(0, paren);
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::optional<NumericFieldRule> FindNumericField(std::string_view controlName)
{
    const auto name = ArrayName(controlName);
    // The first matching entry of the table is returned by value.
    for (const auto& rule : kNumericFieldRules) {
        if (rule.name == name) {
            return rule;
        }
    }
    return std::nullopt;
}

std::vector<std::string> LongestAdmittedTexts(const NumericFieldRule& rule, char digit)
{
    // The integer part has at least one digit even when its limit is 0. For MSize (7, point, 2
    // decimals) this gives "9999999.99" and "-999999.99"; for AudioBit (3, no point) it gives
    // "999" and "-99".
    const auto integerPart = static_cast<std::size_t>(std::max(rule.integerPartLimit, 1));
    const std::string fraction = rule.pointAllowed && rule.decimalLimit > 0
                                     ? "." + std::string(static_cast<std::size_t>(rule.decimalLimit), digit)
                                     : std::string();
    std::vector<std::string> texts{std::string(integerPart, digit) + fraction};
    if (integerPart >= 2) {
        texts.push_back("-" + std::string(integerPart - 1, digit) + fraction);
    }
    return texts;
}

int FilterNumericKey(int code, const FieldState& field, int integerPartLimit, bool pointAllowed, int decimalLimit,
                     std::string_view clipboard)
{
    // Backspace passes before any check, so a field can always be emptied or shortened.
    if (code == keys::kBackspace) {
        return code;
    }

    // Character codes are 16-bit; a negative one stands for its unsigned value.
    const char32_t character = static_cast<char32_t>(static_cast<unsigned>(code) & 0xFFFFu);
    // A paste inserts the whole clipboard text; any other code inserts its own character.
    const std::string inserted = code == keys::kPaste ? std::string(clipboard) : EncodeUtf8(character);

    // The candidate: what the field would hold once the key replaced the selection.
    const std::size_t chars = CharCount(field.text);
    // A negative start counts as 0, and a start or end beyond the text is clamped to its end.
    const auto start = std::min<std::size_t>(static_cast<std::size_t>(std::max(field.selectionStart, 0)), chars);
    const auto end = std::min<std::size_t>(start + static_cast<std::size_t>(std::max(field.selectionLength, 0)), chars);
    std::string candidate(field.text.substr(0, ByteOffsetOfChar(field.text, start)));
    candidate += inserted;
    candidate += field.text.substr(ByteOffsetOfChar(field.text, end));

    const auto point = candidate.find('.');
    const std::string_view integerPart = std::string_view(candidate).substr(0, point);
    const std::string_view fractionPart =
        point == std::string::npos ? std::string_view{} : std::string_view(candidate).substr(point + 1);

    // Every character before the first point counts, "-" included: with a limit of 5, "-1234"
    // passes and "123456" is swallowed.
    if (CharCount(integerPart) > static_cast<std::size_t>(std::max(integerPartLimit, 0))) {
        return 0;
    }
    // Copy and cut pass as soon as the integer part fits.
    if (code == keys::kCopy || code == keys::kCut) {
        return code;
    }
    // A lone "-" is let through, so that a negative number can be begun.
    if (candidate != "-" && (!IsNumber(candidate) || StartsWith(candidate, "&H") || StartsWith(candidate, "&h"))) {
        return 0;
    }
    const auto minus = candidate.find('-');
    if (minus != std::string::npos && minus != 0) {
        return 0;
    }
    if (point != std::string::npos) {
        if (!pointAllowed) {
            return 0;
        }
        if (CharCount(fractionPart) > static_cast<std::size_t>(std::max(decimalLimit, 0))) {
            return 0;
        }
        // A point needs a digit before it: ".5" and "-.5" are swallowed, though "7." is not.
        if (StartsWith(candidate, ".") || StartsWith(candidate, "-.")) {
            return 0;
        }
    }
    return code;
}

int FilterNumericKey(int code, const FieldState& field, const NumericFieldRule& rule, std::string_view clipboard)
{
    return FilterNumericKey(code, field, rule.integerPartLimit, rule.pointAllowed, rule.decimalLimit, clipboard);
}

std::string StepByArrowKey(int virtualKey, std::string_view text, int shiftState)
{
    if (virtualKey != keys::kUp && virtualKey != keys::kDown) {
        return std::string(text);
    }
    if ((shiftState & modifiers::kAlt) != 0) {
        return std::string(text);
    }
    const std::string_view current = text.empty() ? std::string_view("0") : text;
    if (!IsNumber(current)) {
        return std::string(text);
    }
    double step = 1;
    // Alt has already returned, so only Shift and Ctrl choose the step.
    switch (shiftState & (modifiers::kShift | modifiers::kCtrl)) {
    case modifiers::kShift:
        step = 50;
        break;
    case modifiers::kCtrl:
        step = 10;
        break;
    case modifiers::kShift | modifiers::kCtrl:
        step = 100;
        break;
    default:
        break;
    }
    // With Ctrl held, Up on "12.5" gives "22.5"; Down on an empty text gives "-1".
    const double value = ReadNumber(current);
    return FormatDouble(virtualKey == keys::kUp ? value + step : value - step);
}

SpinStep StepSpin(std::string_view partnerText, bool up, double increment, double minimum, double maximum)
{
    // Increment 5 with a maximum of 12: "10" gives "12" with moved true, and "12" again gives "12"
    // with moved false. A partner text that is not a number steps from 0.
    const double value = ReadNumber(partnerText);
    const double next = std::clamp(up ? value + increment : value - increment, minimum, maximum);
    return {FormatDouble(next), next != value};
}

} // namespace corvane::core
