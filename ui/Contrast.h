#pragma once

#include <QColor>

class QAbstractButton;
class QWidget;

namespace corvane::ui {

/// The contrast a disabled box's text is given against its background: 7:1, WCAG 2's level AAA. Level AA
/// asks 4.5:1, but the thin strokes of a 9-point font are drawn antialiased and rarely reach their full
/// colour: aiming higher keeps what is drawn above 4.5:1.
constexpr double kReadableContrast = 7.0;

/// The contrast the face of a selected option button is given against the faces of the others: 3:1, what
/// WCAG 2 asks of the parts of a control that show its state.
constexpr double kSelectedFaceContrast = 3.0;

/// The contrast ratio of two colours, from 1 to 21, by their relative luminance as WCAG 2 defines it.
double ContrastRatio(const QColor& a, const QColor& b);

/// Gives the disabled `widget` a text colour readable on its disabled background: its own disabled text
/// colour, moved toward its normal text colour only as far as `kReadableContrast` needs, so a disabled box
/// still looks disabled.
void MakeDisabledTextReadable(QWidget& widget);

/// Gives `widget` a red text colour in every state, as dark as `kReadableContrast` needs against the
/// background of that state: the colour of a figure that must not pass for a plain one.
void MakeTextAWarning(QWidget& widget);

/// Lets the checkable `button` show its selection clearly: while it is checked, its face is dark, at
/// least `kSelectedFaceContrast` against the face of an unchecked button, and its text light on it.
void MarkSelectionClearly(QAbstractButton& button);

} // namespace corvane::ui
