#include "settings/TextFile.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace corvane::settings {
using namespace corvane::testing;
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(TextFile, SplitsLinesAndDetectsTheEncoding)
{
    struct Case
    {
        std::string bytes;
        Lines lines;
        TextEncoding encoding;
    };
    const Case cases[] = {
        {"", {}, TextEncoding::Utf8},
        {"[A]\r\nk=v\r\n", {"[A]", "k=v"}, TextEncoding::Utf8},
        {"[A]\nk=v", {"[A]", "k=v"}, TextEncoding::Utf8}, // LF only, no end on the last line
        {"\n\r\n", {"", ""}, TextEncoding::Utf8},
        {"a\rb\r\r\n", {"a\rb\r"}, TextEncoding::Utf8}, // only the CR before LF is part of the line end
        {"\xEF\xBB\xBF[A]\r\n", {"[A]"}, TextEncoding::Utf8},
        {"\xEF\xBB\xBF", {}, TextEncoding::Utf8},
        {"[A]\r\nk=\x93\xFA\x96\x7B\r\n", {"[A]", "k=日本"}, TextEncoding::Cp932},
        // One byte that is no UTF-8 makes the whole file code page 932, lines that would pass as UTF-8 too.
        {"\xE3\x81\x82\xE3\x81\x82\n\x93\xFA", {"縺ゅ≠", "日"}, TextEncoding::Cp932},
    };
    for (const auto& c : cases) {
        const TextLines text = DecodeTextLines(c.bytes);
        EXPECT_EQ(text.lines, c.lines) << c.bytes;
        EXPECT_EQ(text.encoding, c.encoding) << c.bytes;
    }
}

TEST(TextFile, FixturesReadAsUtf8Lines)
{
    EXPECT_EQ(ReadTextLines(DataFile("profile_cp932.ini")).value_or(Lines{}).at(1), "Title=日本語テキスト");
    EXPECT_EQ(ReadTextLines(DataFile("profile_bom.ini")), (Lines{"[Japanese]", "Title=日本語テキスト"}));
    EXPECT_EQ(ReadTextLines(DataFile("profile_lf.ini")),
              (Lines{"[HEAD]", "TITLE=Demo", "MSize=702", "", "[DATA]", "0=0,2035,0,224,1800,0"}));
}

// The first line alone must come out as it does among all lines, however the file is stored.
TEST(TextFile, FirstLineReadsLikeTheWholeFile)
{
    const std::string manyKanji = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i) { // well past one read chunk, with characters across its borders
            text += "日";
        }
        return text;
    }();
    const std::string contents[] = {
        "",
        "\r\n[HEAD]\r\n",
        "[HEAD]",
        "\xEF\xBB\xBF[HEAD]\r\n",
        "タイトル\r\n" + manyKanji,
        "タイトル\r\n" + manyKanji + "\x93\xFA",            // code page 932 only at the very end
        "\xE3\x81\x82\xE3\x81\x82\r\n\x93\xFA\x96\x7B\r\n", // first line valid UTF-8, file is not
        "\x83\x5E\x83\x43\x83\x67\x83\x8B\r\n",             // code page 932 title
        std::string(3'000'000, 'x'),                        // one huge line
    };
    TemporaryFolder folder;
    int index = 0;
    for (const auto& bytes : contents) {
        const fs::path path = folder / ("file" + std::to_string(index++));
        WriteBytes(path, bytes);
        const auto lines = ReadTextLines(path);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(ReadFirstLine(path), lines->empty() ? std::string() : lines->front()) << bytes.substr(0, 40);
    }
    for (const char* fixture : {"profile_cp932.ini", "profile_bom.ini", "profile_lf.ini"}) {
        EXPECT_EQ(ReadFirstLine(DataFile(fixture)), ReadTextLines(DataFile(fixture)).value_or(Lines{""}).front());
    }
}

TEST(TextFile, WhatIsNoReadableFileGivesNothing)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "folder");
    WriteBytes(folder / "file", "x");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0); // nobody writes to it: a read would wait forever

    struct Case
    {
        fs::path path;
        std::errc error;
    };
    const Case cases[] = {
        {folder / "missing", std::errc::no_such_file_or_directory},
        {folder / "file" / "below", std::errc::not_a_directory},
        {folder / "folder", std::errc::is_a_directory},
        {folder / "pipe", std::errc::invalid_argument},
    };
    for (const auto& c : cases) {
        std::error_code error;
        EXPECT_FALSE(ReadFileBytes(c.path, error).has_value()) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_FALSE(ReadTextLines(c.path).has_value()) << c.path;
        EXPECT_FALSE(ReadFirstLine(c.path).has_value()) << c.path;
    }
}

TEST(TextFile, ReplaceWritesTheNewContentsAndKeepsPermissions)
{
    TemporaryFolder folder;
    const fs::path path = folder / "default.ini";
    const mode_t oldMask = ::umask(022);
    EXPECT_EQ(ReplaceFileAtomically(path, "first"), std::error_code());
    ::umask(oldMask);
    EXPECT_EQ(ReadBytes(path), "first");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));

    fs::permissions(path, fs::perms(0640));
    EXPECT_EQ(ReplaceFileAtomically(path, "second"), std::error_code());
    EXPECT_EQ(ReadBytes(path), "second");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));

    // Through a symbolic link the file it points to is replaced, and the link stays.
    fs::create_symlink("default.ini", folder / "link.ini");
    EXPECT_EQ(ReplaceFileAtomically(folder / "link.ini", "third"), std::error_code());
    EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
    EXPECT_EQ(ReadBytes(path), "third");
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"default.ini", "link.ini"}));
}

TEST(TextFile, FailedReplaceLeavesEverythingAsItWas)
{
    TemporaryFolder folder;
    WriteBytes(folder / "plain", "old contents");
    fs::create_directories(folder / "busy" / "inside");
    const auto entries = folder.Entries();

    const fs::path targets[] = {
        folder / "plain" / "default.ini", // a file where the folder should be
        folder / "missing" / "default.ini",
        folder / "busy", // a folder that is not empty where the file should be
    };
    for (const auto& target : targets) {
        EXPECT_NE(ReplaceFileAtomically(target, "new contents"), std::error_code()) << target;
    }
    EXPECT_EQ(ReadBytes(folder / "plain"), "old contents");
    EXPECT_TRUE(fs::is_directory(folder / "busy" / "inside"));
    EXPECT_EQ(folder.Entries(), entries);
    EXPECT_TRUE(fs::is_empty(folder / "busy" / "inside"));
}

// Sets a limit on the size of files this process writes, as a full disk would; a write past it fails with
// EFBIG once SIGXFSZ no longer ends the process. Both are put back at the end of the test.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Active() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

TEST(TextFile, ReplaceThatRunsOutOfRoomHalfWayKeepsTheOldFile)
{
    TemporaryFolder folder;
    const fs::path path = folder / "work0.dat";
    const std::string old = "[HEAD]\r\nTITLE=old\r\n";
    WriteBytes(path, old);

    std::error_code error;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active());
        error = ReplaceFileAtomically(path, std::string(100'000, 'n'));
    }
    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"work0.dat"}));
}

TEST(TextFile, ReplaceInAReadOnlyFolderFails)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    TemporaryFolder folder;
    const fs::path path = folder / "default.ini";
    WriteBytes(path, "old");
    fs::permissions(folder.Path(), fs::perms(0555));
    EXPECT_EQ(ReplaceFileAtomically(path, "new"), std::errc::permission_denied);
    fs::permissions(folder.Path(), fs::perms(0755));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"default.ini"}));
}

} // namespace
} // namespace corvane::settings
