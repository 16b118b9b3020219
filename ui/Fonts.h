#pragma once

#include <QFont>

namespace corvane::ui {

/// The Japanese Gothic font the windows use for captions that must show Japanese, at `pointSize`.
QFont JapaneseGothicFont(int pointSize = 9);

/// The font of the result figures: a Gothic whose half-width characters are all 6 px wide at 9 points, the
/// width the figure boxes were drawn for (nine characters in 54 px).
QFont FigureFont(double pointSize = 9);

} // namespace corvane::ui
