/*
 * Tests the settings dialog's view of default.ini: ReadCustomSettings turns either the [HEAD]
 * profile form or the one-line comma form into the values shown, SaveCustomSettings replaces the
 * file with the eight HEAD keys, and CustomSettingsFileBytes gives the bytes such a save writes.
 * The saving tests compare against a file built with WriteIni one key at a time. Each case works
 * in a fresh TemporaryFolder so no file carries over from one case to the next.
 */
#include "settings/CustomSettings.h"

#include "TemporaryFolder.h"
#include "settings/ProfileStore.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvane::settings {

// Sits in the type's own namespace, outside the anonymous one, so gtest finds it by
// argument-dependent lookup and prints failing values under the file's key names.
void PrintTo(const CustomSettings& s, std::ostream* out)
{
    *out << "{MSize \"" << s.MediaSize << "\", AudioBit \"" << s.AudioBitrate << "\", Format " << s.Format << ", Byte "
         << s.Unit << ", MPEG " << s.Mode << ", ToolTip " << s.ToolTipsOff << ", UserConst \"" << s.UserMuxRatio
         << "\", English " << s.English << "}";
}

namespace {

using namespace corvane::testing;

// Arguments follow the field order of CustomSettings: size, audio bitrate, format, unit, mode,
// tooltips off, mux ratio, English.
CustomSettings Settings(std::string size, std::string audio, int format, int unit, int mode, bool toolTipsOff,
                        std::string mux, bool english)
{
    return {std::move(size), std::move(audio), format, unit, mode, toolTipsOff, std::move(mux), english};
}

TEST(CustomSettings, ReadsBothFormsOfTheDefaultsFile)
{
    struct Case
    {
        const char* name;
        const char* file;
        CustomSettings shown;
    };
    // Worked rows: Format=0.6 becomes 1 and MPEG=2.5 becomes 2; MSize keeps 9 of its 13 characters
    // and UserConst 19 of 23; in the one-line form the values run size, audio, format, byte, MPEG,
    // tooltip, and a missing MPEG or one of 4 comes out as mode 3 there, while the profile form
    // keeps 4. An empty first line hides the [HEAD] lines after it.
    const Case cases[] = {
        {"profile form, keys in any case",
         "[head]\r\nmsize=650\r\nAUDIOBIT=192\r\nformat=1\r\nbyte=1\r\nmpeg=4\r\ntooltip=1\r\nuserconst=1.0145\r\n"
         "language=Japanese\r\nTop=1200\r\nLeft=300\r\n[Version]\r\nVer=1.8.0\r\n",
         Settings("650", "192", 1, 1, 4, true, "1.0145", false)},
        {"English is shown and mode 2 chosen", "[HEAD]\r\nMSize=702\r\nAudioBit=224\r\nMPEG=2\r\nLanguage=English\r\n",
         Settings("702", "224", 0, 0, 2, false, "1", true)},
        {"a language named in another case is not English", "[HEAD]\r\nLanguage=english\r\n",
         Settings("", "", 0, 0, 0, false, "1", false)},
        {"empty mux ratio and tooltip switch", "[HEAD]\r\nMPEG=3\r\nToolTip=\r\nUserConst=\r\n",
         Settings("", "", 0, 0, 3, false, "1", false)},
        {"any number but 0 hides the tips", "[HEAD]\r\nToolTip=2\r\n", Settings("", "", 0, 0, 0, true, "1", false)},
        {"numbers matching no button leave the design", "[HEAD]\r\nFormat=2\r\nByte=-1\r\nMPEG=7\r\n",
         Settings("", "", 0, 0, 3, false, "1", false)},
        {"whole numbers are rounded, halves to even", "[HEAD]\r\nFormat=0.6\r\nMPEG=2.5\r\n",
         Settings("", "", 1, 0, 2, false, "1", false)},
        {"texts cut to their buffers", "[HEAD]\r\nMSize=1234567890123\r\nUserConst=1.012345678901234567890\r\n",
         Settings("123456789", "", 0, 0, 0, false, "1.01234567890123456", false)},
        {"one line, all ones", "650,192,1,1,1,1\r\n", Settings("650", "192", 1, 1, 1, true, "1", false)},
        {"one line, other values", "650,192,0,2,4,0,1\r\n", Settings("650", "192", 0, 0, 3, false, "1", false)},
        {"one line, two values", "650,192", Settings("650", "192", 0, 0, 3, false, "1", false)},
        {"one line, empty", "\r\n[HEAD]\r\nMSize=650\r\n", CustomSettings{}},
        {"empty file", "", CustomSettings{}},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder;
        WriteBytes(folder / "default.ini", c.file);
        // The second argument never shows here: with a file present, the file's own Language key
        // decides English, so even the empty file comes out false.
        EXPECT_EQ(ReadCustomSettings(folder / "default.ini", "English"), c.shown) << c.name;
    }
}

TEST(CustomSettings, WithoutAFileShowsWhatANewFileWouldHold)
{
    TemporaryFolder folder;
    // With no file the values are those a new file would hold: 702, 224 and mux ratio 1, with
    // English only when the language passed is "English".
    EXPECT_EQ(ReadCustomSettings(folder / "default.ini", "Japanese"),
              Settings("702", "224", 0, 0, 0, false, "1", false));
    EXPECT_TRUE(ReadCustomSettings(folder / "default.ini", "English").English);
}

TEST(CustomSettings, OkWritesTheEightKeysInOrder)
{
    TemporaryFolder folder;
    const auto path = folder / "default.ini";
    WriteBytes(path, "[HEAD]\r\nMSize=702\r\nTop=1200\r\nLeft=300\r\nExtra=1\r\n[Version]\r\nVer=1.8.0\r\n");
    // A false result means the save worked; Top, Left, Extra and the [Version] section are
    // dropped, not carried over.
    ASSERT_FALSE(SaveCustomSettings(Settings("650", "192", 1, 1, 2, true, "1.0145", true), path));
    EXPECT_EQ(ReadBytes(path), "[HEAD]\r\nMSize=650\r\nAudioBit=192\r\nFormat=1\r\nByte=1\r\nMPEG=2\r\nToolTip=1\r\n"
                               "UserConst=1.0145\r\nLanguage=English\r\n");
    // One entry only: no temporary file is left beside the saved one.
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"default.ini"});
}

