#pragma once

namespace corvane::ui {

/// Window places and sizes are designed in twips, 1440 to the inch: 15 twips a logical pixel at
/// 96 DPI. Qt scales logical pixels for high-DPI screens itself.
inline constexpr int kTwipsPerPixel = 15;

/// A length in twips as whole logical pixels, the remainder dropped.
constexpr int twips(int value)
{
    return value / kTwipsPerPixel;
}

} // namespace corvane::ui
