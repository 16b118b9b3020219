/*
 * Tests how the window loads its default fields, language and saved place from default.ini.
 * LoadDefaults creates the data folder and a full file on first start, reads an existing file in
 * the [HEAD] profile form or the one-line comma form without rewriting it, and falls back to
 * kBuiltInDefaults when the file can neither be read nor created; ReadDefaults only reads. Cases
 * start the fields from chosen values so that a value kept can be told from one read.
 */
#include "settings/Defaults.h"

#include "TemporaryFolder.h"
#include "core/Events.h"
#include "core/Form1Core.h"
#include "core/HeadlessView.h"
#include "core/Prompts.h"
#include "core/Version.h"
#include "settings/TextFile.h"

#include <gtest/gtest.h>

namespace corvane::settings {
namespace {

using namespace corvane::testing;

TEST(Defaults, FirstStartCreatesTheFolderAndTheFile)
{
    TemporaryFolder folder;
    const auto data = folder / "data";
    core::DefaultFields d;
    d.DefaultMediaSize = 0; // the fields start at 0 before the first read
    std::string language = "Japanese";
    // The data folder does not exist yet; the load creates it and writes the built-in values, the
    // given language and a [Version] section holding kVersionDotted.
    LoadDefaults(data, data / "default.ini", d, language);

    EXPECT_EQ(ReadBytes(data / "default.ini"), "[HEAD]\r\nMSize=702\r\nAudioBit=224\r\nFormat=0\r\nByte=0\r\nMPEG=0\r\n"
                                               "ToolTip=0\r\nUserConst=1\r\nLanguage=Japanese\r\n[Version]\r\n"
                                               "Ver=" +
                                                   std::string(core::kVersionDotted) + "\r\n");
    EXPECT_EQ(d.DefaultMediaSize, 702);
    EXPECT_EQ(d.DefaultAudioBitrate, 224);
    EXPECT_EQ(d.DefaultMode, 0);
    EXPECT_EQ(d.ToolTipsOff, 0);
    EXPECT_EQ(d.DefaultUserMuxRatio, 1.0);
    EXPECT_EQ(language, "Japanese");
}

TEST(Defaults, BothFormsAndTheirRules)
{
    // The numbers are int16 fields, so out-of-range text clamps: 99999 reads 32767 and -40000
    // reads -32768, while "abc" reads 0, and 2.5 and 3.5 round to 2 and 4. In the profile form a
    // missing key reads as 0 and a missing Language as "Japanese", even though each load starts
    // from "English".
    struct Case
    {
        const char* name;
        const char* file;
        std::int16_t mediaSize;
        std::int16_t audio;
        std::int16_t mode;
        std::int16_t toolTipsOff;
        double mux;
        const char* language;
    };
    // Fields that a file leaves out keep what they held before: 111, 112, 3 and 1 here.
    const Case cases[] = {
        {"keys in any case",
         "[head]\r\nmsize=650\r\nAUDIOBIT=192\r\nMpeg=4\r\nTooltip=1\r\nUserConst=1.0145\r\n"
         "Language=English\r\n",
         650, 192, 4, 1, 1.0145, "English"},
        {"halves to even", "[HEAD]\r\nMSize=2.5\r\nAudioBit=3.5\r\n", 2, 4, 0, 0, 1.0, "Japanese"},
        {"missing keys", "[HEAD]\r\n", 0, 0, 0, 0, 1.0, "Japanese"},
        {"not numbers, out of range", "[HEAD]\r\nMSize=abc\r\nAudioBit=99999\r\nMPEG=-40000\r\n", 0, 32767, -32768, 0,
         1.0, "Japanese"},
        {"any language name", "[HEAD]\r\nLanguage=Klingon\r\n", 0, 0, 0, 0, 1.0, "Klingon"},
        // A mux ratio divides the room: one that is no number above 0 counts as missing.
        {"mux ratio not a number", "[HEAD]\r\nUserConst=abc\r\n", 0, 0, 0, 0, 1.0, "Japanese"},
        {"mux ratio zero", "[HEAD]\r\nUserConst=0\r\n", 0, 0, 0, 0, 1.0, "Japanese"},
        {"mux ratio negative", "[HEAD]\r\nUserConst=-1.5\r\n", 0, 0, 0, 0, 1.0, "Japanese"},
        {"mux ratio below one", "[HEAD]\r\nUserConst=0.5\r\n", 0, 0, 0, 0, 0.5, "Japanese"},
        {"one line, four values", "650,192,1,1\r\n", 650, 192, 3, 1, 1.0, "Japanese"},
        {"one line, more than six", "650,192,1,1,2,0,9,9\r\n", 650, 192, 2, 0, 1.0, "Japanese"},
        {"one line, empty", "\r\n", 111, 112, 3, 1, 1.0, "Japanese"},
        {"lines ended by CR alone", "[HEAD]\rMSize=650\rAudioBit=192\rLanguage=English\r", 650, 192, 0, 0, 1.0,
         "English"},
        {"empty file", "", 111, 112, 3, 1, 1.0, "Japanese"},
    };
    // In the one-line form only the values given change: "650,192,1,1" leaves mode 3 and tooltip 1
    // as they started, and values past the sixth are ignored.
    for (const auto& c : cases) {
        TemporaryFolder folder;
        WriteBytes(folder / "default.ini", c.file);
        core::DefaultFields d;
        d.DefaultMediaSize = 111;
        d.DefaultAudioBitrate = 112;
        d.DefaultMode = 3;
        d.ToolTipsOff = 1;
        // 9 appears in no expected row, so every file, even an empty one, must set the mux ratio.
        d.DefaultUserMuxRatio = 9;
        std::string language = "English";
        LoadDefaults(folder.Path(), folder / "default.ini", d, language);
        EXPECT_EQ(d.DefaultMediaSize, c.mediaSize) << c.name;
        EXPECT_EQ(d.DefaultAudioBitrate, c.audio) << c.name;
        EXPECT_EQ(d.DefaultMode, c.mode) << c.name;
        EXPECT_EQ(d.ToolTipsOff, c.toolTipsOff) << c.name;
        EXPECT_EQ(d.DefaultUserMuxRatio, c.mux) << c.name;
        EXPECT_EQ(language, c.language) << c.name;
        EXPECT_EQ(ReadBytes(folder / "default.ini"), c.file) << c.name << ": an existing file is never rewritten";
    }
}

// Compares field by field so that a failure names both the field and the case.
void ExpectFields(const core::DefaultFields& d, const core::DefaultFields& expected, const char* name)
{
    EXPECT_EQ(d.DefaultMediaSize, expected.DefaultMediaSize) << name;
    EXPECT_EQ(d.DefaultAudioBitrate, expected.DefaultAudioBitrate) << name;
    EXPECT_EQ(d.DefaultFormat, expected.DefaultFormat) << name;
    EXPECT_EQ(d.DefaultUnit, expected.DefaultUnit) << name;
    EXPECT_EQ(d.DefaultMode, expected.DefaultMode) << name;
    EXPECT_EQ(d.DefaultUserMuxRatio, expected.DefaultUserMuxRatio) << name;
    EXPECT_EQ(d.ToolTipsOff, expected.ToolTipsOff) << name;
}

// The window's default fields hold 0 until the file is read, so an old one-line file whose first line is
// empty leaves them at 0.
TEST(Defaults, WindowFieldsStartAtZero)
{
    core::EventRouter events;
    core::HeadlessView view{events};
    core::DecliningPrompts prompts;
    // A headless window with prompts that decline gives the real starting fields and language.
    core::Form1Core form(view, prompts);
    ExpectFields(form.Defaults(), core::DefaultFields{0, 0, 0, 0, 0, 0, 0}, "a new window");

    TemporaryFolder folder;
    WriteBytes(folder / "default.ini", "\r\n650,192\r\n"); // only the first line counts
    std::string language = form.CurrentLanguage();
    // Loading straight into the window's own fields must behave like the earlier "one line, empty"
    // case, with only one field moving off 0.
    LoadDefaults(folder.Path(), folder / "default.ini", form.Defaults(), language);
    ExpectFields(form.Defaults(), core::DefaultFields{0, 0, 0, 0, 0, 1, 0}, "an empty first line");
    EXPECT_EQ(language, "Japanese");
}

TEST(Defaults, BuiltInValuesWhenNoFileCanBeReadOrCreated)
{
    TemporaryFolder folder;
    WriteBytes(folder / "unreadable.ini", "[HEAD]\r\nMSize=650\r\n");
    std::filesystem::create_directories(folder / "folder.ini" / "inside");
    WriteBytes(folder / "plain", "a file where the data folder should be");
    // The injected failure lives until the end of the test, so reads of unreadable.ini fail in
    // every case.
    const InjectedReadFailure failure(folder / "unreadable.ini");
    struct Case
    {
        const char* name;
        std::filesystem::path data;
        std::filesystem::path file;
    };
    const Case cases[] = {
        {"a file that cannot be read", folder.Path(), folder / "unreadable.ini"},
        {"a folder in the file's place", folder.Path(), folder / "folder.ini"},
        {"a data folder that cannot be created", folder / "plain" / "data", folder / "plain" / "data" / "default.ini"},
    };
    for (const auto& c : cases) {
        // Every case starts from values unlike the built-in ones and from a saved place, so both
        // the reset of each field and the cleared Top are visible.
        core::DefaultFields d{1, 2, 1, 1, 4, 3, 1};
        core::SavedWindowPlace place{"10", "20"};
        std::string language = "English";
        LoadDefaults(c.data, c.file, d, language, &place);
        ExpectFields(d, core::kBuiltInDefaults, c.name);
        EXPECT_EQ(place.Top, "") << c.name;
        EXPECT_EQ(language, "English") << c.name;
    }
    // Nothing is created or rewritten: the unreadable file keeps its bytes and no new entry
    // appears.
    EXPECT_EQ(ReadBytes(folder / "unreadable.ini"), "[HEAD]\r\nMSize=650\r\n");
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"folder.ini", "plain", "unreadable.ini"}));
}

