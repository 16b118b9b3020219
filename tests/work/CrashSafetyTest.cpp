// Saving can be killed at any moment: every file is then the complete old one or the complete new one.
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace corvane::testing;

// Runs the save loop program; with `child`, returns at once, its process id there, and its output in
// `output` when given.
int RunSaveLoop(const std::filesystem::path& folder, const std::vector<std::string>& arguments, pid_t* child = nullptr,
                int output = -1)
{
    std::vector<std::string> argv{SAVE_LOOP, folder.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (output >= 0) {
            ::dup2(output, 1);
        }
        std::vector<char*> raw;
        for (auto& a : argv) {
            raw.push_back(a.data());
        }
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    if (child != nullptr) {
        *child = pid;
        return 0;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the endless loop and returns once it has begun to save, as it says on its output (at most
// ten seconds later).
pid_t StartSavingLoop(const std::filesystem::path& folder)
{
    int ends[2];
    if (::pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe";
        return -1;
    }
    pid_t pid = -1;
    RunSaveLoop(folder, {"loop"}, &pid, ends[1]);
    ::close(ends[1]);
    pollfd said{ends[0], POLLIN, 0};
    char line[16];
    EXPECT_TRUE(::poll(&said, 1, 10000) == 1 && ::read(ends[0], line, sizeof line) > 0) << "the loop never began";
    ::close(ends[0]);
    return pid;
}

TEST(CrashSafety, KilledSavesLeaveTheOldFileOrTheNewOne)
{
    // The two versions of each file, written by whole runs.
    TemporaryFolder reference;
    std::map<std::string, std::set<std::string>> versions;
    for (const char* plan : {"A", "B"}) {
        ASSERT_EQ(RunSaveLoop(reference.Path(), {"once", plan}), 0);
        for (const char* file : {"work0.dat", "worksave.dat", "default.ini"}) {
            versions[file].insert(ReadBytes(reference / "data" / file));
        }
    }
    for (auto& [file, both] : versions) {
        ASSERT_EQ(both.size(), 2u) << file << ": the two plans must give two versions";
    }

    TemporaryFolder folder;
    ASSERT_EQ(RunSaveLoop(folder.Path(), {"once", "A"}), 0);
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delay(0, 30);
    constexpr int kKills = 150;
    int kills = 0;
    for (int i = 0; i < kKills; ++i) {
        const pid_t pid = StartSavingLoop(folder.Path());
        ASSERT_GT(pid, 0);
        // A kill at a random moment of the saving.
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        kills += WIFSIGNALED(status) ? 1 : 0;
        for (const auto& [file, both] : versions) {
            const std::string bytes = ReadBytes(folder / "data" / file);
            ASSERT_TRUE(both.count(bytes)) << file << " after kill " << i << " holds:\n" << bytes;
        }
    }
    EXPECT_EQ(kills, kKills);
}

TEST(CrashSafety, AFullDiskKeepsTheOldWorkAndSaysSoOnce)
{
    TemporaryFolder folder;
    ASSERT_EQ(RunSaveLoop(folder.Path(), {"once", "A"}), 0);
    const std::string before = ReadBytes(folder / "data" / "work0.dat");
    ASSERT_GT(before.size(), 100u);

    // The child saves slot 0 under a file-size limit and prints how often "Saving Failed" was shown.
    const auto out = folder / "out.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        std::string exe = SAVE_LOOP;
        std::string dir = folder.Path().string();
        std::string mode = "limited";
        char* argv[] = {exe.data(), dir.data(), mode.data(), nullptr};
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(out), "1\n");
    EXPECT_EQ(ReadBytes(folder / "data" / "work0.dat"), before);
}

} // namespace
