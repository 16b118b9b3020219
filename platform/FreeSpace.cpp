/*
 * Turns the blocks that statvfs says an unprivileged process may still use into bytes, retrying
 * while a signal interrupts the call.
 */
#include "platform/FreeSpace.h"

#include <cerrno>
#include <limits>
#include <sys/statvfs.h>

namespace corvane::platform {

std::optional<std::int64_t> FreeBytes(const std::filesystem::path& path)
{
    struct statvfs info = {};
    int result = 0;
    do {
        result = ::statvfs(path.c_str(), &info);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        return std::nullopt;
    }
    const auto blocks = static_cast<unsigned long long>(info.f_bavail);
    // f_frsize is the unit f_bavail counts in; a file system reporting 0 there falls back to
    // f_bsize.
    const auto blockBytes = static_cast<unsigned long long>(info.f_frsize != 0 ? info.f_frsize : info.f_bsize);
    constexpr auto most = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    // With 4096-byte blocks, more than (2^63-1)/4096 blocks would overflow int64, so the maximum
    // is returned instead; a block size of 0 gives 0 bytes.
    if (blockBytes != 0 && blocks > most / blockBytes) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(blocks * blockBytes);
}

} // namespace corvane::platform
