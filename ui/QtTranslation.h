#pragma once

#include <string_view>

namespace corvane::ui {

/// Makes the texts Qt itself shows (the edit menu of a text box, the buttons of its own dialogs) speak
/// `language`: under Japanese, Qt's own translation "qtbase_ja.qm" from Qt's translations folder is
/// installed; under English, none. Gives false when the translation was wanted but cannot be loaded:
/// Qt's texts then stay English. The message box's buttons do not depend on it; they take their
/// captions from the program's own texts.
bool UseQtTranslation(std::string_view language);

} // namespace corvane::ui
