/*
 * Sets the main window's captions from texts already read for one language. It walks a fixed table
 * that pairs each language key with the control it labels, in table order. An entry marked for
 * every row writes the same text into each row's copy of the control.
 */
#include "settings/ApplyLanguage.h"

#include "core/Controls.h"
#include "core/Plan.h"
#include "core/View.h"
#include "settings/Language.h"

#include <array>
#include <utility>

namespace corvane::settings {

namespace {

// One table entry: which text to look up and the control that shows it.
struct Caption
{
    // Found with LanguageKeyNamed while compiling, so it is always an entry of kLanguageKeys and
    // Text always finds it by name.
    LanguageKey key;
    std::string_view control; ///< a plain control, or a row array whose ten elements all take the text
    // When true, `control` is a base name that RowName combines with each row number; when false
    // it is the full name, index included, as in "Label1(13)".
    bool everyRow = false;
};

// clang-format off
constexpr std::array<Caption, 28> kCaptions{{
    {LanguageKeyNamed("VideoChk"),     "VideoCHK",    true},
    {LanguageKeyNamed("AudioChk"),     "AudioCHK",    true},
    {LanguageKeyNamed("Length"),       "TimeLabel",   true},
    {LanguageKeyNamed("Clear"),        "mnuMenu(0)"},
    {LanguageKeyNamed("Sample"),       "mnuMenu(2)"},
    {LanguageKeyNamed("LastWork"),     "mnuMenu(4)"},
    {LanguageKeyNamed("Custom"),       "mnuMenu(6)"},
    {LanguageKeyNamed("Help"),         "mnuMenu(10)"},
    {LanguageKeyNamed("Version"),      "mnuMenu(12)"},
    {LanguageKeyNamed("Save"),         "Label1(13)"},
    {LanguageKeyNamed("Load"),         "Label1(14)"},
    {LanguageKeyNamed("Saved"),        "Label1(15)"},
    {LanguageKeyNamed("Loaded"),       "Label1(17)"},
    {LanguageKeyNamed("MSize"),        "Label1(1)"},
    {LanguageKeyNamed("AudioBit"),     "Label1(2)"},
    {LanguageKeyNamed("UsedTrack"),    "Label1(3)"},
    {LanguageKeyNamed("TotalTimeS"),   "Label1(4)"},
    {LanguageKeyNamed("TotalTimeHMS"), "Label1(16)"},
    {LanguageKeyNamed("AudioSize"),    "Label1(0)"},
    {LanguageKeyNamed("VideoSize"),    "Label1(5)"},
    {LanguageKeyNamed("StreamSize"),   "Label1(6)"},
    {LanguageKeyNamed("NOM"),          "Label1(7)"},
    {LanguageKeyNamed("VideoBitM"),    "Label1(8)"},
    {LanguageKeyNamed("AudioBitM"),    "Label1(9)"},
    {LanguageKeyNamed("LengthM"),      "Label1(10)"},
    {LanguageKeyNamed("TotalSizeM"),   "Label1(11)"},
    {LanguageKeyNamed("Page"),         "Frame2(3)"},
    {LanguageKeyNamed("OnTop"),        "ChkOnTop"},
}};
// clang-format on

} // namespace

void ApplyLanguage(core::View& view, const LanguageTexts& texts)
{
    for (const Caption& caption : kCaptions) {
        // A key missing from the file gives the empty text, so its control's caption is set to
        // empty rather than left as designed.
        const std::string& text = texts.Text(caption.key);
        if (caption.everyRow) {
            // The rows are copies of the first: every row shows the first row's captions.
            for (int r = 0; r < core::kRowCount; ++r) {
                view.SetText(core::RowName(caption.control, r), text);
            }
        } else {
            view.SetText(caption.control, text);
        }
    }
}

} // namespace corvane::settings
