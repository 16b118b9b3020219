/*
 * Tests ReadIni and WriteIni against files on disk. The files are built in a TemporaryFolder or
 * taken from fixtures through DataFile. Reads cut a value to length - 1 bytes in the encoding its
 * own line is stored in, which is UTF-8 or code page 932. Section and key names match without
 * regard to case or surrounding blanks, and anything absent reads as empty. Writes replace or add
 * only their own line and keep every other byte. They also refuse input that would not read back,
 * report false on failures, and leave unreadable files, random bytes and files past kTextFileCap
 * as they were.
 */
#include "settings/ProfileStore.h"

#include "TemporaryFolder.h"
#include "settings/TextEncoding.h"
#include "settings/TextFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace corvane::settings {
using namespace corvane::testing;
namespace {

namespace fs = std::filesystem;

TEST(ProfileStore, TrimAtNulKeepsTheTextBeforeTheFirstZero)
{
    EXPECT_EQ(TrimAtNul("650"), "650");
    // The length is given explicitly because the literal's zeros would otherwise end the string at
    // "650".
    EXPECT_EQ(TrimAtNul(std::string("650\0\0\0", 6)), "650");
    EXPECT_EQ(TrimAtNul(std::string("\0abc", 4)), "");
    EXPECT_EQ(TrimAtNul(""), "");
}

TEST(ProfileStore, ReadCutsToLengthMinusOneBytesOfTheStoredForm)
{
    TemporaryFolder folder;
    const fs::path utf8 = folder / "utf8.ini";
    // The zero byte is added as its own std::string, because inside a literal it would end the
    // text at "ab".
    WriteBytes(utf8, "[HEAD]\r\nTen=1234567890\r\nNine=123456789\r\nJp=日本語テキスト\r\nZero=ab" +
                         std::string(1, '\0') + "cd\r\n");
    const fs::path cp932 = DataFile("profile_cp932.ini");
    // A UTF-8 file with one line of code page 932: each line counts the bytes of its own encoding.
    const fs::path mixed = folder / "mixed.ini";
    WriteBytes(mixed, "[HEAD]\r\nJp=日本語テキスト\r\nSj=\x93\xFA\x96\x7B\x8C\xEA\r\nAfter=日本\r\n");

    struct Case
    {
        fs::path path;
        const char* section;
        const char* key;
        std::int32_t length;
        const char* value;
    };
    // Length counts one byte more than it keeps, so 10 keeps 9 bytes, and 1, 0 or a negative
    // length keep none. In code page 932, Title with length 10 has 9 bytes to fill. Two-byte
    // characters fit four times (8 bytes), so length 9 gives the same four. In the mixed file, Sj
    // with length 6 has 5 bytes, which is room for two of its two-byte characters.
    const Case cases[] = {
        {utf8, "HEAD", "Ten", 10, "123456789"},
        {utf8, "HEAD", "Nine", 10, "123456789"},
        {utf8, "HEAD", "Ten", 11, "1234567890"},
        {utf8, "HEAD", "Ten", 2, "1"},
        {utf8, "HEAD", "Ten", 1, ""},
        {utf8, "HEAD", "Ten", 0, ""},
        {utf8, "HEAD", "Ten", -5, ""},
        {utf8, "HEAD", "Jp", 10, "日本語"},           // 9 bytes of UTF-8
        {utf8, "HEAD", "Jp", 9, "日本"},              // the third character would need bytes 7 to 9
        {utf8, "HEAD", "Zero", 20, "ab"},             // a zero character ends the text
        {cp932, "Japanese", "Title", 10, "日本語テ"}, // two bytes a character in code page 932
        {cp932, "Japanese", "Title", 9, "日本語テ"},
        {cp932, "Japanese", "Title", 200, "日本語テキスト"},
        {cp932, "Japanese", "Kana", 4, "ｱｲｳ"}, // half-width katakana take one byte
        {cp932, "Japanese", "Mixed", 3, "A"},  // no half character
        {cp932, "Japanese", "Mixed", 4, "A日"},
        {mixed, "HEAD", "Jp", 10, "日本語"},
        {mixed, "HEAD", "Sj", 7, "日本語"},
        {mixed, "HEAD", "Sj", 6, "日本"},
        {mixed, "HEAD", "After", 200, "日本"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadIni(c.section, c.key, c.length, c.path), c.value)
            << c.path.filename() << " " << c.key << " length " << c.length;
    }
}

TEST(ProfileStore, ReadFindsFixtureTextsInEveryEncodingAndLineEnd)
{
    struct Case
    {
        const char* file;
        const char* section;
        const char* key;
        const char* value;
    };
    // A length of 100 is enough for every fixture value, so these cases test only the finding and
    // decoding of text, not any cutting.
    const Case cases[] = {
        {"profile_cp932.ini", "Japanese", "Show", "表示"},
        {"profile_cp932.ini", "ゾーン", "Key", "ソ"}, // "]" and "\" as second bytes of characters
        {"profile_cp932.ini", "English", "Title", "Plain text"},
        {"profile_bom.ini", "Japanese", "Title", "日本語テキスト"}, // the mark does not hide the first section
        {"profile_lf.ini", "HEAD", "TITLE", "Demo"},
        {"profile_lf.ini", "DATA", "0", "0,2035,0,224,1800,0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadIni(c.section, c.key, 100, DataFile(c.file)), c.value) << c.file << " " << c.key;
    }
}

TEST(ProfileStore, NamesMatchWithoutCaseAndBlanks)
{
    TemporaryFolder folder;
    const fs::path path = folder / "default.ini";
    // The file puts blanks and tabs around names, values and a section name. The value "x y" shows
    // that only the outer blanks are removed and the inner space stays.
    WriteBytes(path, "[HEAD]\r\n  Left = 120 \r\nAudioBit=224\r\n[ data ]\r\n0\t=\tx y\t\r\n");
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"HEAD", "LEFT", "120"},     {"head", "left", "120"}, {" Head ", " Left", "120"},
        {"HEAD", "audiobit", "224"}, {"DATA", "0", "x y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadIni(c.section, c.key, 25, path), c.value) << c.section << " " << c.key;
    }
}

TEST(ProfileStore, WhatIsNotThereReadsAsEmpty)
{
    TemporaryFolder folder;
    const fs::path path = folder / "default.ini";
    // Each line is one absent case: a key before any section, an empty value, a line with no "=",
    // and a line starting with ";", which is not read as a key.
    WriteBytes(path, "Loose=1\r\n[HEAD]\r\nEmpty=\r\nNoEquals\r\n;Comment=1\r\n[DATA]\r\nOther=1\r\n");
    fs::create_directory(folder / "folder.ini");
    struct Case
    {
        fs::path path;
        const char* section;
        const char* key;
    };
    // A directory at the path and a missing file both read as empty, like an absent key.
    const Case cases[] = {
        {folder / "missing.ini", "HEAD", "Empty"},
        {folder / "folder.ini", "HEAD", "Empty"},
        {DataFile("profile_no_section.ini"), "HEAD", "MSize"}, // the old one-line defaults form
        {DataFile("profile_no_section.ini"), "", "650,224,0,0,0,0"},
        {path, "NOSUCH", "Empty"},
        {path, "HEAD", "NoSuch"},
        {path, "HEAD", "Empty"},
        {path, "HEAD", "NoEquals"},
        {path, "HEAD", ";Comment"},
        {path, "HEAD", "Other"}, // in another section
        {path, "HEAD", "Loose"}, // before the first section
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadIni(c.section, c.key, 100, c.path), "") << c.path.filename() << " " << c.key;
    }
}

