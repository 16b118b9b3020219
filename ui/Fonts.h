#pragma once

#include <QFont>

namespace corvane::ui {

/// The Japanese Gothic font the windows use for captions that must show Japanese, at `pointSize`.
QFont JapaneseGothicFont(int pointSize = 9);

/// The font of the figures and the number boxes: a Gothic whose digits are 6 px wide at 9 points, the width
/// the figure boxes were drawn for (nine digits in 54 px), and whose "." is a round dot that reads as a
/// decimal point, narrower than a digit.
QFont FigureFont(double pointSize = 9);

} // namespace corvane::ui
