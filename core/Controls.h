#pragma once

#include "core/FixedTexts.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::core {

/// A control of the main window, or a control array with the indices its elements have.
struct ControlNameEntry
{
    std::string_view name;      ///< "MSize", or the array name "VideoBit"
    std::uint32_t elements = 0; ///< bit i set: element i exists; 0 for a control that is no array
};

/// Elements 0 to 9, one per track row of a page.
inline constexpr std::uint32_t kRowElements = 0x3FF;

/// The commands of the menu bar. Each value is the index of its item in the control array `mnuMenu`,
/// which is also the index that the item's click handler gets.
enum class MenuCommand
{
    Clear = 0,    ///< a new plan from the defaults
    Sample = 2,   ///< loads the sample work
    LastWork = 4, ///< loads the last work
    Custom = 6,   ///< the Custom Settings dialog
    Help = 10,    ///< opens the help
    Version = 12, ///< the About box
};

/// One item of the menu bar and its caption as designed.
struct MenuItemDesign
{
    MenuCommand command;
    std::string_view caption;
};

/// The items of the menu bar, in the order it shows them.
inline constexpr std::array<MenuItemDesign, 6> kMenuItems{{
    {MenuCommand::Clear, "&Clear"},
    {MenuCommand::Sample, "LoadSample"},
    {MenuCommand::LastWork, "&LoadLastWork"},
    {MenuCommand::Custom, "Custo&m"},
    {MenuCommand::Help, "&Help"},
    {MenuCommand::Version, "&Version"},
}};

/// The elements of `mnuMenu`: bit i is set when a menu item has index i.
constexpr std::uint32_t MenuElements()
{
    std::uint32_t elements = 0;
    for (const MenuItemDesign& item : kMenuItems) {
        elements |= 1U << static_cast<unsigned>(item.command);
    }
    return elements;
}

// clang-format off
/// Every control name of the main window: `MainWindowControls` makes exactly these controls.
inline constexpr std::array<ControlNameEntry, 36> kControlNames{{
    {"Form1"},
    {"MSize"}, {"UpDown1"}, {"LblAllABit"}, {"UDAllAudioBit"},
    {"Label1", 0x3FFFF},                    // 0 to 17
    {"Frame1", 0x1}, {"Frame2", 0xF},
    {"OptFormat", 0x3}, {"OptByte", 0x3}, {"OptMpeg", 0x1F},
    {"ChkOnTop"},
    {"UsedLabel"}, {"SumtimeLabel"}, {"LblTime"}, {"AudioVolLabel"}, {"VideoVolLabel"}, {"VideoAudioVolLabel"},
    {"ChangePage", 0x7F},                   // one option per page
    {"Command1"},
    {"LblOpenedName"}, {"LblSaveName"},
    {"mnuMenu", MenuElements()},            // one element per menu item
    // The track rows and the work slots.
    {"TrackNoLabel", kRowElements}, {"AudioCHK", kRowElements}, {"VideoCHK", kRowElements},
    {"VideoBit", kRowElements}, {"AudioBit", kRowElements}, {"LengthS", kRowElements},
    {"TimeLabel", kRowElements}, {"InfoLabel", kRowElements}, {"UDAudioBit", kRowElements},
    {"UDVideoBit", kRowElements}, {"UDLength", kRowElements}, {"CmdSave", kRowElements},
    {"CmdLoad", kRowElements},
}};
// clang-format on

/// The place in `kControlNames` of the control or array called `name`, or `kControlNames.size()`.
/// Places rather than pointers: a sanitizer build cannot compare pointers into the table while compiling.
constexpr std::size_t ControlEntryOf(std::string_view name)
{
    if (name.empty()) {
        return kControlNames.size();
    }
    for (std::size_t i = 0; i < kControlNames.size(); ++i) {
        if (kControlNames[i].name == name) {
            return i;
        }
    }
    return kControlNames.size();
}

