#include "settings/Defaults.h"

#include "core/NumberText.h"
#include "core/Plan.h"
#include "core/Version.h"
#include "settings/ProfileDocument.h"
#include "settings/TextFile.h"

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

void ReadProfileForm(const ProfileDocument& file, core::DefaultFields& d, std::string& currentLanguage)
{
    d.DefaultMediaSize = ToInt16(file.Read(kHead, "Msize", 10));
    d.DefaultAudioBitrate = ToInt16(file.Read(kHead, "AudioBit", 10));
    d.DefaultFormat = ToInt16(file.Read(kHead, "Format", 10));
    d.DefaultUnit = ToInt16(file.Read(kHead, "Byte", 10));
    d.DefaultMode = ToInt16(file.Read(kHead, "MPEG", 10));
    const std::string toolTip = file.Read(kHead, "ToolTip", 10);
    d.ToolTipsOff = toolTip.empty() ? std::int16_t{0} : ToInt16(toolTip);
    const std::string userConst = file.Read(kHead, "UserConst", 20);
    d.DefaultUserMuxRatio = core::MuxRatioFromText(userConst, 1.0);
    const std::string language = file.Read(kHead, "Language", 20);
    currentLanguage = language.empty() ? "Japanese" : language;
}

} // namespace

bool ReadDefaults(const std::filesystem::path& path, core::DefaultFields& defaults, std::string& currentLanguage)
{
    std::error_code error;
    const auto bytes = ReadFileBytes(path, error);
    if (!bytes) {
        return false;
    }
    const TextLines text = DecodeTextLines(*bytes);
    const std::string firstLine = text.lines.empty() ? std::string() : text.lines.front();
    if (firstLine.rfind('[', 0) != 0) {
        ReadOneLineForm(firstLine, defaults, currentLanguage);
    } else {
        ReadProfileForm(ProfileDocument::Parse(*bytes), defaults, currentLanguage);
    }
    return true;
}

void LoadDefaults(const std::filesystem::path& dataPath, const std::filesystem::path& defaultIniPath,
                  core::DefaultFields& defaults, std::string& currentLanguage)
{
    std::error_code error;
    if (!std::filesystem::exists(dataPath, error)) {
        std::filesystem::create_directories(dataPath, error);
    }
    if (!std::filesystem::exists(defaultIniPath, error)) {
        // The whole new file is written in one step: a crash cannot leave half of it.
        ProfileDocument file;
        file.Write(kHead, "MSize", "702");
        file.Write(kHead, "AudioBit", "224");
        file.Write(kHead, "Format", "0");
        file.Write(kHead, "Byte", "0");
        file.Write(kHead, "MPEG", "0");
        file.Write(kHead, "ToolTip", "0");
        file.Write(kHead, "UserConst", "1");
        file.Write(kHead, "Language", currentLanguage);
        file.Write("Version", "Ver", core::kVersionDotted);
        (void)file.SaveAtomically(defaultIniPath);
    }
    if (!ReadDefaults(defaultIniPath, defaults, currentLanguage)) {
        // Nothing could be created or read: the program goes on with the built-in values.
        defaults = core::DefaultFields{};
    }
}

} // namespace corvane::settings
