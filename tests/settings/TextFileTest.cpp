#include "settings/TextFile.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace corvane::settings {
using namespace corvane::testing;
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(TextFile, SplitsLinesAndDecodesEachInItsOwnEncoding)
{
    struct Case
    {
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"[A]\r\nk=v\r\n", {"[A]", "k=v"}},
        {"[A]\nk=v", {"[A]", "k=v"}}, // LF only, no end on the last line
        {"\n\r\n", {"", ""}},
        // A lone CR ends a line too, as old Mac editors wrote them.
        {"[A]\rk=v\r", {"[A]", "k=v"}},
        {"a\rb\r\r\n", {"a", "b", ""}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb\r\n", {"a", "", "b"}},
        {"\xEF\xBB\xBF[A]\r\n", {"[A]"}},
        {"\xEF\xBB\xBF", {}},
        {"[A]\r\nk=\x93\xFA\x96\x7B\r\n", {"[A]", "k=日本"}},
        // One line that is no UTF-8 is code page 932; the UTF-8 lines around it stay UTF-8.
        {"\xE3\x81\x82\xE3\x81\x82\n\x93\xFA\n\xE6\x97\xA5", {"ああ", "日", "日"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeTextLines(c.bytes), c.lines) << c.bytes;
        EXPECT_EQ(FirstLine(c.bytes), c.lines.empty() ? std::string() : c.lines.front()) << c.bytes;
    }
    EXPECT_EQ(LineEncoding("\x93\xFA"), TextEncoding::Cp932);
    EXPECT_EQ(LineEncoding("日本"), TextEncoding::Utf8);

    const auto lines = [](const char* fixture) {
        std::error_code error;
        return DecodeTextLines(ReadFileBytes(DataFile(fixture), error).value_or(FileBytes{}).bytes);
    };
    EXPECT_EQ(lines("profile_cp932.ini").at(1), "Title=日本語テキスト");
    EXPECT_EQ(lines("profile_bom.ini"), (Lines{"[Japanese]", "Title=日本語テキスト"}));
    EXPECT_EQ(lines("profile_lf.ini"),
              (Lines{"[HEAD]", "TITLE=Demo", "MSize=702", "", "[DATA]", "0=0,2035,0,224,1800,0"}));
}

TEST(TextFile, WhatIsNoReadableFileGivesNothing)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "folder");
    WriteBytes(folder / "file", "x");
    WriteBytes(folder / "failing", "x");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0); // nobody writes to it: a read would wait forever
    const InjectedReadFailure failure(folder / "failing");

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
        {folder / "failing", std::errc::io_error},
    };
    for (const auto& c : cases) {
        std::error_code error;
        EXPECT_FALSE(ReadFileBytes(c.path, error).has_value()) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

// Past the limit only whole lines are read, so that no value is read cut in two.
TEST(TextFile, ReadStopsAtTheLimitAfterTheLastWholeLine)
{
    TemporaryFolder folder;
    struct Case
    {
        std::string bytes;
        std::size_t limit;
        std::string read;
        bool cut;
    };
    const Case cases[] = {
        {"a=1\r\nb=2\r\n", 10, "a=1\r\nb=2\r\n", false}, // exactly the limit
        {"a=1\r\nb=2\r\nc", 10, "a=1\r\nb=2\r\n", true},
        {"0123456789abc\r\n", 10, "", true},            // not one whole line within the limit
        {"a=1\rb=2\rc=3\r", 10, "a=1\rb=2\r", true},    // lines ended by a lone CR
        {"a=1\r\nb=22\r\n", 10, "a=1\r\nb=22\r", true}, // the limit between CR and LF: the CR ends the line
        {"short", 10, "short", false},
    };
    int index = 0;
    for (const auto& c : cases) {
        const fs::path path = folder / ("file" + std::to_string(index++));
        WriteBytes(path, c.bytes);
        std::error_code error;
        const auto file = ReadFileBytes(path, error, c.limit);
        ASSERT_TRUE(file.has_value()) << c.bytes;
        EXPECT_EQ(file->bytes, c.read) << c.bytes;
        EXPECT_EQ(file->cut, c.cut) << c.bytes;
    }

    // The program's own cap.
    const fs::path large = folder / "large";
    const std::string line = std::string(1023, 'x') + "\n";
    {
        std::ofstream out(large, std::ios::binary);
        for (std::size_t written = 0; written <= kTextFileCap; written += line.size()) {
            out << line;
        }
    }
    std::error_code error;
    const auto file = ReadFileBytes(large, error);
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->cut);
    EXPECT_EQ(file->bytes.size(), kTextFileCap);
    EXPECT_TRUE(file->bytes.ends_with(line));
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

    // A symbolic link is replaced by the new file; the file it points to stays as it was, and one it points
    // to that does not exist is not created.
    fs::create_symlink("default.ini", folder / "link.ini");
    fs::create_symlink("nowhere.ini", folder / "dangling.ini");
    EXPECT_EQ(ReplaceFileAtomically(folder / "link.ini", "third"), std::error_code());
    EXPECT_EQ(ReplaceFileAtomically(folder / "dangling.ini", "fourth"), std::error_code());
    EXPECT_FALSE(fs::is_symlink(folder / "link.ini"));
    EXPECT_FALSE(fs::is_symlink(folder / "dangling.ini"));
    EXPECT_EQ(ReadBytes(folder / "link.ini"), "third");
    EXPECT_EQ(ReadBytes(folder / "dangling.ini"), "fourth");
    EXPECT_EQ(ReadBytes(path), "second");
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"default.ini", "link.ini", "dangling.ini"}));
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

// What a crash or a kill leaves of a save is removed at the next start, and only that: files of another
// pattern, young ones, links and one that a running save holds stay.
TEST(TextFile, StrayTemporaryFilesAreRemoved)
{
    TemporaryFolder folder;
    const auto old = [&](const std::string& name) {
        const fs::path path = folder / name;
        WriteBytes(path, "[HEAD]\r\n");
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
        return path;
    };
    const fs::path stray = old(".work3.dat.tmp0123456789abcdef");
    const fs::path strayDefaults = old(".default.ini.tmpfedcba9876543210");
    const std::vector<fs::path> kept = {
        old("work3.dat"),
        old(".work3.dat.tmp0123"),             // not the pattern: too few digits
        old(".work3.dat.tmp0123456789ABCDEF"), // not the pattern: upper case
        old("x.tmp0123456789abcdef"),          // not the pattern: no leading dot
    };
    const fs::path young = folder / ".work4.dat.tmp0123456789abcdef";
    WriteBytes(young, "[HEAD]\r\n");
    const fs::path target = old("target");
    const fs::path link = folder / ".work5.dat.tmp0123456789abcdef";
    fs::create_symlink(target, link);
    const fs::path held = old(".work6.dat.tmp0123456789abcdef");
    const int holder = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    EXPECT_EQ(RemoveStrayTemporaryFiles(folder.Path()), 2);
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_FALSE(fs::exists(strayDefaults));
    for (const auto& path : kept) {
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    EXPECT_TRUE(fs::exists(young));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(fs::exists(held));
    ::close(holder);
    EXPECT_EQ(RemoveStrayTemporaryFiles(folder.Path()), 1) << "the lock is gone with its holder";
    EXPECT_EQ(RemoveStrayTemporaryFiles(folder / "missing"), 0);
}

} // namespace
} // namespace corvane::settings