/// Whether `name` ("MSize", "VideoBit(3)") is a control of the main window.
constexpr bool IsControlName(std::string_view name)
{
    const auto paren = name.find('(');
    if (paren == std::string_view::npos) {
        const std::size_t entry = ControlEntryOf(name);
        return entry < kControlNames.size() && kControlNames[entry].elements == 0;
    }
    const std::size_t entry = ControlEntryOf(name.substr(0, paren));
    if (entry >= kControlNames.size() || kControlNames[entry].elements == 0 || name.back() != ')') {
        return false;
    }
    const std::string_view digits = name.substr(paren + 1, name.size() - paren - 2);
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) {
        return false;
    }
    int index = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        index = index * 10 + (digit - '0');
    }
    return index < 32 && (kControlNames[entry].elements >> index & 1U) != 0;
}

/// The control `name`, checked while compiling: a name that is not a control of the main window does
/// not compile, so a mistyped name cannot reach the view.
consteval std::string_view ControlNamed(std::string_view name)
{
    if (!IsControlName(name)) {
        throw "not a control of the main window";
    }
    return name;
}

/// A plain control ("MSize") or a whole control array ("VideoBit"), checked while compiling: what a
/// handler or a rule is written for.
consteval std::string_view ControlOrArrayNamed(std::string_view name)
{
    const std::size_t entry = ControlEntryOf(name);
    if (entry >= kControlNames.size()) {
        throw "neither a control nor a control array of the main window";
    }
    return kControlNames[entry].name;
}

/// The name of a control array ("VideoBit"), checked while compiling as `ControlNamed` checks a control.
class ControlArray
{
public:
    consteval ControlArray(const char* name) // NOLINT(google-explicit-constructor): written as a literal
        : m_entry(ControlEntryOf(name))
    {
        if (m_entry >= kControlNames.size() || kControlNames[m_entry].elements == 0) {
            throw "not a control array of the main window";
        }
    }

    constexpr std::string_view Name() const { return kControlNames[m_entry].name; }
    constexpr std::uint32_t Elements() const { return kControlNames[m_entry].elements; }
    /// The place of the array in `kControlNames`.
    constexpr std::size_t Entry() const { return m_entry; }

private:
    std::size_t m_entry;
};

/// Element `index` of the control array `array`: `RowControl("VideoBit", r)` is "VideoBit(r)". An index
/// the array does not have (a track row outside 0 to 9) is a programming error and asserts; released
/// builds then give the name of no control, which the views ignore.
const std::string& RowControl(ControlArray array, int index);

/// The control of a menu item: "mnuMenu(k)", k the command's index.
const std::string& MenuItemControl(MenuCommand command);

/// The button that takes the focus when the program moves it away from a field: it lies outside the
/// client area, so the user never sees it.
inline constexpr const char* kFocusSink = ControlNamed("Command1").data();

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
    bool discardsKeys = false;         ///< a box that only the program writes
    bool acceptsDrops = false;         ///< media files may be dropped on it
    int tabIndex = -1;                 ///< place in the Tab order, -1 when none is set
    bool tabStop = true;               ///< the Tab key stops at it, where it takes the focus at all
    std::optional<FixedText> fixedTip; ///< a tip in the interface language that shows whatever the tooltip switch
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

/// The design of the main window's control `name`. A name that is no control asserts; released builds
/// then give a blank design.
const ControlSpec& MainWindowControl(std::string_view name);

/// The array part of a control name ("VideoBit" for "VideoBit(3)") and its index (-1 without one).
std::string_view ArrayNameOf(std::string_view name);
int ArrayIndexOf(std::string_view name);

/// "VideoBit(3)" from "VideoBit" and 3.
std::string ElementName(std::string_view arrayName, int index);

/// Element `row` of the control array `arrayName` when the name is only known while running, as from a
/// table whose names `ControlOrArrayNamed` checked: `RowName("LengthS", 4)`. An array or element the
/// window does not have asserts, as with `RowControl`.
const std::string& RowName(std::string_view arrayName, int row);

} // namespace corvane::core
