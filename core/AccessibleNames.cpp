/*
 * Works out what a screen reader says for a control of the main window, in Japanese or English.
 * Three tables drive it: controls with a fixed name, control arrays whose pattern takes a track,
 * slot or page number, and spin controls whose subject is wrapped into a name for the whole spin
 * and one for each arrow. AccessibleNameOf tries them in that order. It returns an empty name when
 * none of them matches.
 */
#include "core/AccessibleNames.h"

#include "core/Controls.h"
#include "core/Form1Core.h"
#include "core/Languages.h"
#include "core/NumberText.h"
#include "core/Plan.h"

#include <algorithm>
#include <array>

namespace corvane::core {

namespace {

/// One text in both languages. In a pattern, "#" stands for the number of the track, slot or page the
/// control stands for, and "%" for the range of slots of the bank shown.
struct Texts
{
    std::string_view japanese;
    std::string_view english;
};

// One table row: the control or array name that is searched for, and the text that goes with it.
struct Named
{
    std::string_view control; ///< a control, or a control array whose elements all take the pattern
    Texts name;
};

// clang-format off
constexpr std::array<Named, 17> kPlainNames{{
    {ControlNamed("MSize"),        {"メディア容量（MB）", "Media size in MB"}},
    {ControlNamed("LblAllABit"),   {"共通の音声ビットレート（kbps）", "Common audio bitrate in kbps"}},
    {ControlNamed("OptFormat(0)"), {"出力先：VideoCD", "Target: VideoCD"}},
    {ControlNamed("OptFormat(1)"), {"出力先：HDD", "Target: hard disk (HDD)"}},
    {ControlNamed("OptByte(0)"),   {"1KB＝1000バイト", "1 KB = 1000 bytes"}},
    {ControlNamed("OptByte(1)"),   {"1KB＝1024バイト", "1 KB = 1024 bytes"}},
    {ControlNamed("OptMpeg(3)"),   {"MPEGモード：Mpeg1", "MPEG mode: Mpeg1"}},
    {ControlNamed("OptMpeg(0)"),   {"MPEGモード：VCD", "MPEG mode: VCD"}},
    {ControlNamed("OptMpeg(4)"),   {"MPEGモード：Mpeg2", "MPEG mode: Mpeg2"}},
    {ControlNamed("OptMpeg(1)"),   {"MPEGモード：SVCD", "MPEG mode: SVCD"}},
    {ControlNamed("OptMpeg(2)"),   {"MPEGモード：User（多重化係数を指定）", "MPEG mode: User (own mux ratio)"}},
    {ControlNamed("ChkOnTop"),     {"ウィンドウを最前面に表示", "Keep the window on top"}},
    {ControlNamed("Frame1(0)"),    {"トラック", "Tracks"}},
    {ControlNamed("Frame2(0)"),    {"MPEGモード", "MPEG mode"}},
    {ControlNamed("Frame2(1)"),    {"出力先", "Target"}},
    {ControlNamed("Frame2(2)"),    {"1KBの大きさ", "Size of a kilobyte"}},
    {ControlNamed("Frame2(3)"),    {"ページ", "Pages"}},
}};

constexpr std::array<Named, 9> kArrayNames{{
    {ControlOrArrayNamed("VideoCHK"),   {"トラック# 映像ビットレート固定", "Track #, fixed video bitrate"}},
    {ControlOrArrayNamed("VideoBit"),   {"トラック# 映像ビットレート（kbps）", "Track #, video bitrate in kbps"}},
    {ControlOrArrayNamed("AudioCHK"),   {"トラック# 個別の音声ビットレート", "Track #, own audio bitrate"}},
    {ControlOrArrayNamed("AudioBit"),   {"トラック# 音声ビットレート（kbps）", "Track #, audio bitrate in kbps"}},
    {ControlOrArrayNamed("LengthS"),    {"トラック# 時間（秒）", "Track #, length in seconds"}},
    {ControlOrArrayNamed("InfoLabel"),  {"トラック# サイズ（MB）", "Track #, size in MB"}},
    {ControlOrArrayNamed("CmdSave"),    {"スロット#に保存（バンク%）", "Save slot #, bank %"}},
    {ControlOrArrayNamed("CmdLoad"),    {"スロット#を読込（バンク%）", "Load slot #, bank %"}},
    {ControlOrArrayNamed("ChangePage"), {"ページ：トラック#～%", "Page: tracks # to %"}},
}};

// What each spin steps; its arrows say which way.
constexpr std::array<Named, 5> kSpinSubjects{{
    {ControlNamed("UpDown1"),            {"メディア容量", "Media size"}},
    {ControlNamed("UDAllAudioBit"),      {"共通の音声ビットレート", "Common audio bitrate"}},
    {ControlOrArrayNamed("UDVideoBit"),  {"トラック#の映像ビットレート", "Track # video bitrate"}},
    {ControlOrArrayNamed("UDAudioBit"),  {"トラック#の音声ビットレート", "Track # audio bitrate"}},
    {ControlOrArrayNamed("UDLength"),    {"トラック#の時間", "Track # length"}},
}};

// In these three patterns "#" takes the spin's whole subject text, not a number.
constexpr Texts kSpinName{"#の増減", "# arrows"};
constexpr Texts kSpinUp{"#を上げる", "# up"};
constexpr Texts kSpinDown{"#を下げる", "# down"};
// clang-format on

std::string Fill(std::string_view pattern, std::string_view number, std::string_view range)
{
    std::string text;
    for (const char c : pattern) {
        if (c == '#') {
            text += number;
        } else if (c == '%') {
            text += range;
        } else {
            text += c;
        }
    }
    return text;
}

// Linear search that returns the first row whose control matches exactly, or null when no row
// does.
const Named* FindIn(const auto& table, std::string_view control)
{
    const auto it = std::find_if(table.begin(), table.end(), [&](const Named& n) { return n.control == control; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace

AccessibleName AccessibleNameOf(std::string_view control, std::string_view language, int page, int bank)
{
    // Any language other than kEnglish, including an empty one, picks the Japanese text.
    const bool english = language == kEnglish;
    const auto in = [english](const Texts& texts) { return english ? texts.english : texts.japanese; };

    // The fixed names are matched on the full element name, such as "OptMpeg(2)", before the name
    // is split into array and index.
    if (const Named* plain = FindIn(kPlainNames, control)) {
        return {std::string(in(plain->name)), {}, {}};
    }

    const std::string_view array = ArrayNameOf(control);
    const int index = ArrayIndexOf(control);
    // Out-of-range pages and banks are clamped to the nearest valid one instead of producing a
    // track or slot number that does not exist.
    page = std::clamp(page, 0, kPageCount - 1);
    bank = std::clamp(bank, 0, kSlotCount / kRowCount - 1);
    std::string number;
    std::string range;
    if (array == ControlArray("CmdSave").Name() || array == ControlArray("CmdLoad").Name()) {
        // Slots are numbered from 0 across banks: in bank 1, button index 3 is slot kRowCount+3,
        // and the range runs from kRowCount to 2*kRowCount-1.
        number = FormatInt(bank * kRowCount + index);
        range = FormatInt(bank * kRowCount) + "-" + FormatInt(bank * kRowCount + kRowCount - 1);
    } else if (array == ControlArray("ChangePage").Name()) {
        // The page button with index i covers tracks i*kRowCount+1 to (i+1)*kRowCount, so page 0
        // starts at track 1.
        number = FormatInt(index * kRowCount + 1);
        range = FormatInt(index * kRowCount + kRowCount);
    } else {
        // Tracks are numbered from 1 across pages: row index 2 on page 1 is track kRowCount+3.
        number = FormatInt(page * kRowCount + index + 1);
    }

    // A bare array name without parentheses has index -1 and never takes a row pattern.
    if (const Named* row = index >= 0 ? FindIn(kArrayNames, array) : nullptr) {
        return {Fill(in(row->name), number, range), {}, {}};
    }
    // Single spins such as UpDown1 are matched on their full name, and row spins on their array
    // name.
    const Named* spin = FindIn(kSpinSubjects, control);
    if (spin == nullptr && index >= 0) {
        spin = FindIn(kSpinSubjects, array);
    }
    if (spin != nullptr) {
        const std::string subject = Fill(in(spin->name), number, range);
        // For example, the subject "Track 3 length" gives "Track 3 length arrows", "Track 3 length
        // up" and "Track 3 length down".
        return {Fill(in(kSpinName), subject, {}), Fill(in(kSpinUp), subject, {}), Fill(in(kSpinDown), subject, {})};
    }
    // Every other control, such as the labels, the window and its menu items, gets three empty
    // texts.
    return {};
}

} // namespace corvane::core
