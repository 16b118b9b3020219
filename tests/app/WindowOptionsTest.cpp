// What the window says after a --language start, read back from the defaults file.
#include "app/WindowOptions.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace corvane::testing {
namespace {

// LanguageNotKeptMessage is empty when Language under [HEAD] matches the language asked for. A
// different value, a key in another section or a missing file yields a message that names the
// file, written in the asked language, as the Japanese text for the missing file shows.
TEST(LanguageNotKept, ReadsTheStoredLanguageBack)
{
    TemporaryFolder folder;
    const auto ini = folder / "default.ini";
    struct Case
    {
        const char* file; // nullptr: no file
        std::string language;
        const char* said; // nullptr: nothing to say
    };
    const Case cases[] = {
        {"[HEAD]\r\nMSize=702\r\nLanguage=English\r\n", "English", nullptr},
        {"[HEAD]\r\nLanguage=Japanese\r\n", "Japanese", nullptr},
        {"[HEAD]\r\nLanguage=Japanese\r\n", "English", "could not be stored"},
        {"[OTHER]\r\nLanguage=English\r\n", "English", "could not be stored"},
        {nullptr, "Japanese", "保存できませんでした"},
    };
    for (const auto& c : cases) {
        // Each case starts with no file, so a file left by the case before never carries over, and
        // the nullptr case really has none.
        std::filesystem::remove(ini);
        if (c.file != nullptr) {
            WriteBytes(ini, c.file);
        }
        const std::string message = app::LanguageNotKeptMessage(c.language, ini);
        if (c.said == nullptr) {
            EXPECT_EQ(message, "") << c.file;
        } else {
            EXPECT_NE(message.find(c.said), std::string::npos) << message;
            EXPECT_NE(message.find(ini.string()), std::string::npos) << "names the file: " << message;
        }
    }
}

} // namespace
} // namespace corvane::testing
