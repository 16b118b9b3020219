#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::settings {

/// The language file beside the program holds one section per language: every caption of the main window,
/// four captions of the Custom Settings dialog, the questions before deleting and overwriting a work, the
/// mux ratio prompt and every tooltip text. The program itself selects one of the two sections named in
/// core/Languages.h.

/// A key of the language file and the buffer length its text is read with: a text keeps at most
/// `length` − 1 bytes as stored in the file.
struct LanguageKey
{
    std::string_view name;
    std::int32_t length = 0;
};

// clang-format off
/// Every key of the language file with its buffer length, in the order the program first uses them.
inline constexpr std::array<LanguageKey, 52> kLanguageKeys{{
    // Main window captions, set once at start-up in this order.
    {"VideoChk",      20},  // VideoCHK check box of every row
    {"AudioChk",      20},  // AudioCHK check box of every row
    {"Length",        20},  // TimeLabel of every row
    {"Clear",         20},  // menu item Clear
    {"Sample",        20},  // menu item Sample, load the sample work
    {"LastWork",      20},  // menu item LastWork, load the last work
    {"Custom",        20},  // menu item Custom, Custom Settings dialog
    {"Help",          20},  // menu item Help
    {"Version",       20},  // menu item Version, About box
    {"Save",          20},  // Label1(13), before the save buttons
    {"Load",          20},  // Label1(14), before the load buttons
    {"Saved",         20},  // Label1(15), before LblSaveName
    {"Loaded",        20},  // Label1(17), before LblOpenedName
    {"MSize",         25},  // Label1(1) medium size; also Label1 1 of the Custom Settings dialog
    {"AudioBit",      25},  // Label1(2) common audio bitrate; also Label1 2 of the dialog
    {"UsedTrack",     25},  // Label1(3)
    {"TotalTimeS",    25},  // Label1(4), total time in seconds
    {"TotalTimeHMS",  25},  // Label1(16), total time as hours:minutes:seconds
    {"AudioSize",     25},  // Label1(0)
    {"VideoSize",     25},  // Label1(5)
    {"StreamSize",    25},  // Label1(6)
    {"NOM",           25},  // Label1(7), head of the track number column
    {"VideoBitM",     25},  // Label1(8), head of the video bitrate column
    {"AudioBitM",     25},  // Label1(9), head of the audio bitrate column
    {"LengthM",       25},  // Label1(10), head of the length column
    {"TotalSizeM",    25},  // Label1(11), head of the track size column
    {"Page",          25},  // Frame2(3) around the page buttons
    {"OnTop",         20},  // ChkOnTop check box
    // Custom Settings dialog captions, set at every opening (with "MSize" and "AudioBit" above).
    {"MuxRatio",      25},  // Label2 of the mux ratio field
    {"ToolTip",       40},  // OptToolTip check box
    // Questions and prompts, looked up at every use.
    {"DeleteFile",    40},  // OK/Cancel question before a work file is deleted
    {"OverWrite",     40},  // OK/Cancel question before a work is saved over another
    {"MuxRatioInput", 50},  // message of the input box asking for the User mode's mux ratio
    // Tooltip texts, with line marks, in the order the tools are registered.
    {"TipMSize",     255},  // MSize
    {"TipAABit",     255},  // LblAllABit
    {"TipVCD",       255},  // OptFormat(0) "VideoCD"
    {"TipHDD",       255},  // OptFormat(1) "HDD"
    {"Tip1000",      255},  // OptByte(0) "1000B"
    {"Tip1024",      255},  // OptByte(1) "1024B"
    {"TipOnTop",     255},  // ChkOnTop
    {"TipMPEG1",     255},  // OptMpeg(0) "VCD"
    {"TipMPEG2",     255},  // OptMpeg(1) "SVCD"
    {"TipUser",      255},  // OptMpeg(2) "User"
    {"TipTotalSize", 500},  // InfoLabel of every row
    {"TipVideoChk",  500},  // VideoCHK of every row
    {"TipVideoBit",  500},  // VideoBit of every row
    {"TipAudioChk",  255},  // AudioCHK of every row
    {"TipAudioBit",  255},  // AudioBit of every row
    {"TipLength",    255},  // LengthS of every row
    {"TipSave",      300},  // CmdSave of every row
    {"TipLoad",      300},  // CmdLoad of every row
    {"TipPage",      300},  // ChangePage(0) to ChangePage(6)
}};
// clang-format on

/// The entry of the key `name`, found while compiling: a name that is not in `kLanguageKeys` does not
/// compile, so a mistyped key cannot silently read as an empty text.
consteval LanguageKey LanguageKeyNamed(std::string_view name)
{
    for (const LanguageKey& key : kLanguageKeys) {
        if (key.name == name) {
            return key;
        }
    }
    throw "not a key of the language file";
}

/// The texts of every key of one section of the language file, read in one pass over the file.
class LanguageTexts
{
public:
    /// The text of `key` as `ReadLanguageText` gives it; the empty text before anything was read.
    const std::string& Text(const LanguageKey& key) const;

private:
    friend LanguageTexts ReadLanguageTexts(std::string_view language, const std::filesystem::path& path);
    std::array<std::string, kLanguageKeys.size()> m_texts;
};

/// The texts of all keys of the section `language` of the language file at `path`, each as
/// `ReadLanguageText` reads it, with one reading of the file.
LanguageTexts ReadLanguageTexts(std::string_view language, const std::filesystem::path& path);

/// The text of `key` in the section `language` of the language file at `path`, read as `ReadIni` reads it
/// with the key's buffer length: cut to length − 1 bytes, and the empty text when the file, the section or
/// the key is missing. Section and key names match in any letter case. Line marks are left as they are.
/// Of a file longer than `kTextFileCap`, only the lines within the cap are read.
std::string ReadLanguageText(std::string_view language, const LanguageKey& key, const std::filesystem::path& path);

/// Turns the line marks of a language text into line breaks, from left to right: a single "@" becomes one
/// carriage return (no line feed), "@@" becomes one "@". So "@@@" gives "@" and a line break. Everything
/// else is kept, line ends of the text included.
std::string ExpandAtMarks(std::string_view text);

} // namespace corvane::settings