// The window's saved place comes from the same reading of the file as the defaults.
TEST(Defaults, TheSavedPlaceComesWithTheDefaults)
{
    TemporaryFolder folder;
    const auto path = folder / "default.ini";
    core::DefaultFields d;
    std::string language;
    core::SavedWindowPlace place;
    // Top keeps its minus sign as text, and the place key "left" is matched in any case.
    WriteBytes(path, "[HEAD]\r\nMSize=650\r\nTop=-120\r\nleft=1234567890123456789012345678\r\n");
    LoadDefaults(folder.Path(), path, d, language, &place);
    EXPECT_EQ(d.DefaultMediaSize, 650);
    EXPECT_EQ(place.Top, "-120");
    EXPECT_EQ(place.Left, "123456789012345678901234"); // read with length 25, as "LEFT"

    // The one-line form holds no place, so this second load clears both fields set by the first.
    WriteBytes(path, "650,192\r\n");
    LoadDefaults(folder.Path(), path, d, language, &place);
    EXPECT_EQ(place.Top, "");
    EXPECT_EQ(place.Left, "");
}

TEST(Defaults, ReadingOnlyNeverCreates)
{
    TemporaryFolder folder;
    core::DefaultFields d;
    std::string language;
    // False reports that nothing was read; unlike LoadDefaults, no file is created.
    EXPECT_FALSE(ReadDefaults(folder / "default.ini", d, language));
    EXPECT_FALSE(std::filesystem::exists(folder / "default.ini"));
}

} // namespace
} // namespace corvane::settings
