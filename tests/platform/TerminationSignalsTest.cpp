/*
 * Checks that termination signals are caught instead of ending the program: Install sets the
 * handlers, Received keeps the first signal caught, and WakeDescriptor turns readable once a
 * signal arrives so that a poll loop wakes. The first test runs in a forked child, since handlers
 * installed in this process stay for the rest of the run.
 */
#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::platform {
namespace {

// A zero timeout makes the poll answer at once, and nothing is read, so the descriptor stays
// readable for later checks.
bool Readable(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1;
}

TEST(TerminationSignals, ASignalIgnoredAtTheStartStaysIgnored)
{
    // In a child, so that this process keeps its own handlers: started under nohup, SIGHUP stays
    // ignored; SIGTERM is still handled.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (TerminationSignals::WakeDescriptor() >= 0) {
            ::_exit(0); // this process installed its handlers first: the child has nothing to show
        }
        ::signal(SIGHUP, SIG_IGN);
        // Exit codes 10, 11 and 12 tell the parent which check failed.
        if (!TerminationSignals::Install()) {
            ::_exit(10);
        }
        ::raise(SIGHUP);
        if (TerminationSignals::Received() != 0 || Readable(TerminationSignals::WakeDescriptor())) {
            ::_exit(11);
        }
        ::raise(SIGTERM);
        ::_exit(TerminationSignals::Received() == SIGTERM ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminationSignals, ASignalIsNotedAndWakesTheLoopWithoutEndingTheProgram)
{
    ASSERT_TRUE(TerminationSignals::Install());
    const int wake = TerminationSignals::WakeDescriptor();
    ASSERT_GE(wake, 0);
    EXPECT_FALSE(Readable(wake));
    EXPECT_EQ(TerminationSignals::Received(), 0);

    // raise runs the handler before it returns, so its effects can be checked on the next line.
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_EQ(TerminationSignals::Received(), SIGHUP);
    EXPECT_TRUE(Readable(wake));
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_EQ(TerminationSignals::Received(), SIGHUP) << "the first signal is the one kept";
    EXPECT_TRUE(Readable(wake)) << "nothing drains the pipe";
    EXPECT_TRUE(TerminationSignals::Install());
    EXPECT_EQ(TerminationSignals::WakeDescriptor(), wake);
}

} // namespace
} // namespace corvane::platform
