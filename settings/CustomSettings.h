#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace corvane::settings {

/// What the Custom Settings dialog shows and what its OK button stores: the texts of its fields and the
/// index of the selected button of each option group. A default-constructed value is the dialog as
/// designed, before anything was read: empty texts, VideoCD, 1000B, Mpeg1, tooltip help shown, mux ratio
/// "1" and Japanese.
struct CustomSettings
{
    std::string MediaSize;          ///< text of MSize, kept as typed
    std::string AudioBitrate;       ///< text of LblAllABit
    int Format = 0;                 ///< selected OptFormat: 0 VideoCD, 1 HDD
    int Unit = 0;                   ///< selected OptByte: 0 1000B, 1 1024B
    int Mode = 3;                   ///< selected OptMpeg, the mode's number (0 VCD ... 4 Mpeg2)
    bool ToolTipsOff = false;       ///< OptToolTip checked: no tooltip help
    std::string UserMuxRatio = "1"; ///< text of UserConst, kept as typed
    bool English = false;           ///< OptLang 1 ("English") selected rather than OptLang 0

    bool operator==(const CustomSettings&) const = default;
};

/// Buttons in each option group; a stored number outside a group leaves that group as designed.
inline constexpr int kFormatOptions = 2;
inline constexpr int kUnitOptions = 2;
inline constexpr int kModeOptions = 5;
/// The mode whose mux ratio the user gives; the ratio field is enabled only with it.
inline constexpr int kUserMode = 2;

/// What the dialog shows for the defaults file at `path`, in either of its forms.
///
/// - Profile form: the texts of "MSize", "AudioBit" and "UserConst" as stored (cut to 9, 9 and 19 bytes;
///   an empty mux ratio shows "1"); "Format", "Byte" and "MPEG" rounded to whole numbers select their
///   button; "ToolTip" checks the box when it is a number other than 0; "Language" selects English only
///   when it is exactly "English" (cut to 14 bytes).
/// - The older one-line form: its first two values are the two texts, and a third, fourth, fifth and
///   sixth value of exactly "1" select HDD, 1024B, SVCD and the check box; the mux ratio and the
///   language stay as designed.
/// - No readable file: the values a new defaults file gets, with English selected when
///   `currentLanguage` is "English".
CustomSettings ReadCustomSettings(const std::filesystem::path& path, std::string_view currentLanguage);

/// "English" when the English button is selected, else "Japanese".
std::string_view LanguageOf(const CustomSettings& settings);

/// The bytes of the defaults file that OK leaves: section "HEAD" holding "MSize", "AudioBit", "Format",
/// "Byte", "MPEG", "ToolTip", "UserConst" and "Language", in this order, and nothing else. These are the
/// bytes that deleting the file and writing the eight keys one after another with `WriteIni` would give;
/// a text the profile store refuses (a line break in it) leaves its key out, as such a write would.
std::string CustomSettingsFileBytes(const CustomSettings& settings);

/// Replaces the defaults file at `path` with `CustomSettingsFileBytes` in one step: on any failure the
/// old file stays as it was. Gives an empty error code on success.
[[nodiscard]] std::error_code SaveCustomSettings(const CustomSettings& settings, const std::filesystem::path& path);

} // namespace corvane::settings
