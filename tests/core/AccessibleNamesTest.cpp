/*
 * Tests that AccessibleNameOf builds a screen-reader name for each main-window control from its
 * control name, language, page and bank. The number in a track control's name, plus ten a page,
 * gives the track, and a save or load button's number, plus ten a bank, gives the slot. Spin
 * controls also get names for their up and down arrows. A page or bank past the end is read as the
 * last one, and windows, labels, menu items and the focus sink get no name.
 */
#include "core/AccessibleNames.h"

#include "core/Controls.h"
#include "core/Languages.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace corvane::core {
namespace {

// One expected naming: the control's name with any array index, the page and bank shown, and the
// full name, up and down texts it must give; an empty AccessibleName means the control is left
// unnamed.
struct NameCase
{
    const char* control;
    int page;
    int bank;
    AccessibleName expected;
};

TEST(AccessibleNames, EnglishNamesSayWhatAndWhichTrackOrSlot)
{
    // Traced: LengthS(2) on page 2 is track 2×10+2+1 = 23, and CmdSave(3) in bank 1 is slot 13 of
    // bank 10-19. ChangePage(6) shows tracks 61 to 70, so page 6 is the last; LengthS(0) asked for
    // page 9 therefore names track 61, and CmdLoad(1) asked for bank 5 names slot 21 of bank
    // 20-29.
    const NameCase cases[] = {
        {"LengthS(2)", 0, 0, {"Track 3, length in seconds", "", ""}},
        {"LengthS(2)", 2, 1, {"Track 23, length in seconds", "", ""}},
        {"VideoCHK(9)", 6, 0, {"Track 70, fixed video bitrate", "", ""}},
        {"AudioCHK(0)", 1, 0, {"Track 11, own audio bitrate", "", ""}},
        {"InfoLabel(4)", 0, 0, {"Track 5, size in MB", "", ""}},
        {"UDAudioBit(2)",
         0,
         0,
         {"Track 3 audio bitrate arrows", "Track 3 audio bitrate up", "Track 3 audio bitrate down"}},
        {"UpDown1", 3, 2, {"Media size arrows", "Media size up", "Media size down"}},
        {"CmdSave(3)", 5, 0, {"Save slot 3, bank 0-9", "", ""}},
        {"CmdSave(3)", 0, 1, {"Save slot 13, bank 10-19", "", ""}},
        {"CmdLoad(0)", 0, 2, {"Load slot 20, bank 20-29", "", ""}},
        {"ChangePage(6)", 0, 0, {"Page: tracks 61 to 70", "", ""}},
        {"OptMpeg(2)", 0, 0, {"MPEG mode: User (own mux ratio)", "", ""}},
        // Out of range: the last page and bank there are.
        {"LengthS(0)", 9, 0, {"Track 61, length in seconds", "", ""}},
        {"CmdLoad(1)", 0, 5, {"Load slot 21, bank 20-29", "", ""}},
        // Read by their captions or texts, or kept out of sight.
        {"Form1", 0, 0, {}},
        {"mnuMenu(0)", 0, 0, {}},
        {"Label1(3)", 0, 0, {}},
        {"TrackNoLabel(0)", 0, 0, {}},
        {"Command1", 0, 0, {}},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(AccessibleNameOf(c.control, kEnglish, c.page, c.bank), c.expected)
            << c.control << " page " << c.page << " bank " << c.bank;
    }
}

// Compares each byte as unsigned, so that bytes of a UTF-8 sequence, which are 0x80 or above, are
// not read as negative chars.
bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every control a user operates is named, once in the window, in each language; labels are read by
// what they show.
TEST(AccessibleNames, EveryOperatedControlHasANameOfItsOwnInBothLanguages)
{
    // Control arrays whose index counts tracks on the page, so their names must carry the track
    // number.
    const std::set<std::string_view> trackArrays{"VideoCHK",   "VideoBit", "UDVideoBit", "AudioCHK", "AudioBit",
                                                 "UDAudioBit", "LengthS",  "UDLength",   "InfoLabel"};
    for (const std::string_view language : {kJapanese, kEnglish}) {
        // Page 0 bank 0 and page 4 bank 2, so that a name which ignores the page or bank would
        // break the track check below.
        for (const auto& [page, bank] : {std::pair{0, 0}, std::pair{4, 2}}) {
            // Maps each name text to the control that gave it; it starts empty for each language
            // and position, so a text may repeat only across them. A failed emplace means a
            // duplicate and reports the earlier owner.
            std::map<std::string, std::string> owners;
            for (const ControlSpec& control : MainWindowControls()) {
                const AccessibleName name = AccessibleNameOf(control.name, language, page, bank);
                // Only controls a user operates must be named; windows, labels, menu items and
                // kFocusSink must have an empty name.
                const bool needsName = control.kind != ControlKind::Window && control.kind != ControlKind::Label &&
                                       control.kind != ControlKind::MenuItem && control.name != kFocusSink;
                SCOPED_TRACE(std::string(language) + " " + control.name);
                EXPECT_EQ(name.name.empty(), !needsName);
                // Up and down names exist exactly for Spin controls.
                EXPECT_EQ(name.up.empty(), control.kind != ControlKind::Spin);
                EXPECT_EQ(name.down.empty(), control.kind != ControlKind::Spin);
                for (const std::string& text : {name.name, name.up, name.down}) {
                    if (!text.empty()) {
                        EXPECT_TRUE(owners.emplace(text, control.name).second)
                            << text << " also names " << owners[text];
                        // The English names are English; the Japanese ones are not the English ones.
                        EXPECT_EQ(IsAscii(text), language == kEnglish) << text;
                    }
                }
                if (trackArrays.count(ArrayNameOf(control.name)) != 0) {
                    // For example, VideoBit(0) on page 4 must name track 4×10+0+1 = 41.
                    const std::string track = FormatInt(page * 10 + ArrayIndexOf(control.name) + 1);
                    EXPECT_NE(name.name.find(track), std::string::npos) << name.name;
                }
            }
        }
    }
}

} // namespace
} // namespace corvane::core
