/*
 * Tests the main window's control table from MainWindowControls. The checks cover unique names,
 * existing parents and spin partners, row controls placed as offset copies of the first row, the
 * tab order, the name helpers, and that the checked name table kControlNames yields exactly the
 * same set of names. The local Control helper finds a control by exact name and throws
 * std::out_of_range with that name, so a missing control fails the calling test instead of reading
 * past the end.
 */
#include "core/Controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace corvane::core {
namespace {

const ControlSpec& Control(const std::string& name)
{
    const auto& controls = MainWindowControls();
    const auto it = std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.name == name; });
    if (it == controls.end()) {
        throw std::out_of_range(name);
    }
    return *it;
}

TEST(Controls, NamesAreUniqueAndParentsExist)
{
    std::set<std::string> names;
    for (const auto& c : MainWindowControls()) {
        // insert().second is false when the name is already in the set, so every repeated
        // occurrence of a name is reported.
        EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
    }
    for (const auto& c : MainWindowControls()) {
        // Windows are exempt from the parent check; every other kind must name a parent that is
        // itself in the table.
        if (c.kind != ControlKind::Window) {
            EXPECT_TRUE(names.count(c.parent)) << c.name << " in " << c.parent;
        }
        // A spin control must step a partner that exists in the table.
        if (c.kind == ControlKind::Spin) {
            EXPECT_TRUE(names.count(c.partner)) << c.name << " steps " << c.partner;
        }
    }
    // Spot checks at the ends of the arrays, such as the last menu item mnuMenu(12), plus the form
    // itself.
    for (const char* name :
         {"MSize", "LblAllABit", "UpDown1", "OptMpeg(2)", "VideoBit(3)", "UDLength(7)", "ChangePage(6)", "InfoLabel(0)",
          "Command1", "CmdSave(9)", "CmdLoad(0)", "LblSaveName", "mnuMenu(12)", "Form1"}) {
        EXPECT_TRUE(names.count(name)) << name;
    }
}

TEST(Controls, RowsAreBuiltAsCopiesOfTheFirstRow)
{
    struct Case
    {
        const char* name;
        int left;
        int top;
        int width;
    };
    // Rows sit 360 apart vertically: row r's top is the first row's top plus 360*r, so VideoBit(9)
    // lies at 390+3240=3630. The save and load buttons instead step 338 to the right per index:
    // CmdSave(9) has left 675+3042=3717.
    const Case cases[] = {
        {"VideoCHK(0)", 720, 390, 330}, // the first row's check boxes move to the box top
        {"AudioCHK(0)", 2310, 390, 405},
        {"VideoBit(9)", 1185, 390 + 360 * 9, 705},
        {"UDVideoBit(9)", 1890, 390 + 360 * 9, 240},
        {"UDLength(0)", 4830, 390, 240}, // at the right edge of its box
        {"UDLength(5)", 4830, 390 + 360 * 5, 240},
        {"TrackNoLabel(3)", 165, 435 + 360 * 3, 270},
        {"TimeLabel(0)", 3240, 435, 315},
        {"InfoLabel(7)", 5175, 435 + 360 * 7, 855},
        {"CmdSave(9)", 675 + 338 * 9, 5625, 330},
        {"CmdLoad(4)", 675 + 338 * 4, 5910, 330},
    };
    for (const auto& c : cases) {
        const Place& p = Control(c.name).place;
        EXPECT_EQ(p.left, c.left) << c.name;
        EXPECT_EQ(p.top, c.top) << c.name;
        EXPECT_EQ(p.width, c.width) << c.name;
    }
    EXPECT_EQ(Control("UDAudioBit(6)").partner, "AudioBit(6)");
    EXPECT_EQ(Control("UDAudioBit(6)").increment, 16);
    EXPECT_EQ(Control("UDVideoBit(2)").maximum, 999999999);
    EXPECT_EQ(Control("CmdLoad(7)").text, "7");
    // Track labels show their index plus one, so row 9 reads "10". Load buttons show the index
    // itself, so CmdLoad(7) reads "7".
    EXPECT_EQ(Control("TrackNoLabel(9)").text, "10");
    EXPECT_EQ(Control("InfoLabel(8)").text, "Text1");
    EXPECT_TRUE(Control("InfoLabel(8)").acceptsDrops);
    EXPECT_TRUE(Control("LengthS(8)").visible);
    EXPECT_FALSE(Control("VideoBit(8)").enabled);
    EXPECT_TRUE(Control("CmdSave(3)").gothicFont);
    EXPECT_TRUE(Control("InfoLabel(8)").figure);
    EXPECT_FALSE(Control("Label1(5)").figure);
}

