#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::core {

/// The button that takes the focus when the program moves it away from a field: it lies outside the
/// client area, so the user never sees it.
inline constexpr const char* kFocusSink = "Command1";

/// What kind of control a name stands for.
enum class ControlKind
{
    Window,   ///< Form1 itself; its text is the caption
    TextBox,  ///< text, change event
    Label,    ///< caption only
    CheckBox, ///< value 0/1, click event when it changes
    Option,   ///< one of an exclusive group (the array name), click event when it becomes selected
    Spin,     ///< steps the number in its partner text box
    Button,   ///< click event
    Frame,    ///< holds other controls; caption
    MenuItem, ///< an entry of the menu bar, click event
};

/// A place in twips inside the parent's client area.
struct Place
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// One control of the main window with its design values.
struct ControlSpec
{
    std::string name; ///< "MSize", "VideoBit(3)", "mnuMenu(10)"
    ControlKind kind = ControlKind::Label;
    std::string parent; ///< "Form1" or the frame holding it
    Place place;
    std::string text; ///< text or caption
    int value = 0;    ///< check value of a check box
    bool selected = false;
    bool enabled = true;
    bool visible = true;
    bool rightAligned = false;
    bool gothicFont = false; ///< shown in the Japanese Gothic font at 9 points
    bool figure = false;     ///< shows a result figure, which must never be drawn cut
    bool buttonFace = false; ///< a box drawn in the button-face colour
    bool borderless = false;
    bool discardsKeys = false; ///< a box that only the program writes
    bool acceptsDrops = false; ///< media files may be dropped on it
    int tabIndex = -1;         ///< place in the Tab order, -1 when none is set
    std::string fixedTip;      ///< a tip that shows whatever the language and the tooltip switch
    // Spin controls only:
    std::string partner;
    double increment = 0;
    double minimum = 0;
    double maximum = 0;
};

/// The controls as designed, with only element 0 of each row array.
std::vector<ControlSpec> DesignedControls();

/// Adds rows 1..9 of the track and slot arrays as copies of element 0 and places every row: row
/// tops 360 twips apart, slot buttons 338 twips apart, spin partners bound by name, track numbers
/// "1".."10", and the Tab order down each column in turn.
void BuildTrackRows(std::vector<ControlSpec>& controls);

/// Every control of the main window after `BuildTrackRows`.
const std::vector<ControlSpec>& MainWindowControls();

/// The array part of a control name ("VideoBit" for "VideoBit(3)") and its index (-1 without one).
std::string_view ArrayNameOf(std::string_view name);
int ArrayIndexOf(std::string_view name);

/// "VideoBit(3)" from "VideoBit" and 3.
std::string ElementName(std::string_view arrayName, int index);

/// The names of the ten row elements of a row array, made once: `RowName("LengthS", 4)`.
const std::string& RowName(std::string_view arrayName, int row);

} // namespace corvane::core
