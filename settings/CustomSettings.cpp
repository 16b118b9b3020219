#include "settings/CustomSettings.h"

#include "core/NumberText.h"
#include "core/Plan.h"
#include "settings/Language.h"
#include "settings/ProfileDocument.h"
#include "settings/TextFile.h"

#include <exception>
#include <vector>

namespace corvane::settings {

namespace {

constexpr std::string_view kHead = "HEAD";

// The group's button `number` stands for, when there is one; otherwise the group keeps `designed`.
int SelectedOption(std::string_view storedNumber, int optionCount, int designed)
{
    const int number = core::RoundToInt16(core::ReadNumber(storedNumber));
    return number >= 0 && number < optionCount ? number : designed;
}

std::vector<std::string_view> SplitAtCommas(std::string_view line)
{
    std::vector<std::string_view> pieces;
    if (line.empty()) {
        return pieces; // an empty line holds no value at all, not one empty value
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        pieces.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return pieces;
        }
        start = comma + 1;
    }
}

CustomSettings FromOneLineForm(std::string_view line)
{
    CustomSettings s;
    const auto pieces = SplitAtCommas(line);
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
    // clang-format off
    constexpr ProfileKey kKeys[] = {
        {kHead, "Msize",     10},
        {kHead, "audiobit",  10},
        {kHead, "Format",    10},
        {kHead, "Byte",      10},
        {kHead, "MPEG",      10},
        {kHead, "Language",  15},
        {kHead, "ToolTip",   10},
        {kHead, "UserConst", 20},
    };
    // clang-format on
    const std::vector<std::string> values = file.Read(kKeys);
    CustomSettings s;
    s.MediaSize = values[MediaSize];
    s.AudioBitrate = values[AudioBitrate];
    s.Format = SelectedOption(values[Format], kFormatOptions, s.Format);
    s.Unit = SelectedOption(values[Unit], kUnitOptions, s.Unit);
    s.Mode = SelectedOption(values[Mode], kModeOptions, s.Mode);
    s.English = values[Language] == kEnglish;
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
    s.English = currentLanguage == kEnglish;
    return s;
}

ProfileDocument NewFile(const CustomSettings& s)
{
    // Each write that the profile store refuses leaves its key out and the others go on, as the same
    // writes made one at a time into a new file would.
    ProfileDocument file;
    file.Write(kHead, "MSize", s.MediaSize);
    file.Write(kHead, "AudioBit", s.AudioBitrate);
    file.Write(kHead, "Format", s.Format == 1 ? "1" : "0");
    file.Write(kHead, "Byte", s.Unit == 1 ? "1" : "0");
    file.Write(kHead, "MPEG", core::FormatInt(s.Mode));
    file.Write(kHead, "ToolTip", s.ToolTipsOff ? "1" : "0");
    file.Write(kHead, "UserConst", s.UserMuxRatio);
    file.Write(kHead, "Language", LanguageOf(s));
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
    return settings.English ? kEnglish : kJapanese;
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
