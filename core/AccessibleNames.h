#pragma once

#include <string>
#include <string_view>

namespace corvane::core {

/// What a screen reader says a control is. A spin control's two arrows are parts of it with names of
/// their own; they are empty for every other control.
struct AccessibleName
{
    std::string name; ///< "Track 3, length in seconds"
    std::string up;   ///< "Track 3 length up"
    std::string down; ///< "Track 3 length down"

    bool operator==(const AccessibleName&) const = default;
};

/// The accessible name of the main window's control `control` ("LengthS(2)") in `language` (the names
/// of core/Languages.h; any other reads as Japanese, the language wherever none is set). A row's
/// control names its track as page `page` (0 to 6) shows it, a slot button its slot as bank `bank`
/// (0 to 2) shows it, and the bank. The name is empty where none is needed or wanted: the window and
/// its menu items, whose captions say what they are, the labels, which are read by what they show,
/// and the focus sink, which stays out of a screen reader's sight.
AccessibleName AccessibleNameOf(std::string_view control, std::string_view language, int page = 0, int bank = 0);

} // namespace corvane::core