// The sequence in which work files are written: the head keys, the tracks, then the count, which must
// land at the end of section HEAD.
TEST(ProfileStore, WritePlacesNewSectionsAtTheEndAndNewKeysAtTheEndOfTheirSection)
{
    TemporaryFolder folder;
    const fs::path path = folder / "work0.dat";
    const char* const writes[][3] = {
        {"HEAD", "TITLE", "Demo"},
        {"HEAD", "MSize", "702"},
        {"HEAD", "AllAudioBit", "224"},
        {"HEAD", "Format", "0"},
        {"HEAD", "Byte", "0"},
        {"HEAD", "Frame", "0"},
        {"HEAD", "MPEG", "0"},
        {"HEAD", "UserConst", "1"},
        {"DATA", "0", "0,2035,0,224,1800,0"},
        {"DATA", "1", "1,1150,0,224,1800,0"},
        {"HEAD", "Number", "2"},
    };
    for (const auto& write : writes) {
        EXPECT_TRUE(WriteIni(write[0], write[1], write[2], path)) << write[1];
    }
    // Number is written after DATA exists, yet it lands at the end of HEAD, not at the end of the
    // file. The first write creates both the file and its section.
    EXPECT_EQ(ReadBytes(path), "[HEAD]\r\nTITLE=Demo\r\nMSize=702\r\nAllAudioBit=224\r\nFormat=0\r\nByte=0\r\n"
                               "Frame=0\r\nMPEG=0\r\nUserConst=1\r\nNumber=2\r\n[DATA]\r\n0=0,2035,0,224,1800,0\r\n"
                               "1=1,1150,0,224,1800,0\r\n");
    // Only the target file remains, so a write leaves no other file in the folder.
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"work0.dat"}));
}

