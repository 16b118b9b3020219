#include "settings/Defaults.h"

#include "TemporaryFolder.h"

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
    LoadDefaults(data, data / "default.ini", d, language);

    EXPECT_EQ(ReadBytes(data / "default.ini"), "[HEAD]\r\nMSize=702\r\nAudioBit=224\r\nFormat=0\r\nByte=0\r\nMPEG=0\r\n"
                                               "ToolTip=0\r\nUserConst=1\r\nLanguage=Japanese\r\n[Version]\r\n"
                                               "Ver=1.8.0\r\n");
    EXPECT_EQ(d.DefaultMediaSize, 702);
    EXPECT_EQ(d.DefaultAudioBitrate, 224);
    EXPECT_EQ(d.DefaultMode, 0);
    EXPECT_EQ(d.ToolTipsOff, 0);
    EXPECT_EQ(d.DefaultUserMuxRatio, 1.0);
    EXPECT_EQ(language, "Japanese");
}

TEST(Defaults, BothFormsAndTheirRules)
{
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
        {"empty file", "", 111, 112, 3, 1, 1.0, "Japanese"},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder;
        WriteBytes(folder / "default.ini", c.file);
        core::DefaultFields d;
        d.DefaultMediaSize = 111;
        d.DefaultAudioBitrate = 112;
        d.DefaultMode = 3;
        d.ToolTipsOff = 1;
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

TEST(Defaults, ReadingOnlyNeverCreates)
{
    TemporaryFolder folder;
    core::DefaultFields d;
    std::string language;
    EXPECT_FALSE(ReadDefaults(folder / "default.ini", d, language));
    EXPECT_FALSE(std::filesystem::exists(folder / "default.ini"));
}

} // namespace
} // namespace corvane::settings
