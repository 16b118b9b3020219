#include "settings/Defaults.h"

#include "core/Form1Core.h"
#include "core/NumberText.h"
#include "core/Plan.h"
#include "core/Version.h"
#include "settings/ProfileDocument.h"
#include "settings/TextFile.h"

#include <array>
#include <system_error>

namespace corvane::settings {

namespace {

constexpr const char* kHead = "HEAD";

std::int16_t ToInt16(std::string_view text)
{
    return core::RoundToInt16(core::ReadNumber(text));
}

// The older form: one line of up to six values; a missing piece leaves its field as it was.
void ReadOneLineForm(const std::string& line, core::DefaultFields& d, std::string& currentLanguage)
{
    std::int16_t* fields[] = {&d.DefaultMediaSize, &d.DefaultAudioBitrate, &d.DefaultFormat,
                              &d.DefaultUnit,      &d.DefaultMode,         &d.ToolTipsOff};
    if (!line.empty()) {
        std::size_t start = 0;
        for (auto* field : fields) {
            const auto comma = line.find(',', start);
            *field = ToInt16(std::string_view(line).substr(start, comma - start));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    d.DefaultUserMuxRatio = 1;
    currentLanguage = "Japanese";
}

void ReadProfileForm(const ProfileDocument& file, core::DefaultFields& d, std::string& currentLanguage,
                     core::SavedWindowPlace* place)
{
    enum Key
    {
        MediaSize,
        AudioBitrate,
        Format,
        Unit,
        Mode,
        ToolTip,
        UserConst,
        Language,
        Top,
        Left,
    };
    // clang-format off
    constexpr ProfileKey kKeys[] = {
        {kHead, "Msize",     10},
        {kHead, "AudioBit",  10},
        {kHead, "Format",    10},
        {kHead, "Byte",      10},
        {kHead, "MPEG",      10},
        {kHead, "ToolTip",   10},
        {kHead, "UserConst", 20},
        {kHead, "Language",  20},
        {kHead, "Top",       25},
        {kHead, "LEFT",      25},
    };
    // clang-format on
    const std::vector<std::string> values = file.Read(kKeys);
    d.DefaultMediaSize = ToInt16(values[MediaSize]);
    d.DefaultAudioBitrate = ToInt16(values[AudioBitrate]);
    d.DefaultFormat = ToInt16(values[Format]);
    d.DefaultUnit = ToInt16(values[Unit]);
    d.DefaultMode = ToInt16(values[Mode]);
    d.ToolTipsOff = values[ToolTip].empty() ? std::int16_t{0} : ToInt16(values[ToolTip]);
    const std::string& userConst = values[UserConst];
    d.DefaultUserMuxRatio = core::MuxRatioFromText(userConst, 1.0);
    currentLanguage = values[Language].empty() ? "Japanese" : values[Language];
    if (place != nullptr) {
        place->Top = values[Top];
        place->Left = values[Left];
    }
}

} // namespace

bool ReadDefaults(const std::filesystem::path& path, core::DefaultFields& defaults, std::string& currentLanguage,
                  core::SavedWindowPlace* place)
{
    std::error_code error;
    auto file = ReadFileBytes(path, error);
    if (!file) {
        return false;
    }
    if (place != nullptr) {
        *place = core::SavedWindowPlace{};
    }
    if (!FirstLineBytes(file->bytes).starts_with('[')) {
        ReadOneLineForm(FirstLine(file->bytes), defaults, currentLanguage);
    } else {
        ReadProfileForm(ProfileDocument::Parse(std::move(file->bytes)), defaults, currentLanguage, place);
    }
    return true;
}

void LoadDefaults(const std::filesystem::path& dataPath, const std::filesystem::path& defaultIniPath,
                  core::DefaultFields& defaults, std::string& currentLanguage, core::SavedWindowPlace* place)
{
    std::error_code error;
    if (!std::filesystem::exists(dataPath, error)) {
        std::filesystem::create_directories(dataPath, error);
    }
    if (!std::filesystem::exists(defaultIniPath, error)) {
        // The whole new file is written in one step: a crash cannot leave half of it.
        const core::DefaultFields& d = core::kBuiltInDefaults;
        ProfileDocument file;
        file.Write(kHead, "MSize", core::FormatInt(d.DefaultMediaSize));
        file.Write(kHead, "AudioBit", core::FormatInt(d.DefaultAudioBitrate));
        file.Write(kHead, "Format", core::FormatInt(d.DefaultFormat));
        file.Write(kHead, "Byte", core::FormatInt(d.DefaultUnit));
        file.Write(kHead, "MPEG", core::FormatInt(d.DefaultMode));
        file.Write(kHead, "ToolTip", core::FormatInt(d.ToolTipsOff));
        file.Write(kHead, "UserConst", core::FormatDouble(d.DefaultUserMuxRatio));
        file.Write(kHead, "Language", currentLanguage);
        file.Write("Version", "Ver", core::kVersionDotted);
        // Not reported: a file that could not be written is not read below, and the built-in values apply.
        (void)file.SaveAtomically(defaultIniPath);
    }
    if (!ReadDefaults(defaultIniPath, defaults, currentLanguage, place)) {
        // Nothing could be created or read: the program goes on with the built-in values.
        defaults = core::kBuiltInDefaults;
        if (place != nullptr) {
            *place = core::SavedWindowPlace{};
        }
    }
}

} // namespace corvane::settings
