/*
 * Turns SIGTERM, SIGHUP and SIGINT into a remembered first signal and a byte on a self-pipe, both
 * kept in atomics so that the handler touches nothing else. Install must run first: it makes the
 * pipe, then hands each signal that is not already ignored to the handler.
 */
#include "platform/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace corvane::platform::TerminationSignals {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Read by the handler: lock-free atomics only.
std::atomic<int> g_writeEnd{-1};
std::atomic<int> g_readEnd{-1};
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnSignal(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    // Only the first signal is kept, because the exchange succeeds only while the value is still
    // 0.
    g_received.compare_exchange_strong(none, signal);
    const char byte = 1;
    // A full pipe already wakes its reader: the byte may be lost.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd.load(), &byte, 1);
    // The write can change errno, so it is restored for the code the signal interrupted.
    errno = savedErrno;
}

} // namespace

bool Install()
{
    if (g_readEnd.load() >= 0) {
        return true;
    }
    int ends[2];
    // O_NONBLOCK keeps the handler's write from blocking when the undrained pipe is full.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    g_writeEnd.store(ends[1]);
    g_readEnd.store(ends[0]);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals) {
        sigaddset(&action.sa_mask, signal); // one handler at a time
    }
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (const int signal : kSignals) {
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) != 0) {
            installed = false;
            continue;
        }
        // An ignored signal is left ignored and does not make Install report failure.
        if (previous.sa_handler == SIG_IGN) {
            continue;
        }
        installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    }
    return installed;
}

int WakeDescriptor()
{
    return g_readEnd.load();
}

int Received()
{
    return g_received.load();
}

} // namespace corvane::platform::TerminationSignals