TEST(Controls, TabWalksDownEachColumnInTurn)
{
    std::vector<std::pair<int, std::string>> order;
    for (const auto& c : MainWindowControls()) {
        // A negative tabIndex keeps a control out of the tab order.
        if (c.tabIndex >= 0) {
            order.emplace_back(c.tabIndex, c.name);
        }
    }
    std::sort(order.begin(), order.end());
    ASSERT_EQ(order.size(), 70u);
    // After sorting, position t must hold index t, so the 70 indices run 0 to 69 with no gap or
    // repeat.
    for (int t = 0; t < 70; ++t) {
        EXPECT_EQ(order[static_cast<std::size_t>(t)].first, t);
    }
    EXPECT_EQ(order[0].second, "VideoCHK(0)");
    EXPECT_EQ(order[9].second, "VideoCHK(9)");
    EXPECT_EQ(order[10].second, "AudioCHK(0)");
    // With ten rows per column, index 45 is the sixth row of the fifth column.
    EXPECT_EQ(order[45].second, "LengthS(5)");
    EXPECT_EQ(order[69].second, "CmdLoad(9)");
}

TEST(Controls, NameHelpers)
{
    EXPECT_EQ(ArrayNameOf("VideoBit(3)"), "VideoBit");
    EXPECT_EQ(ArrayIndexOf("VideoBit(3)"), 3);
    EXPECT_EQ(ArrayIndexOf("mnuMenu(12)"), 12);
    EXPECT_EQ(ArrayNameOf("MSize"), "MSize");
    EXPECT_EQ(ArrayIndexOf("MSize"), -1);
    EXPECT_EQ(RowName("LengthS", 4), "LengthS(4)");
}

TEST(Controls, CheckedNameTableHoldsExactlyTheWindowsControls)
{
    std::set<std::string> fromTable;
    // elements is a bit mask in which bit i set means element i exists, and zero means a plain
    // control without an index. For example, ElementName builds "VideoBit(3)" when bit 3 is set.
    for (const auto& entry : kControlNames) {
        if (entry.elements == 0) {
            fromTable.insert(std::string(entry.name));
        }
        for (int i = 0; i < 32; ++i) {
            if ((entry.elements >> i & 1U) != 0) {
                fromTable.insert(ElementName(entry.name, i));
            }
        }
    }
    std::set<std::string> made;
    for (const auto& c : MainWindowControls()) {
        made.insert(c.name);
        EXPECT_TRUE(IsControlName(c.name)) << c.name;
    }
    EXPECT_EQ(fromTable, made);

    // These names are refused: wrong letter case, a bare array name, an index beyond the mask, a
    // leading zero, empty or unclosed brackets, an index on a plain control, and an absent array
    // element.
    for (const char* name : {"Msize", "VideoBit", "VideoBit(10)", "VideoBit(03)", "VideoBit()", "VideoBit(3",
                             "MSize(0)", "mnuMenu(1)", "Label1(18)", "ChangePage(7)", ""}) {
        EXPECT_FALSE(IsControlName(name)) << name;
    }
    // ControlNamed is usable in a constant expression, so a wrong name here fails the build.
    static_assert(ControlNamed("VideoBit(9)") == "VideoBit(9)");
    EXPECT_EQ(RowControl("VideoBit", 9), "VideoBit(9)");
    EXPECT_EQ(RowControl("mnuMenu", 12), "mnuMenu(12)");
    // Equal arguments give a reference to the same stored string, not a fresh copy.
    EXPECT_EQ(&RowControl("CmdLoad", 3), &RowControl("CmdLoad", 3));
}

} // namespace
} // namespace corvane::core
