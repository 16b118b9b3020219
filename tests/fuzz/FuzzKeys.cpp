// The key filter and the arrow steps with any field text, selection, limits and key.
#include "core/NumberText.h"
#include "core/NumericEditing.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvane::core;
    if (size < 8) {
        return 0;
    }
    const int code = data[0] | (data[1] << 8);
    const int start = static_cast<signed char>(data[2]);
    const int length = static_cast<signed char>(data[3]);
    const int integerLimit = data[4] % 12;
    const bool point = (data[5] & 1) != 0;
    const int decimals = data[6] % 12;
    const int shift = data[7] & 7;
    const std::string rest(reinterpret_cast<const char*>(data + 8), size - 8);
    const auto split = rest.find('\n');
    const std::string text = rest.substr(0, split);
    const std::string clipboard = split == std::string::npos ? std::string() : rest.substr(split + 1);

    const int result = FilterNumericKey(code, {text, start, length}, integerLimit, point, decimals, clipboard);
    if (result != 0 && result != code) {
        std::abort(); // the filter lets a key through unchanged or swallows it
    }
    const std::string stepped = StepByArrowKey(38 + (data[0] & 2), text, shift);
    if (stepped != text && !IsNumber(stepped)) {
        std::abort(); // a step writes a number
    }
    return 0;
}
