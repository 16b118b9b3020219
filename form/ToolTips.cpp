/*
 * Builds the main window's balloon tips from two constant tables that pair controls with language
 * keys. Each head entry gives one tip for a single named control, while each row entry is repeated
 * over every row. The page buttons all get the same text. Each text is looked up in the language
 * texts and passed through ExpandAtMarks. The vector is filled in a fixed order: head controls,
 * then rows one by one, then pages.
 */
#include "form/ToolTips.h"

#include "core/Controls.h"
#include "core/Plan.h"
#include "settings/Language.h"

#include <array>
#include <utility>

namespace corvane::form {

// The language file's keys and texts.
using namespace settings;

namespace {

// One named control and the key of its tip.
struct Tool
{
    std::string_view control;
    LanguageKey key;
};

/// A tool on every element of a row array.
struct RowTool
{
    core::ControlArray control;
    LanguageKey key;
};

// clang-format off
// "Mpeg1" and "Mpeg2" (OptMpeg(3) and (4)) have no tip: the keys named MPEG1 and MPEG2 belong to
// "VCD" and "SVCD".
constexpr std::array<Tool, 10> kHeadTools{{
    {core::ControlNamed("MSize"),        LanguageKeyNamed("TipMSize")},
    {core::ControlNamed("LblAllABit"),   LanguageKeyNamed("TipAABit")},
    {core::ControlNamed("OptFormat(0)"), LanguageKeyNamed("TipVCD")},
    {core::ControlNamed("OptFormat(1)"), LanguageKeyNamed("TipHDD")},
    {core::ControlNamed("OptByte(0)"),   LanguageKeyNamed("Tip1000")},
    {core::ControlNamed("OptByte(1)"),   LanguageKeyNamed("Tip1024")},
    {core::ControlNamed("ChkOnTop"),     LanguageKeyNamed("TipOnTop")},
    {core::ControlNamed("OptMpeg(0)"),   LanguageKeyNamed("TipMPEG1")},
    {core::ControlNamed("OptMpeg(1)"),   LanguageKeyNamed("TipMPEG2")},
    {core::ControlNamed("OptMpeg(2)"),   LanguageKeyNamed("TipUser")},
}};

// Each entry gives kRowCount tips, one for each row, with the control name built by RowControl.
constexpr std::array<RowTool, 8> kRowTools{{
    {"InfoLabel",  LanguageKeyNamed("TipTotalSize")},
    {"VideoCHK",   LanguageKeyNamed("TipVideoChk")},
    {"VideoBit",   LanguageKeyNamed("TipVideoBit")},
    {"AudioCHK",   LanguageKeyNamed("TipAudioChk")},
    {"AudioBit",   LanguageKeyNamed("TipAudioBit")},
    {"LengthS",    LanguageKeyNamed("TipLength")},
    {"CmdSave",    LanguageKeyNamed("TipSave")},
    {"CmdLoad",    LanguageKeyNamed("TipLoad")},
}};
// clang-format on

} // namespace

std::vector<ToolTip> MainWindowToolTips(std::string_view language, const std::filesystem::path& languageIniPath)
{
    // The language section is read once here, and the overload below builds every tip from that
    // one read.
    return MainWindowToolTips(ReadLanguageTexts(language, languageIniPath));
}

std::vector<ToolTip> MainWindowToolTips(const LanguageTexts& texts)
{
    const auto text = [&texts](const LanguageKey& key) { return ExpandAtMarks(texts.Text(key)); };
    std::vector<ToolTip> tips;
    for (const Tool& tool : kHeadTools) {
        tips.push_back({std::string(tool.control), text(tool.key)});
    }
    // Rows form the outer loop, so all eight tips of one row come before any tip of the next row.
    for (int r = 0; r < core::kRowCount; ++r) {
        for (const RowTool& tool : kRowTools) {
            tips.push_back({core::RowControl(tool.control, r), text(tool.key)});
        }
    }
    for (int k = 0; k < core::kPageCount; ++k) {
        // Every page button uses the one key "TipPage", so they all show the same text.
        tips.push_back({core::RowControl("ChangePage", k), text(LanguageKeyNamed("TipPage"))});
    }
    return tips;
}

} // namespace corvane::form
