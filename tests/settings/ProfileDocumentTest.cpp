#include "settings/ProfileDocument.h"

#include "TemporaryFolder.h"
#include "settings/ProfileStore.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::settings {
using namespace corvane::testing;
namespace {

namespace fs = std::filesystem;

// Building a whole file in memory and saving it once must give the bytes that single writes give.
TEST(ProfileDocument, OneSaveGivesTheBytesOfSingleWrites)
{
    const char* const writes[][3] = {
        {"HEAD", "Title", "日本語"}, {"head", "MSize", "702"},  {"DATA", "0", "0,2035,0,224,1800,0"},
        {"Japanese", "TITLE", "x"},  {"HEAD", "msize", " 650"}, {"HEAD", "Number", "1"},
        {"New", "Empty", ""},
    };
    TemporaryFolder folder;
    for (const char* start : {"", "profile_cp932.ini", "profile_lf.ini", "profile_bom.ini", "profile_no_section.ini"}) {
        const fs::path single = folder / "single.ini";
        const fs::path whole = folder / "whole.ini";
        fs::remove(single);
        fs::remove(whole);
        if (*start != '\0') {
            fs::copy_file(DataFile(start), single);
            fs::copy_file(DataFile(start), whole);
        }
        for (const auto& write : writes) {
            ASSERT_TRUE(WriteIni(write[0], write[1], write[2], single)) << start << " " << write[1];
        }

        auto document = ProfileDocument::Load(whole);
        ASSERT_TRUE(document.has_value()) << start;
        for (const auto& write : writes) {
            ASSERT_TRUE(document->Write(write[0], write[1], write[2])) << start << " " << write[1];
        }
        EXPECT_EQ(document->Read("HEAD", "MSize", 10), "650");
        EXPECT_EQ(document->SaveAtomically(whole), std::error_code()) << start;
        EXPECT_EQ(ReadBytes(whole), ReadBytes(single)) << start;
        EXPECT_EQ(document->Serialize(), ReadBytes(single)) << start;
    }
}

TEST(ProfileDocument, LoadRefusesWhatItCouldNotWriteBackWhole)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "folder.ini");
    EXPECT_FALSE(ProfileDocument::Load(folder / "folder.ini").has_value());
    const auto missing = ProfileDocument::Load(folder / "missing.ini");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->Serialize(), "");
}

} // namespace
} // namespace corvane::settings
