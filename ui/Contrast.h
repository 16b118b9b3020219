#pragma once

#include <QColor>

class QWidget;

namespace corvane::ui {

/// The contrast a disabled box's text is given against its background: 7:1, WCAG 2's level AAA. Level AA
/// asks 4.5:1, but the thin strokes of a 9-point font are drawn antialiased and rarely reach their full
/// colour: aiming higher keeps what is drawn above 4.5:1.
constexpr double kReadableContrast = 7.0;

/// The contrast ratio of two colours, from 1 to 21, by their relative luminance as WCAG 2 defines it.
double ContrastRatio(const QColor& a, const QColor& b);

/// Gives the disabled `widget` a text colour readable on its disabled background: its own disabled text
/// colour, moved toward its normal text colour only as far as `kReadableContrast` needs, so a disabled box
/// still looks disabled.
void MakeDisabledTextReadable(QWidget& widget);

} // namespace corvane::ui
