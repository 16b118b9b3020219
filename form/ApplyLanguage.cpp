/*
 * Applies one language section's texts to the main window's captions, using a fixed table that
 * maps language keys to controls. Each caption goes one of three ways: to every row's copy of a
 * row-array control, to a menu item chosen by its MenuCommand, or to one named control. A second
 * pass gives each control with a balloon tip that tip's text as its accessible description, with
 * line breaks normalised.
 */
#include "form/ApplyLanguage.h"

#include "core/Controls.h"
#include "core/Plan.h"
#include "core/View.h"
#include "form/ToolTips.h"
#include "settings/Language.h"

#include <array>
#include <utility>

namespace corvane::form {

// The language file's keys and texts.
using namespace settings;

namespace {

// A marker name: a caption whose control equals it is routed to a menu item rather than to a
// control.
constexpr std::string_view kMenu = core::ControlOrArrayNamed("mnuMenu");

struct Caption
{
    LanguageKey key;
    std::string_view control; ///< a plain control, a row array whose ten elements all take the text, or the menu
    bool everyRow = false;
    // Read only when control is kMenu; other entries keep the default, which is ignored.
    core::MenuCommand menuItem = core::MenuCommand::Clear; ///< with `kMenu`: the item that takes the text
};

// clang-format off
constexpr std::array<Caption, 28> kCaptions{{
    {LanguageKeyNamed("VideoChk"),     core::ControlOrArrayNamed("VideoCHK"),    true},
    {LanguageKeyNamed("AudioChk"),     core::ControlOrArrayNamed("AudioCHK"),    true},
    {LanguageKeyNamed("Length"),       core::ControlOrArrayNamed("TimeLabel"),   true},
    {LanguageKeyNamed("Clear"),        kMenu, false, core::MenuCommand::Clear},
    {LanguageKeyNamed("Sample"),       kMenu, false, core::MenuCommand::Sample},
    {LanguageKeyNamed("LastWork"),     kMenu, false, core::MenuCommand::LastWork},
    {LanguageKeyNamed("Custom"),       kMenu, false, core::MenuCommand::Custom},
    {LanguageKeyNamed("Help"),         kMenu, false, core::MenuCommand::Help},
    {LanguageKeyNamed("Version"),      kMenu, false, core::MenuCommand::Version},
    {LanguageKeyNamed("Save"),         core::ControlNamed("Label1(13)")},
    {LanguageKeyNamed("Load"),         core::ControlNamed("Label1(14)")},
    {LanguageKeyNamed("Saved"),        core::ControlNamed("Label1(15)")},
    {LanguageKeyNamed("Loaded"),       core::ControlNamed("Label1(17)")},
    {LanguageKeyNamed("MSize"),        core::ControlNamed("Label1(1)")},
    {LanguageKeyNamed("AudioBit"),     core::ControlNamed("Label1(2)")},
    {LanguageKeyNamed("UsedTrack"),    core::ControlNamed("Label1(3)")},
    {LanguageKeyNamed("TotalTimeS"),   core::ControlNamed("Label1(4)")},
    {LanguageKeyNamed("TotalTimeHMS"), core::ControlNamed("Label1(16)")},
    {LanguageKeyNamed("AudioSize"),    core::ControlNamed("Label1(0)")},
    {LanguageKeyNamed("VideoSize"),    core::ControlNamed("Label1(5)")},
    {LanguageKeyNamed("StreamSize"),   core::ControlNamed("Label1(6)")},
    {LanguageKeyNamed("NOM"),          core::ControlNamed("Label1(7)")},
    {LanguageKeyNamed("VideoBitM"),    core::ControlNamed("Label1(8)")},
    {LanguageKeyNamed("AudioBitM"),    core::ControlNamed("Label1(9)")},
    {LanguageKeyNamed("LengthM"),      core::ControlNamed("Label1(10)")},
    {LanguageKeyNamed("TotalSizeM"),   core::ControlNamed("Label1(11)")},
    {LanguageKeyNamed("Page"),         core::ControlNamed("Frame2(3)")},
    {LanguageKeyNamed("OnTop"),        core::ControlNamed("ChkOnTop")},
}};
// clang-format on

} // namespace

void ApplyLanguage(core::View& view, const LanguageTexts& texts)
{
    for (const Caption& caption : kCaptions) {
        const std::string& text = texts.Text(caption.key);
        // Every row gets the same text from a single key; RowName builds the name of each row's
        // element, from 0 up to kRowCount - 1.
        if (caption.everyRow) {
            // The rows are copies of the first: every row shows the first row's captions.
            for (int r = 0; r < core::kRowCount; ++r) {
                view.SetText(core::RowName(caption.control, r), text);
            }
        } else if (caption.control == kMenu) {
            // The menu array's element is chosen by the command, so a caption cannot land on the
            // wrong item if the table order changes.
            view.SetText(core::MenuItemControl(caption.menuItem), text);
        } else {
            view.SetText(caption.control, text);
        }
    }
}

void ApplyAccessibleDescriptions(core::View& view, const LanguageTexts& texts)
{
    for (const ToolTip& tip : MainWindowToolTips(texts)) {
        std::string description;
        // CR LF becomes LF and a lone CR becomes LF. For example, "a\r\nb" and "a\rb" both give
        // "a\nb": a CR followed by LF appends nothing, and the LF is copied on the next pass.
        for (std::size_t i = 0; i < tip.text.size(); ++i) {
            if (tip.text[i] != '\r') {
                description += tip.text[i];
            } else if (i + 1 == tip.text.size() || tip.text[i + 1] != '\n') {
                description += '\n';
            }
        }
        view.SetAccessibleDescription(tip.control, description);
    }
}

} // namespace corvane::form
