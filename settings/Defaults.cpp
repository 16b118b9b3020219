/*
 * Fills the program's default fields, its current language and optionally the saved window place
 * from the defaults file. LoadDefaults makes sure the data folder and the file exist, writing the
 * built-in values into a new file, and then reads it back through ReadDefaults. The new file is
 * written before the read, so new and old files pass through the same parsing. ReadDefaults picks
 * the form from the first line: one starting with "[" is parsed as a profile, anything else as the
 * older comma-separated line.
 */
#include "settings/Defaults.h"

#include "core/Commas.h"
#include "core/Form1Core.h"
#include "core/Languages.h"
#include "core/NumberText.h"
#include "core/Plan.h"
#include "core/Version.h"
#include "settings/DefaultsKeys.h"
#include "settings/ProfileDocument.h"
#include "settings/TextFile.h"

#include <array>
#include <system_error>

namespace corvane::settings {

namespace {

// Every numeric field of both forms goes through this one conversion, so the two forms turn the
// same text into the same number.
std::int16_t ToInt16(std::string_view text)
{
    return core::RoundToInt16(core::ReadNumber(text));
}

// The older form: one line of up to six values; a missing piece leaves its field as it was.
void ReadOneLineForm(const std::string& line, core::DefaultFields& d, std::string& currentLanguage)
{
    // The order matches the values of the one-line form, so piece i goes to fields[i].
    std::int16_t* fields[] = {&d.DefaultMediaSize, &d.DefaultAudioBitrate, &d.DefaultFormat,
                              &d.DefaultUnit,      &d.DefaultMode,         &d.ToolTipsOff};
    // An empty line holds no value at all and changes no field; splitting it would give one empty
    // piece that reads as 0 into the media size.
    if (!line.empty()) {
        const auto pieces = core::SplitAtCommas(line, std::size(fields));
        // The loop writes fields[i] for every piece, so the split must give no more pieces than
        // there are fields. With "700,224" only the media size (700) and audio bitrate (224)
        // change; the other four keep their values.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            *fields[i] = ToInt16(pieces[i]);
        }
    }
    // The one-line form stores neither a mux ratio nor a language, so both are set here rather
    // than kept from before.
    d.DefaultUserMuxRatio = 1;
    currentLanguage = core::kJapanese;
}

void ReadProfileForm(const ProfileDocument& file, core::DefaultFields& d, std::string& currentLanguage,
                     core::SavedWindowPlace* place)
{
    // Indexes into `values`; the names must stay in the same order as kKeys.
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
    namespace k = defaults_keys;
    constexpr ProfileKey kKeys[] = {
        k::kMediaSize.ToRead(), k::kAudioBitrate.ToRead(), k::kFormat.ToRead(),   k::kUnit.ToRead(), k::kMode.ToRead(),
        k::kToolTip.ToRead(),   k::kUserMuxRatio.ToRead(), k::kLanguage.ToRead(), k::kTop.ToRead(),  k::kLeft.ToRead(),
    };
    // One value per key, in the order of kKeys; a missing key gives an empty text.
    const std::vector<std::string> values = file.Read(kKeys);
    d.DefaultMediaSize = ToInt16(values[MediaSize]);
    d.DefaultAudioBitrate = ToInt16(values[AudioBitrate]);
    d.DefaultFormat = ToInt16(values[Format]);
    d.DefaultUnit = ToInt16(values[Unit]);
    d.DefaultMode = ToInt16(values[Mode]);
    d.ToolTipsOff = values[ToolTip].empty() ? std::int16_t{0} : ToInt16(values[ToolTip]);
    const std::string& userConst = values[UserConst];
    // 1.0 is passed as the fallback ratio.
    d.DefaultUserMuxRatio = core::MuxRatioFromText(userConst, 1.0);
    // A file without a language reads as Japanese.
    currentLanguage = values[Language].empty() ? std::string(core::kJapanese) : values[Language];
    if (place != nullptr) {
        // The window place is kept as stored text; "Left" is read with the spelling "LEFT".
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
    // An unreadable file returns before any output is touched, so the caller's values stay as they
    // were.
    if (!file) {
        return false;
    }
    // Cleared before parsing, so the one-line form, which has no window place, leaves it empty
    // rather than holding old values.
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
    // Errors are not checked here; a folder that could not be made shows up as a failed write and
    // read below.
    if (!std::filesystem::exists(dataPath, error)) {
        std::filesystem::create_directories(dataPath, error);
    }
    // Only a missing file is written; an existing one is never changed.
    if (!std::filesystem::exists(defaultIniPath, error)) {
        // The whole new file is written in one step: a crash cannot leave half of it.
        const core::DefaultFields& d = core::kBuiltInDefaults;
        ProfileDocument file;
        file.Write(kDefaultsSection, defaults_keys::kMediaSize.written, core::FormatInt(d.DefaultMediaSize));
        file.Write(kDefaultsSection, defaults_keys::kAudioBitrate.written, core::FormatInt(d.DefaultAudioBitrate));
        file.Write(kDefaultsSection, defaults_keys::kFormat.written, core::FormatInt(d.DefaultFormat));
        file.Write(kDefaultsSection, defaults_keys::kUnit.written, core::FormatInt(d.DefaultUnit));
        file.Write(kDefaultsSection, defaults_keys::kMode.written, core::FormatInt(d.DefaultMode));
        file.Write(kDefaultsSection, defaults_keys::kToolTip.written, core::FormatInt(d.ToolTipsOff));
        file.Write(kDefaultsSection, defaults_keys::kUserMuxRatio.written, core::FormatDouble(d.DefaultUserMuxRatio));
        // The caller's current language becomes the language of the new file.
        file.Write(kDefaultsSection, defaults_keys::kLanguage.written, currentLanguage);
        // The version goes into its own "Version" section, outside the section that holds the
        // defaults.
        file.Write("Version", "Ver", core::kVersionDotted);
        // Not reported: a file that could not be written is not read below, and the built-in values apply.
        (void)file.SaveAtomically(defaultIniPath);
    }
    // A file that was just written is read back here, so the fields and the language come from the
    // file, not straight from the built-in values.
    if (!ReadDefaults(defaultIniPath, defaults, currentLanguage, place)) {
        // Nothing could be created or read: the program goes on with the built-in values.
        defaults = core::kBuiltInDefaults;
        if (place != nullptr) {
            *place = core::SavedWindowPlace{};
        }
    }
}

} // namespace corvane::settings