TEST(ProfileStore, WriteReplacesAValueInPlaceAndKeepsEverythingElse)
{
    TemporaryFolder folder;
    const fs::path path = folder / "default.ini";
    WriteBytes(path, "; made by hand\r\n[HEAD]\r\nLeft = 1\r\nTop=2\r\n\r\n[Version]\r\nVer=1.8.0\r\n");
    EXPECT_TRUE(WriteIni("head", "LEFT", "5", path));
    EXPECT_TRUE(WriteIni("HEAD", "LEFT", "6", path));
    EXPECT_TRUE(WriteIni("Head", "Width", "9", path)); // before the blank line that ends the section
    EXPECT_TRUE(WriteIni("version", "New", "", path));
    // The text before "=", including "Left " with its blank, is kept, and only the text after "="
    // is replaced. The hand-written ";" line stays as it was.
    EXPECT_EQ(ReadBytes(path),
              "; made by hand\r\n[HEAD]\r\nLeft =6\r\nTop=2\r\nWidth=9\r\n\r\n[Version]\r\nVer=1.8.0\r\nNew=\r\n");
}

// A write changes the bytes of its own line, or adds lines, and leaves every other byte as it was: other
// encodings, line ends, a byte-order mark, bytes that are no text at all.
TEST(ProfileStore, WriteKeepsEveryOtherLineByteForByte)
{
    const std::string cp932 = ReadBytes(DataFile("profile_cp932.ini"));
    // Each expected result is built from its own input by replacing the first match, so any byte
    // outside the changed part must match exactly.
    const auto replaced = [](std::string text, std::string_view from, std::string_view to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // A fixed seed makes the noise the same on every run. The final '\n' means the file already
    // ends a line, so the new section follows with no line end added in between.
    std::mt19937 random(2024);
    std::string noise(64 * 1024, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random() & 0xFF);
    }
    noise += '\n';
    const std::string mixed =
        "[HEAD]\r\nTITLE=日本語のタイトル\r\nNote=\x93\xFA\x96\x7B\r\nMSize=702\r\n[DATA]\r\n0=1\r\n";

    struct Case
    {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // Replaced lines keep their own line end. Added lines end in CRLF, except in a CR-only file,
    // where they end in CR. A last line with no end gets CRLF before the added line, and a lone CR
    // at the end is completed to CRLF. A key added to a section goes before the blank lines that
    // end it.
    const Case cases[] = {
        {"code page 932 file", cp932, "ゾーン", "Key", "ソ新", replaced(cp932, "Key=\x83\x5C\r\n", "Key=ソ新\r\n")},
        {"code page 932 key name", "[S]\r\n\x83\x4C\x81\x5B = old\r\nNext=\x83\x5C\r\n", "s", "キー", "新",
         "[S]\r\nキー =新\r\nNext=\x83\x5C\r\n"},
        {"UTF-8 and code page 932 lines", mixed, "HEAD", "MSize", "650", replaced(mixed, "MSize=702", "MSize=650")},
        {"a key added to a mixed file", mixed, "HEAD", "Top", "12", replaced(mixed, "[DATA]", "Top=12\r\n[DATA]")},
        {"LF only, no line end at the end", "[HEAD]\nTop=1\nLeft=2", "HEAD", "Left", "5", "[HEAD]\nTop=1\nLeft=5"},
        {"a key added before the blank lines", "[HEAD]\nTop=1\n\n[V]\nVer=1\n", "HEAD", "Left", "5",
         "[HEAD]\nTop=1\nLeft=5\r\n\n[V]\nVer=1\n"},
        {"a key added after a last line without its end", "[HEAD]\nTop=1", "HEAD", "Left", "5",
         "[HEAD]\nTop=1\r\nLeft=5\r\n"},
        {"a section added after a lone CR", "[A]\r\nk=v\r", "HEAD", "Top", "1", "[A]\r\nk=v\r\n[HEAD]\r\nTop=1\r\n"},
        {"CR only: a value replaced", "[HEAD]\rTop=1\rLeft=2\r", "HEAD", "Left", "5", "[HEAD]\rTop=1\rLeft=5\r"},
        {"CR only: a key added", "[HEAD]\rTop=1\r[V]\r", "HEAD", "Left", "5", "[HEAD]\rTop=1\rLeft=5\r[V]\r"},
        {"CR only: a section added", "[A]\rk=v", "HEAD", "Top", "1", "[A]\rk=v\r[HEAD]\rTop=1\r"},
        {"a byte-order mark", "\xEF\xBB\xBF[HEAD]\r\nTop=1\r\n", "HEAD", "Top", "2", "\xEF\xBB\xBF[HEAD]\r\nTop=2\r\n"},
        {"random bytes", noise, "HEAD", "Top", "1", noise + "[HEAD]\r\nTop=1\r\n"},
    };
    TemporaryFolder folder;
    const fs::path path = folder / "default.ini";
    for (const auto& c : cases) {
        WriteBytes(path, c.before);
        ASSERT_TRUE(WriteIni(c.section, c.key, c.value, path)) << c.name;
        EXPECT_EQ(ReadBytes(path), c.after) << c.name;
        // Every written value reads back whole with a length of 100.
        EXPECT_EQ(ReadIni(c.section, c.key, 100, path), c.value) << c.name;
    }
    // What other lines hold still reads as it did.
    WriteBytes(path, mixed);
    // Writing a UTF-8 line next to a code page 932 line must not change how the other line reads,
    // and the next two writes check this in both directions.
    ASSERT_TRUE(WriteIni("HEAD", "TITLE", "新しい題", path));
    EXPECT_EQ(ReadIni("HEAD", "Note", 100, path), "日本");
    ASSERT_TRUE(WriteIni("HEAD", "Note", "x", path));
    EXPECT_EQ(ReadIni("HEAD", "TITLE", 100, path), "新しい題");
}

TEST(ProfileStore, WriteRefusesWhatWouldNotReadBack)
{
    TemporaryFolder folder;
    const fs::path path = folder / "work0.dat";
    const std::string old = "[HEAD]\r\nTITLE=Demo\r\n";
    WriteBytes(path, old);
    struct Case
    {
        std::string section;
        std::string key;
        std::string value;
    };
    // Refused are line breaks in any part, "]" in a section name, "=" in a key, keys starting with
    // "[" or ";", and values that are not UTF-8.
    const Case cases[] = {
        {"HEAD", "TITLE", "two\r\nlines"},
        {"HEAD", "TITLE", "cut\n[DATA]"},
        {"HE]AD", "TITLE", "x"},
        {"HEAD", "TI=TLE", "x"},
        {"HEAD", "[TITLE", "x"},
        {"HEAD", ";TITLE", "x"},
        {"HEAD", "TITLE", "\x93\xFA\x96\x7B"}, // not UTF-8: the file would then read as code page 932
        {"HEAD\n", "TITLE", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(WriteIni(c.section, c.key, c.value, path)) << c.section << " " << c.key << " " << c.value;
    }
    // After all the refused writes, the file is byte for byte as it was.
    EXPECT_EQ(ReadBytes(path), old);
}

TEST(ProfileStore, FailedWriteReportsFalseAndKeepsWhatIsThere)
{
    TemporaryFolder folder;
    fs::create_directories(folder / "folder.ini" / "inside");
    WriteBytes(folder / "plain", "old");
    const auto entries = folder.Entries();
    // The three paths fail in different ways: a missing parent folder, a directory at the path,
    // and a plain file used as the parent folder.
    for (const fs::path& path :
         {folder / "missing" / "default.ini", folder / "folder.ini", folder / "plain" / "x.ini"}) {
        EXPECT_FALSE(WriteIni("HEAD", "MSize", "650", path)) << path;
    }
    // The same entries mean that no failed write created or removed anything.
    EXPECT_EQ(folder.Entries(), entries);
    EXPECT_TRUE(fs::is_directory(folder / "folder.ini" / "inside"));
    EXPECT_EQ(ReadBytes(folder / "plain"), "old");
}

TEST(ProfileStore, WriteToAFileThatCannotBeReadFails)
{
    TemporaryFolder folder;
    const fs::path path = folder / "default.ini";
    WriteBytes(path, "[HEAD]\r\nMSize=650\r\n");
    {
        // Only inside this scope do the read and the write fail. Afterwards the file still holds
        // its bytes, so the refused write did not replace it with a fresh file.
        const InjectedReadFailure failure(path);
        EXPECT_EQ(ReadIni("HEAD", "MSize", 10, path), "");
        EXPECT_FALSE(WriteIni("HEAD", "Top", "1", path)); // a fresh file would lose what it holds
    }
    EXPECT_EQ(ReadBytes(path), "[HEAD]\r\nMSize=650\r\n");
}

TEST(ProfileStore, GarbageNeitherCrashesNorBlocksWrites)
{
    TemporaryFolder folder;
    const fs::path garbage = folder / "garbage.ini";
    std::mt19937 random(12345);
    std::string bytes(1'000'000, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    WriteBytes(garbage, bytes);
    // The result is ignored; only that the read returns matters.
    ReadIni("HEAD", "MSize", 10, garbage);
    ASSERT_TRUE(WriteIni("HEAD", "MSize", "650", garbage));
    EXPECT_EQ(ReadIni("HEAD", "MSize", 10, garbage), "650");
    const std::string written = ReadBytes(garbage);
    // The random bytes stay as the file's start, and the new section is appended after them.
    EXPECT_EQ(written.substr(0, bytes.size()), bytes);
    // At most a CRLF plus the new section is added: 2 + 8 + 11 = 21 bytes.
    EXPECT_LE(written.size(), bytes.size() + std::string_view("\r\n[HEAD]\r\nMSize=650\r\n").size());
}

// Of a file longer than the cap, the lines within it are read, and the file is never written back.
TEST(ProfileStore, FilesPastTheCapReadTheirStartAndAreNotRewritten)
{
    TemporaryFolder folder;
    const fs::path huge = folder / "default.ini";
    std::string bytes = "[HEAD]\r\nMSize=650\r\n[PADDING]\r\n";
    const std::string line = "key=" + std::string(90, 'x') + "\r\n";
    // Each padding line is 96 bytes ("key=", 90 x's, CRLF), and lines are added until the size is
    // past kTextFileCap. This places HEAD2 wholly beyond the cap.
    while (bytes.size() <= kTextFileCap) {
        bytes += line;
    }
    bytes += "[HEAD2]\r\nTop=1\r\n";
    WriteBytes(huge, bytes);
    EXPECT_EQ(ReadIni("HEAD", "MSize", 10, huge), "650");
    EXPECT_EQ(ReadIni("HEAD2", "Top", 10, huge), "") << "past the cap";
    // A file past the cap is not written back, so the refused write leaves every byte in place.
    EXPECT_FALSE(WriteIni("HEAD", "Left", "1", huge));
    EXPECT_EQ(ReadBytes(huge), bytes);

    // One line longer than the cap: nothing of it is read.
    WriteBytes(huge, "[HEAD]\r\nTitle=" + std::string(kTextFileCap, 'x'));
    // With one line longer than the cap, not even its start is read, and writing to that file is
    // refused too.
    EXPECT_EQ(ReadIni("HEAD", "Title", 10, huge), "");
    EXPECT_FALSE(WriteIni("HEAD", "Left", "1", huge));
}

} // namespace
} // namespace corvane::settings
