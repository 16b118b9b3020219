#pragma once

#include <QFont>

namespace corvane::ui {

/// The Japanese Gothic font the windows use for captions that must show Japanese, at `pointSize`.
QFont JapaneseGothicFont(int pointSize = 9);

} // namespace corvane::ui
