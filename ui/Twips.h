#pragma once

namespace corvane::ui {

/// Window places and sizes are designed in twips, 1440 to the inch: 15 twips a logical pixel at
/// 96 DPI. Qt scales logical pixels for high-DPI screens itself.
constexpr int twips(int value)
{
    return value / 15;
}

} // namespace corvane::ui
