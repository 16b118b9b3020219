// The window's --language: set after the defaults are read, before the captions, and kept in the
// defaults file as its only change.
#include "TemporaryFolder.h"
#include "form/HeadlessForm.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace corvane;
using corvane::testing::ReadBytes;
using corvane::testing::TemporaryFolder;
using corvane::testing::WriteBytes;

// Copies the shipped language file into the test folder so the captions can be read from its
// sections. Call it once per folder, because copy_file throws if the target already exists.
void CopyLanguageFile(const TemporaryFolder& folder)
{
    std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/language.ini", folder / "language.ini");
}

TEST(StartLanguage, FirstRunCreatesTheDefaultsThenStoresTheLanguage)
{
    TemporaryFolder folder;
    CopyLanguageFile(folder);
    form::HeadlessForm h;
    // No data folder exists yet, so StartUp reports a first run even though a language was given.
    EXPECT_TRUE(h.StartUp({folder.Path(), std::string("English"), nullptr})) << "still the first run";
    EXPECT_EQ(h.form.CurrentLanguage(), "English");
    EXPECT_EQ(h.view.Text("mnuMenu(0)"), "&Clear") << "the captions come from the English section";
    const std::string ini = ReadBytes(folder / "data" / "default.ini");
    EXPECT_NE(ini.find("Language=English\r\n"), std::string::npos) << ini;
    // Only the English value is written; the word Japanese appears nowhere in the created file.
    EXPECT_EQ(ini.find("Japanese"), std::string::npos) << ini;
    EXPECT_NE(ini.find("MSize=702\r\n"), std::string::npos) << "the created file is whole: " << ini;
}

TEST(StartLanguage, OnlyTheLanguageKeyChanges)
{
    TemporaryFolder folder;
    CopyLanguageFile(folder);
    std::filesystem::create_directory(folder / "data");
    // The file's keys are in a set order, with CRLF endings and a comment line. The expected bytes
    // below differ only in the Language value.
    const std::string before = "[HEAD]\r\nMSize=650\r\nLanguage=English\r\nTop=300\r\n; mine\r\n";
    WriteBytes(folder / "data" / "default.ini", before);

    form::HeadlessForm h;
    // The defaults file already exists, so this is not a first run and StartUp returns false.
    EXPECT_FALSE(h.StartUp({folder.Path(), std::string("Japanese"), nullptr}));
    EXPECT_EQ(h.form.CurrentLanguage(), "Japanese");
    EXPECT_EQ(h.view.Text("mnuMenu(0)"), "クリア(&C)");
    // MSize comes from the file (650), not from the created default (702).
    EXPECT_EQ(h.form.Defaults().DefaultMediaSize, 650);
    EXPECT_EQ(ReadBytes(folder / "data" / "default.ini"),
              "[HEAD]\r\nMSize=650\r\nLanguage=Japanese\r\nTop=300\r\n; mine\r\n");

    // Without the option nothing is written.
    form::HeadlessForm again;
    // With no option, the language comes from the file written above.
    again.StartUp({folder.Path(), std::nullopt, nullptr});
    EXPECT_EQ(again.form.CurrentLanguage(), "Japanese");
    EXPECT_EQ(ReadBytes(folder / "data" / "default.ini"),
              "[HEAD]\r\nMSize=650\r\nLanguage=Japanese\r\nTop=300\r\n; mine\r\n");
}

} // namespace