// The file must hold exactly what deleting it and writing the keys one at a time would leave.
TEST(CustomSettings, SavingAtOnceEqualsWritingKeyByKey)
{
    const CustomSettings cases[] = {
        CustomSettings{},
        Settings("", "", 0, 0, 0, false, "", false),
        Settings(" 650 ", "ｱ音", 1, 0, 4, false, "1.", true),
        Settings("6\r\n50", "224", 0, 1, 3, true, "1\n", false), // line breaks cannot be stored
        Settings(std::string("65\0"
                             "0",
                             4),
                 "224", 0, 0, 1, false, "1", false),
    };
    for (const auto& values : cases) {
        TemporaryFolder folder;
        const auto byKeys = folder / "by-keys.ini";
        const auto atOnce = folder / "at-once.ini";
        WriteIni("HEAD", "MSize", values.MediaSize, byKeys);
        WriteIni("HEAD", "AudioBit", values.AudioBitrate, byKeys);
        // Format and Byte are written as "1" only for exactly 1 and as "0" for anything else; MPEG
        // is written as its number.
        WriteIni("HEAD", "Format", values.Format == 1 ? "1" : "0", byKeys);
        WriteIni("HEAD", "Byte", values.Unit == 1 ? "1" : "0", byKeys);
        WriteIni("HEAD", "MPEG", std::to_string(values.Mode), byKeys);
        WriteIni("HEAD", "ToolTip", values.ToolTipsOff ? "1" : "0", byKeys);
        WriteIni("HEAD", "UserConst", values.UserMuxRatio, byKeys);
        WriteIni("HEAD", "Language", LanguageOf(values), byKeys);

        // A stale Top key shows that saving replaces the file instead of merging into it.
        WriteBytes(atOnce, "[HEAD]\r\nTop=1\r\n");
        ASSERT_FALSE(SaveCustomSettings(values, atOnce));
        EXPECT_EQ(ReadBytes(atOnce), ReadBytes(byKeys));
        EXPECT_EQ(CustomSettingsFileBytes(values), ReadBytes(byKeys));
    }
}

TEST(CustomSettings, AFailedSaveKeepsTheOldFile)
{
    TemporaryFolder folder;
    // A true result reports failure, and the missing parent folder is not created.
    EXPECT_TRUE(SaveCustomSettings(CustomSettings{}, folder / "missing" / "default.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    // A folder in the place of the file cannot be replaced: it stays as it was.
    std::filesystem::create_directory(folder / "default.ini");
    WriteBytes(folder / "default.ini" / "inside", "kept");
    EXPECT_TRUE(SaveCustomSettings(CustomSettings{}, folder / "default.ini"));
    EXPECT_EQ(ReadBytes(folder / "default.ini" / "inside"), "kept");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"default.ini"});
}

} // namespace
} // namespace corvane::settings
