#pragma once

namespace corvane::core {

/// Character codes and virtual keys of key events, as the Windows program numbered them. Letters and
/// digits are their own virtual keys ('A', '7').
namespace keys {
inline constexpr int kCopy = 3;      // Ctrl+C
inline constexpr int kBackspace = 8; // a character code and a virtual key alike
inline constexpr int kTab = 9;
inline constexpr int kReturn = 13;
inline constexpr int kShiftKey = 16;
inline constexpr int kCtrlKey = 17;
inline constexpr int kAltKey = 18;
inline constexpr int kPaste = 22; // Ctrl+V
inline constexpr int kCut = 24;   // Ctrl+X
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kInsert = 45;
inline constexpr int kDelete = 46;
inline constexpr int kF1 = 112;
} // namespace keys

/// Modifier state bits of key, mouse and drop events.
namespace modifiers {
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;
} // namespace modifiers

} // namespace corvane::core
