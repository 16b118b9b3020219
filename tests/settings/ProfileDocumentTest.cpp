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

    // The start of a file longer than the cap reads, but is never saved over the whole.
    const fs::path huge = folder / "huge.ini";
    WriteBytes(huge, "[HEAD]\r\nMSize=650\r\n" + std::string(kTextFileCap, '\n'));
    auto cut = ProfileDocument::Load(huge);
    ASSERT_TRUE(cut.has_value());
    EXPECT_TRUE(cut->Cut());
    EXPECT_EQ(cut->Read("HEAD", "MSize", 10), "650");
    EXPECT_TRUE(cut->Write("HEAD", "Top", "1"));
    EXPECT_EQ(cut->SaveAtomically(huge), std::errc::file_too_large);
    EXPECT_EQ(fs::file_size(huge), 19 + kTextFileCap);
}

// A line asked for in code page 932 is stored so, and only when it reads back as it was given.
TEST(ProfileDocument, ALineCanBeStoredInCodePage932)
{
    ProfileDocument file = ProfileDocument::Parse("[HEAD]\r\nTITLE=old\r\n");
    EXPECT_TRUE(file.Write("HEAD", "TITLE", "日本語", TextEncoding::Cp932));
    EXPECT_TRUE(file.Write("HEAD", "Memo", "ｱｲｳ", TextEncoding::Cp932));
    const std::string stored = "[HEAD]\r\nTITLE=\x93\xFA\x96\x7B\x8C\xEA\r\nMemo=\xB1\xB2\xB3\r\n";
    EXPECT_EQ(file.Serialize(), stored);
    EXPECT_EQ(file.Read("HEAD", "TITLE", 7), "日本語");                                  // six bytes as stored
    EXPECT_FALSE(file.Write("HEAD", "TITLE", "a\xF0\x9F\x8E\xAC", TextEncoding::Cp932)); // not in the code page
    EXPECT_FALSE(file.Write("HEAD", "TITLE", "縺ゅ≠", TextEncoding::Cp932)); // its bytes would read as UTF-8
    EXPECT_EQ(file.Serialize(), stored);
}

// One pass for many keys gives what a lookup of each alone gives: the first section and key of a name, any
// letter case, each key's own length, keys asked twice, missing ones.
TEST(ProfileDocument, ManyKeysReadAsEachAlone)
{
    const ProfileDocument file = ProfileDocument::Parse(
        "Loose=0\r\n[HEAD]\r\nTitle=\x93\xFA\x96\x7B\x8C\xEA\r\nMSize=702\r\nmsize=1\r\n[data]\r\n0=a\r\n"
        "[HEAD]\r\nTop=9\r\n[DATA]\r\n1=b\r\n[Other]\r\nMSize=3\r\n");
    const ProfileKey keys[] = {
        {"HEAD", "Title", 200}, {"HEAD", "Title", 4}, {"head", "MSIZE", 10},  {"HEAD", "Top", 10},
        {"DATA", "0", 100},     {"DATA", "1", 100},   {"Other", "MSize", 10}, {"HEAD", "Loose", 10},
        {"None", "x", 10},      {"HEAD", "MSize", 1}, {"HEAD", "MSize", 2},
    };
    const std::vector<std::string> expected = {"日本語", "日", "702", "", "a", "", "3", "", "", "", "7"};
    EXPECT_EQ(file.Read(keys), expected);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(file.Read(keys[i].section, keys[i].key, keys[i].length), expected[i]) << i;
    }
}

} // namespace
} // namespace corvane::settings
