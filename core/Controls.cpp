/*
 * Builds the main window's list of controls once and answers lookups by name against it.
 * DesignedControls lays out the window with only element 0 of each row array. BuildTrackRows then
 * clones those elements into the other rows, sets each row's place and partners, and assigns the
 * tab order. MainWindowControls keeps the finished list in a function-local static. Element names
 * such as "LengthS(2)" are split by ArrayNameOf and ArrayIndexOf. RowName, RowControl and
 * MenuItemControl hand out references to names built once from each kControlNames entry's mask of
 * existing elements.
 */
#include "core/Controls.h"

#include "core/NumberText.h"
#include "core/Plan.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <stdexcept>

namespace corvane::core {

namespace {

// Fills the fields every control has; every other field keeps the ControlSpec default.
ControlSpec Make(std::string name, ControlKind kind, std::string parent, Place place, std::string text = {})
{
    ControlSpec c;
    c.name = std::move(name);
    c.kind = kind;
    c.parent = std::move(parent);
    c.place = place;
    c.text = std::move(text);
    return c;
}

ControlSpec RightLabel(std::string name, std::string parent, Place place, std::string text,
                       std::optional<FixedText> fixedTip = {})
{
    ControlSpec c = Make(std::move(name), ControlKind::Label, std::move(parent), place, std::move(text));
    c.rightAligned = true;
    c.fixedTip = fixedTip;
    return c;
}

// The partner is the text box the spin steps; the minimum is always 0.
ControlSpec SpinOf(std::string name, std::string parent, Place place, std::string partner, double increment,
                   double maximum)
{
    ControlSpec c = Make(std::move(name), ControlKind::Spin, std::move(parent), place);
    c.partner = std::move(partner);
    c.increment = increment;
    c.minimum = 0;
    c.maximum = maximum;
    return c;
}

ControlSpec OptionOf(std::string name, std::string parent, Place place, std::string text, bool selected = false)
{
    ControlSpec c = Make(std::move(name), ControlKind::Option, std::move(parent), place, std::move(text));
    c.selected = selected;
    return c;
}

// Throws logic_error for an unknown name, so a misspelled name fails at once. The returned
// reference points into the vector and is no longer valid after the next push_back.
ControlSpec& Find(std::vector<ControlSpec>& controls, std::string_view name)
{
    auto it = std::find_if(controls.begin(), controls.end(), [&](const ControlSpec& c) { return c.name == name; });
    if (it == controls.end()) {
        throw std::logic_error("no control " + std::string(name));
    }
    return *it;
}

// The row arrays in the order BuildTrackRows creates their elements.
constexpr std::array<std::string_view, 13> kRowArrays{
    "TrackNoLabel", "AudioCHK",   "VideoCHK",   "VideoBit", "AudioBit", "LengthS", "TimeLabel",
    "InfoLabel",    "UDAudioBit", "UDVideoBit", "UDLength", "CmdSave",  "CmdLoad",
};

} // namespace

std::vector<ControlSpec> DesignedControls()
{
    using K = ControlKind;
    std::vector<ControlSpec> c;
    const std::string form = "Form1";

    // The window comes first and is the only control with an empty parent.
    c.push_back(Make(form, K::Window, "", {0, 0, 7320, 6255}, "MPEG Corvane for TMPGEnc"));

    // The medium.
    c.push_back(RightLabel("Label1(1)", form, {-15, 120, 1875, 270}, "Media Size(MB"));
    c.push_back(Make("MSize", K::TextBox, form, {1890, 75, 630, 300}));
    c.push_back(SpinOf("UpDown1", form, {2535, 75, 210, 300}, "MSize", 1, 999999));
    c.push_back(RightLabel("Label1(2)", form, {-15, 480, 1875, 270}, "AudioBitrate(Kbps"));
    {
        // The common audio bitrate is shown in a text box, which UDAllAudioBit names as its
        // partner.
        ControlSpec box = Make("LblAllABit", K::TextBox, form, {1890, 435, 630, 300});
        box.buttonFace = true;
        box.discardsKeys = true;
        c.push_back(box);
    }
    c.push_back(SpinOf("UDAllAudioBit", form, {2535, 435, 210, 300}, "LblAllABit", 16, 1000));

    c.push_back(Make("Frame2(1)", K::Frame, form, {30, 700, 2745, 450}));
    // The first option of each group is the one selected at start: VideoCD, 1000B and Mpeg1.
    c.push_back(OptionOf("OptFormat(0)", "Frame2(1)", {45, 135, 1305, 270}, "VideoCD", true));
    c.push_back(OptionOf("OptFormat(1)", "Frame2(1)", {1380, 135, 1320, 270}, "HDD"));
    c.push_back(Make("Frame2(2)", K::Frame, form, {30, 1115, 2745, 450}));
    c.push_back(Make("Label1(12)", K::Label, "Frame2(2)", {90, 180, 600, 180}, "1KB="));
    c.push_back(OptionOf("OptByte(0)", "Frame2(2)", {585, 135, 1005, 270}, "1000B", true));
    c.push_back(OptionOf("OptByte(1)", "Frame2(2)", {1620, 135, 1080, 270}, "1024B"));
    c.push_back(Make("Frame2(0)", K::Frame, form, {3090, -30, 3885, 450}));
    c.push_back(OptionOf("OptMpeg(3)", "Frame2(0)", {45, 135, 735, 270}, "Mpeg1", true));
    c.push_back(OptionOf("OptMpeg(0)", "Frame2(0)", {810, 135, 735, 270}, "VCD"));
    c.push_back(OptionOf("OptMpeg(4)", "Frame2(0)", {1575, 135, 735, 270}, "Mpeg2"));
    c.push_back(OptionOf("OptMpeg(1)", "Frame2(0)", {2340, 135, 735, 270}, "SVCD"));
    c.push_back(OptionOf("OptMpeg(2)", "Frame2(0)", {3105, 135, 735, 270}, "User"));
    c.push_back(Make("ChkOnTop", K::CheckBox, form, {6285, 4425, 948, 300}, "OnTop"));

    // The results.
    const FixedText usedTip = FixedText::TipUsedTracks;
    const FixedText timeTip = FixedText::TipTotalTime;
    const FixedText audioTip = FixedText::TipAudioSize;
    const FixedText videoTip = FixedText::TipVideoSize;
    c.push_back(RightLabel("Label1(3)", form, {2640, 720, 1485, 270}, "Used Track", usedTip));
    c.push_back(RightLabel("UsedLabel", form, {4140, 720, 720, 270}, "0", usedTip));
    c.push_back(RightLabel("Label1(4)", form, {2640, 990, 1485, 270}, "Total time(Sec", timeTip));
    c.push_back(RightLabel("SumtimeLabel", form, {4140, 990, 720, 270}, "0", timeTip));
    c.push_back(RightLabel("Label1(16)", form, {2640, 1260, 1485, 240}, "Total time(HMS", timeTip));
    c.push_back(RightLabel("LblTime", form, {4140, 1260, 720, 270}, "0"));
    c.push_back(RightLabel("Label1(0)", form, {4920, 720, 1380, 270}, "AudioSize(MB", audioTip));
    c.push_back(RightLabel("AudioVolLabel", form, {6315, 720, 810, 270}, "0", audioTip));
    c.push_back(RightLabel("Label1(5)", form, {4920, 990, 1380, 270}, "VideoSize(MB", videoTip));
    c.push_back(RightLabel("VideoVolLabel", form, {6315, 990, 810, 270}, "0", videoTip));
    c.push_back(RightLabel("Label1(6)", form, {4920, 1260, 1380, 240}, "Stream Size(MB"));
    c.push_back(RightLabel("VideoAudioVolLabel", form, {6315, 1260, 810, 270}, "0"));

    // The track rows: element 0 of each array, inside Frame1(0).
    const std::string rows = "Frame1(0)";
    c.push_back(Make(rows, K::Frame, form, {30, 1515, 6135, 4056}));
    c.push_back(Make("Label1(7)", K::Label, rows, {75, 150, 570, 270}, "NO."));
    c.push_back(RightLabel("Label1(8)", rows, {630, 150, 1440, 270}, "VideoBitrate"));
    c.push_back(RightLabel("Label1(9)", rows, {2190, 150, 1455, 270}, "AudioBitrate"));
    c.push_back(RightLabel("Label1(10)", rows, {3870, 150, 1185, 270}, "Length(Sec"));
    c.push_back(RightLabel("Label1(11)", rows, {5115, 150, 915, 270}, "Total Size"));

    // "88" is only the designed text; BuildTrackRows replaces it for every row, row 0 included.
    c.push_back(Make("TrackNoLabel(0)", K::Label, rows, {165, 435, 270, 270}, "88"));
    c.push_back(Make("VideoCHK(0)", K::CheckBox, rows, {720, 350, 330, 312}));
    {
        ControlSpec box = Make("VideoBit(0)", K::TextBox, rows, {1185, 390, 705, 312}, "0");
        box.enabled = false; // enabled only while the row's video bitrate is fixed
        c.push_back(box);
        // The video spin goes up to 999999999 in steps of 1; the audio spin below goes up to 2000
        // in steps of 16.
        ControlSpec spin = SpinOf("UDVideoBit(0)", rows, {1890, 390, 240, 300}, "VideoBit(0)", 1, 999999999);
        spin.enabled = false;
        c.push_back(spin);
    }
    c.push_back(Make("AudioCHK(0)", K::CheckBox, rows, {2310, 360, 405, 312}));
    {
        ControlSpec box = Make("AudioBit(0)", K::TextBox, rows, {2820, 396, 615, 312}, "0");
        box.enabled = false; // enabled only while the row has its own audio bitrate
        c.push_back(box);
        ControlSpec spin = SpinOf("UDAudioBit(0)", rows, {3435, 390, 240, 300}, "AudioBit(0)", 16, 2000);
        spin.enabled = false;
        c.push_back(spin);
    }
    c.push_back(Make("TimeLabel(0)", K::Label, rows, {3240, 450, 315, 270}));
    c.push_back(Make("LengthS(0)", K::TextBox, rows, {4050, 396, 780, 312}, "0"));
    c.push_back(SpinOf("UDLength(0)", rows, {4845, 390, 240, 300}, "LengthS(0)", 1, 99999));
    {
        ControlSpec info = Make("InfoLabel(0)", K::TextBox, rows, {5175, 420, 855, 264}, "Text1");
        info.buttonFace = true;
        info.borderless = true;
        info.rightAligned = true;
        info.discardsKeys = true;
        info.acceptsDrops = true;
        info.figure = true;
        info.tabStop = false; // it only shows a figure: Tab passes it by
        c.push_back(info);
    }

    // The pages.
    c.push_back(Make("Frame2(3)", K::Frame, form, {6240, 1515, 1008, 2280}, "Page"));
    // Captions count ten tracks per page: page 0 reads "1-10" and page 2 reads "21-30". Only page
    // 0 starts selected.
    for (int k = 0; k < kPageCount; ++k) {
        const std::string caption = FormatInt(k * 10 + 1) + "-" + FormatInt(k * 10 + 10);
        c.push_back(
            OptionOf(ElementName("ChangePage", k), "Frame2(3)", {72, 216 + 288 * k, 864, 264}, caption, k == 0));
    }

    // Takes the focus away from the option buttons; it lies below the visible area. Only the program
    // gives it the focus: Tab never stops at a control that cannot be seen.
    {
        ControlSpec sink = Make(kFocusSink, K::Button, form, {2160, 10000, 1215, 375}, kFocusSink);
        sink.tabStop = false;
        c.push_back(sink);
    }

    // The work slots.
    c.push_back(RightLabel("Label1(13)", form, {120, 5655, 510, 225}, "Save"));
    // BuildTrackRows moves every slot button, this one included, to buttonLeft + 338 * k.
    c.push_back(Make("CmdSave(0)", K::Button, form, {675, 5625, 330, 264}, "0"));
    c.push_back(RightLabel("Label1(14)", form, {120, 5955, 510, 225}, "Load"));
    {
        ControlSpec load = Make("CmdLoad(0)", K::Button, form, {675, 5910, 330, 264}, "0");
        load.enabled = false; // enabled once the slot scan finds the slot's file
        c.push_back(load);
    }
    c.push_back(RightLabel("Label1(17)", form, {3855, 5655, 1140, 225}, "Opened Name"));
    c.push_back(Make("LblOpenedName", K::Label, form, {5055, 5655, 2220, 225}));
    c.push_back(RightLabel("Label1(15)", form, {3855, 5955, 1140, 225}, "Save Name"));
    c.push_back(Make("LblSaveName", K::Label, form, {5055, 5955, 2220, 225}));

    // The menu bar, in the order it shows its items.
    for (const MenuItemDesign& item : kMenuItems) {
        // Menu items have an empty place and are named from their command's number.
        c.push_back(Make(MenuItemControl(item.command), K::MenuItem, form, {}, std::string(item.caption)));
    }

    // The figure and font flags are set afterwards by name; a name missing from the list makes
    // Find throw.
    for (auto* name :
         {"UsedLabel", "SumtimeLabel", "LblTime", "AudioVolLabel", "VideoVolLabel", "VideoAudioVolLabel"}) {
        Find(c, name).figure = true;
    }
    for (auto* name :
         {"CmdSave(0)", "CmdLoad(0)", "OptFormat(0)", "OptFormat(1)", "OptByte(0)", "OptByte(1)", "Label1(12)"}) {
        Find(c, name).gothicFont = true;
    }
    return c;
}

// Expects a list from DesignedControls and must run only once on it: a second call would append
// controls with duplicate names.
void BuildTrackRows(std::vector<ControlSpec>& controls)
{
    // Row 0's places are copied by value before anything is appended, since push_back can
    // reallocate and leave references dangling.
    const Place lengthPlace = Find(controls, "LengthS(0)").place;
    const Place audioPlace = Find(controls, "AudioBit(0)").place;
    const Place videoPlace = Find(controls, "VideoBit(0)").place;
    const int boxTop = videoPlace.top;
    const int labelTop = Find(controls, "TrackNoLabel(0)").place.top;
    // CmdLoad buttons take the same left edge, so each load button sits under its save button.
    const int buttonLeft = Find(controls, "CmdSave(0)").place.left;

    for (int k = 1; k < kRowCount; ++k) {
        for (auto array : kRowArrays) {
            // Copied by value: after push_back reallocates, the reference Find returned could no
            // longer be read.
            ControlSpec copy = Find(controls, RowName(array, 0));
            copy.name = RowName(array, k);
            // Copies start hidden and keep row 0's place until the loop below moves them and shows
            // them.
            copy.visible = false;
            controls.push_back(std::move(copy));
        }
    }

    // Starts at row 0, so the designed elements are also renumbered, moved and shown.
    for (int k = 0; k < kRowCount; ++k) {
        for (auto array : {"CmdSave", "CmdLoad"}) {
            ControlSpec& button = Find(controls, RowName(array, k));
            button.place.left = buttonLeft + 338 * k;
            // Slot captions count from 0, while TrackNoLabel counts from 1.
            button.text = FormatInt(k);
            button.visible = true;
        }
        // The copied spins still name element 0's box as their partner, so each one is pointed at
        // its own row's box.
        Find(controls, RowName("UDLength", k)).partner = RowName("LengthS", k);
        Find(controls, RowName("UDAudioBit", k)).partner = RowName("AudioBit", k);
        Find(controls, RowName("UDVideoBit", k)).partner = RowName("VideoBit", k);
        Find(controls, RowName("TrackNoLabel", k)).text = FormatInt(k + 1);

        for (auto array : {"TrackNoLabel", "TimeLabel", "InfoLabel"}) {
            // Labels sit 360 apart from row 0's top: row 2's labels are at 435 + 720 = 1155.
            Find(controls, RowName(array, k)).place.top = labelTop + 360 * k;
        }
        for (auto array :
             {"VideoCHK", "AudioCHK", "VideoBit", "AudioBit", "LengthS", "UDLength", "UDVideoBit", "UDAudioBit"}) {
            // Every input in a row shares VideoBit(0)'s top, so AudioBit(0)'s designed top of 396
            // becomes 390.
            Find(controls, RowName(array, k)).place.top = boxTop + 360 * k;
        }
        for (auto array : {"InfoLabel", "LengthS", "TimeLabel", "AudioBit", "VideoBit", "VideoCHK", "AudioCHK",
                           "TrackNoLabel", "UDLength", "UDAudioBit", "UDVideoBit"}) {
            Find(controls, RowName(array, k)).visible = true;
        }
        Find(controls, RowName("LengthS", k)).place.width = lengthPlace.width;
        Find(controls, RowName("AudioBit", k)).place.width = audioPlace.width;
        Find(controls, RowName("VideoBit", k)).place.width = videoPlace.width;
        // Each spin sits flush against its box: UDLength lands at 4050 + 780 = 4830, not its
        // designed 4845.
        Find(controls, RowName("UDLength", k)).place.left = lengthPlace.left + lengthPlace.width;
        Find(controls, RowName("UDAudioBit", k)).place.left = audioPlace.left + audioPlace.width;
        Find(controls, RowName("UDVideoBit", k)).place.left = videoPlace.left + videoPlace.width;
    }

    // Tab walks down the video check boxes first, then each further column in turn.
    constexpr std::array<std::string_view, 7> tabGroups{"VideoCHK", "AudioCHK", "VideoBit", "AudioBit",
                                                        "LengthS",  "CmdSave",  "CmdLoad"};
    // t / kRowCount picks the column and t % kRowCount the row: t = kRowCount + 2 is AudioCHK of
    // row 2. Indexes run from 0 to 7*kRowCount - 1 with no gaps.
    for (int t = 0; t < static_cast<int>(tabGroups.size()) * kRowCount; ++t) {
        Find(controls, RowName(tabGroups[static_cast<std::size_t>(t / kRowCount)], t % kRowCount)).tabIndex = t;
    }
}

// Built on the first call with thread-safe static initialisation; the returned reference stays
// valid for the rest of the program.
const std::vector<ControlSpec>& MainWindowControls()
{
    static const std::vector<ControlSpec> controls = [] {
        auto c = DesignedControls();
        BuildTrackRows(c);
        return c;
    }();
    return controls;
}

// An unknown name trips the assert in debug builds; without asserts it returns a
// default-constructed control.
const ControlSpec& MainWindowControl(std::string_view name)
{
    const auto& controls = MainWindowControls();
    const auto it =
        std::find_if(controls.begin(), controls.end(), [&](const ControlSpec& c) { return c.name == name; });
    assert(it != controls.end() && "no such control");
    static const ControlSpec blank;
    return it == controls.end() ? blank : *it;
}

// "LengthS(2)" gives "LengthS"; a name without a parenthesis comes back whole.
std::string_view ArrayNameOf(std::string_view name)
{
    const auto paren = name.find('(');
    return paren == std::string_view::npos ? name : name.substr(0, paren);
}

// Returns -1 when there is no parenthesis, and otherwise reads digits until the first non-digit:
// "LengthS(12)" gives 12 and "X()" gives 0.
int ArrayIndexOf(std::string_view name)
{
    const auto paren = name.find('(');
    if (paren == std::string_view::npos) {
        return -1;
    }
    int index = 0;
    for (std::size_t i = paren + 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        index = index * 10 + (name[i] - '0');
    }
    return index;
}

// ElementName("LengthS", 3) gives "LengthS(3)".
std::string ElementName(std::string_view arrayName, int index)
{
    return std::string(arrayName) + "(" + FormatInt(index) + ")";
}

namespace {

// Element names are asked for on every refresh: each is made once.
const std::string& ElementOf(std::size_t entry, int index)
{
    // Bit i of an entry's elements mask means element i exists, and only those names are built: a
    // mask of 0b101 yields "(0)" and "(2)".
    static const auto names = [] {
        std::array<std::array<std::string, 32>, kControlNames.size()> made;
        for (std::size_t e = 0; e < kControlNames.size(); ++e) {
            for (int i = 0; i < 32; ++i) {
                if ((kControlNames[e].elements >> i & 1U) != 0) {
                    made[e][static_cast<std::size_t>(i)] = ElementName(kControlNames[e].name, i);
                }
            }
        }
        return made;
    }();
    // The entry must be in the table, the index between 0 and 31, and that element's bit must be
    // set.
    const bool exists =
        entry < kControlNames.size() && index >= 0 && index < 32 && (kControlNames[entry].elements >> index & 1U) != 0;
    assert(exists && "no such element of a control array");
    // Without asserts a missing element gets an empty name rather than reading outside the table.
    if (!exists) {
        static const std::string none;
        return none;
    }
    return names[entry][static_cast<std::size_t>(index)];
}

} // namespace

// Goes through ElementOf, so repeated calls return the same stored string and allocate nothing.
const std::string& RowName(std::string_view arrayName, int row)
{
    return ElementOf(ControlEntryOf(arrayName), row);
}

const std::string& MenuItemControl(MenuCommand command)
{
    // The command's numeric value is the element index within the "mnuMenu" array.
    return RowControl("mnuMenu", static_cast<int>(command));
}

const std::string& RowControl(ControlArray array, int index)
{
    // A row array's mask must have exactly bits 0 to kRowCount-1 set, one element for each track
    // row.
    static_assert(kRowElements == (1U << kRowCount) - 1, "a row array has one element per track row");
    return ElementOf(array.Entry(), index);
}

} // namespace corvane::core
