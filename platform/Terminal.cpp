/*
 * Asks the kernel whether a descriptor is a terminal and, through TIOCGWINSZ, how many columns it
 * has.
 */
#include "platform/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace corvane::platform {

namespace {

constexpr int kDefaultColumns = 80;

} // namespace

bool IsTerminal(int fd)
{
    return ::isatty(fd) == 1;
}

int TerminalColumns(int fd)
{
    struct winsize size = {};
    // A width of 0 is treated as unknown, just like a failed ioctl.
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return kDefaultColumns;
    }
    return size.ws_col;
}

} // namespace corvane::platform
