#include "settings/CustomSettings.h"

#include "core/Commas.h"
#include "core/Languages.h"
#include "core/NumberText.h"
#include "core/Plan.h"
#include "settings/DefaultsKeys.h"
#include "settings/Language.h"
#include "settings/ProfileDocument.h"
#include "settings/TextFile.h"

#include <exception>
#include <vector>

namespace corvane::settings {

namespace {

// The group's button `number` stands for, when there is one; otherwise the group keeps `designed`.
int SelectedOption(std::string_view storedNumber, int optionCount, int designed)
{
    const int number = core::RoundToInt16(core::ReadNumber(storedNumber));
    return number >= 0 && number < optionCount ? number : designed;
}

CustomSettings FromOneLineForm(std::string_view line)
{
    CustomSettings s;
    // An empty line holds no value at all, not one empty value.
    const auto pieces = line.empty() ? std::vector<std::string_view>{} : core::SplitAtCommas(line);
    const auto isOne = [&pieces](std::size_t i) { return i < pieces.size() && pieces[i] == "1"; };
    if (!pieces.empty()) {
        s.MediaSize = pieces[0];
    }
    if (pieces.size() > 1) {
        s.AudioBitrate = pieces[1];
    }
    // Only the second button of a group can be chosen by this form; SVCD is mode 1.
    if (isOne(2)) {
        s.Format = 1;
    }
    if (isOne(3)) {
        s.Unit = 1;
    }
    if (isOne(4)) {
        s.Mode = 1;
    }
    s.ToolTipsOff = isOne(5);
    return s;
}

CustomSettings FromProfileForm(const ProfileDocument& file)
{
    enum Key
    {
        MediaSize,
        AudioBitrate,
        Format,
        Unit,
        Mode,
        Language,
        ToolTip,
        UserConst,
    };
    namespace k = defaults_keys;
    constexpr ProfileKey kKeys[] = {
        k::kMediaSize.ToRead(), k::kAudioBitrate.ToRead(), k::kFormat.ToRead(),  k::kUnit.ToRead(),
        k::kMode.ToRead(),      k::kLanguage.ToRead(),     k::kToolTip.ToRead(), k::kUserMuxRatio.ToRead(),
    };
    const std::vector<std::string> values = file.Read(kKeys);
    CustomSettings s;
    s.MediaSize = values[MediaSize];
    s.AudioBitrate = values[AudioBitrate];
    s.Format = SelectedOption(values[Format], kFormatOptions, s.Format);
    s.Unit = SelectedOption(values[Unit], kUnitOptions, s.Unit);
    s.Mode = SelectedOption(values[Mode], kModeOptions, s.Mode);
    s.English = values[Language] == core::kEnglish;
    // Any number but 0 hides the tooltip help, as the program reads the key at start.
    const std::string& toolTip = values[ToolTip];
    s.ToolTipsOff = !toolTip.empty() && core::RoundToInt16(core::ReadNumber(toolTip)) != 0;
    s.UserMuxRatio = values[UserConst];
    if (s.UserMuxRatio.empty()) {
        s.UserMuxRatio = "1";
    }
    return s;
}

// What the program writes into a new defaults file.
CustomSettings NewFileValues(std::string_view currentLanguage)
{
    CustomSettings s;
    s.MediaSize = core::FormatInt(core::kBuiltInDefaults.DefaultMediaSize);
    s.AudioBitrate = core::FormatInt(core::kBuiltInDefaults.DefaultAudioBitrate);
    s.Mode = core::kBuiltInDefaults.DefaultMode;
    s.English = currentLanguage == core::kEnglish;
    return s;
}

ProfileDocument NewFile(const CustomSettings& s)
{
    // Each write that the profile store refuses leaves its key out and the others go on, as the same
    // writes made one at a time into a new file would.
    ProfileDocument file;
    file.Write(kDefaultsSection, defaults_keys::kMediaSize.written, s.MediaSize);
    file.Write(kDefaultsSection, defaults_keys::kAudioBitrate.written, s.AudioBitrate);
    file.Write(kDefaultsSection, defaults_keys::kFormat.written, s.Format == 1 ? "1" : "0");
    file.Write(kDefaultsSection, defaults_keys::kUnit.written, s.Unit == 1 ? "1" : "0");
    file.Write(kDefaultsSection, defaults_keys::kMode.written, core::FormatInt(s.Mode));
    file.Write(kDefaultsSection, defaults_keys::kToolTip.written, s.ToolTipsOff ? "1" : "0");
    file.Write(kDefaultsSection, defaults_keys::kUserMuxRatio.written, s.UserMuxRatio);
    file.Write(kDefaultsSection, defaults_keys::kLanguage.written, LanguageOf(s));
    return file;
}

} // namespace

CustomSettings ReadCustomSettings(const std::filesystem::path& path, std::string_view currentLanguage)
{
    std::error_code error;
    auto file = ReadFileBytes(path, error);
    if (!file) {
        return NewFileValues(currentLanguage);
    }
    if (!FirstLineBytes(file->bytes).starts_with('[')) {
        return FromOneLineForm(FirstLine(file->bytes));
    }
    return FromProfileForm(ProfileDocument::Parse(std::move(file->bytes)));
}

std::string_view LanguageOf(const CustomSettings& settings)
{
    return settings.English ? core::kEnglish : core::kJapanese;
}

std::string CustomSettingsFileBytes(const CustomSettings& settings)
{
    return NewFile(settings).Serialize();
}

std::error_code SaveCustomSettings(const CustomSettings& settings, const std::filesystem::path& path)
{
    try {
        return NewFile(settings).SaveAtomically(path);
    } catch (const std::exception&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

} // namespace corvane::settings
