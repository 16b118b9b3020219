// corvane_slow_disk: a file on a disk that is slow, or whose reads stop answering, for the tests and
// the benchmarks of the media probe. A FUSE file system served straight through /dev/fuse (no library
// needed), which only root can mount.
//
// Usage: corvane_slow_disk SOURCE FOLDER [BYTES_PER_SECOND [STALL_FROM]]
//
// Mounts the empty FOLDER as a read-only file system holding one file, named as SOURCE's file name,
// with SOURCE's bytes. Each read is answered after the time it takes at BYTES_PER_SECOND (0 or none:
// at once), one read after the other as on one disk; a read of any byte at or past STALL_FROM is
// never answered, so the reader waits in the kernel, even through SIGKILL, until the file system
// goes. Prints "ready" once mounted. Ends when its standard input ends (or on SIGTERM, SIGINT): then
// the reads still waiting fail, and the folder is unmounted. Exit codes: 0 ended, 2 usage, 3 cannot
// mount (not root, no /dev/fuse).

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t kRoot = FUSE_ROOT_ID;
constexpr std::uint64_t kFile = 2;
constexpr std::uint64_t kForever = 365ULL * 24 * 3600; // cache times: nothing here ever changes

volatile std::sig_atomic_t g_stop = 0;

void Stop(int)
{
    g_stop = 1;
}

struct Disk
{
    int fuse = -1;
    int source = -1;
    std::string name;
    std::uint64_t size = 0;
    double bytesPerSecond = 0;
    std::uint64_t stallFrom = UINT64_MAX;
};

void Reply(const Disk& disk, std::uint64_t unique, int error, const void* data = nullptr, std::size_t size = 0)
{
    fuse_out_header header{};
    header.len = static_cast<std::uint32_t>(sizeof header + size);
    header.error = -error;
    header.unique = unique;
    iovec parts[2] = {{&header, sizeof header}, {const_cast<void*>(data), size}};
    // Fails only for a request the kernel has taken back (its reader was interrupted): nothing to do.
    (void)::writev(disk.fuse, parts, size > 0 ? 2 : 1);
}

fuse_attr Attributes(const Disk& disk, std::uint64_t node)
{
    fuse_attr attr{};
    attr.ino = node;
    if (node == kRoot) {
        attr.mode = S_IFDIR | 0555;
        attr.nlink = 2;
    } else {
        attr.mode = S_IFREG | 0444;
        attr.nlink = 1;
        attr.size = disk.size;
        attr.blocks = (disk.size + 511) / 512;
    }
    attr.blksize = 4096;
    return attr;
}

void Answer(const Disk& disk, const fuse_in_header& in, const char* body)
{
    switch (in.opcode) {
    case FUSE_INIT: {
        const auto* init = reinterpret_cast<const fuse_init_in*>(body);
        fuse_init_out out{};
        out.major = FUSE_KERNEL_VERSION;
        out.minor = std::min<std::uint32_t>(init->minor, FUSE_KERNEL_MINOR_VERSION);
        out.max_readahead = init->max_readahead;
        out.max_background = 16;
        out.congestion_threshold = 12;
        out.max_write = 128 * 1024;
        out.time_gran = 1;
        Reply(disk, in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_LOOKUP: {
        if (in.nodeid != kRoot || disk.name != body) {
            Reply(disk, in.unique, ENOENT);
            return;
        }
        fuse_entry_out out{};
        out.nodeid = kFile;
        out.entry_valid = out.attr_valid = kForever;
        out.attr = Attributes(disk, kFile);
        Reply(disk, in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_GETATTR: {
        fuse_attr_out out{};
        out.attr_valid = kForever;
        out.attr = Attributes(disk, in.nodeid);
        Reply(disk, in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_OPEN: {
        fuse_open_out out{};
        out.fh = 1;
        out.open_flags = FOPEN_DIRECT_IO; // every read comes here, none from the page cache
        Reply(disk, in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_OPENDIR: {
        fuse_open_out out{};
        Reply(disk, in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_READ: {
        const auto* read = reinterpret_cast<const fuse_read_in*>(body);
        const std::uint64_t end = std::min<std::uint64_t>(read->offset + read->size, disk.size);
        if (read->offset >= disk.size) {
            Reply(disk, in.unique, 0);
            return;
        }
        if (end > disk.stallFrom) {
            return; // never answered
        }
        std::vector<char> data(end - read->offset);
        const ssize_t got = ::pread(disk.source, data.data(), data.size(), static_cast<off_t>(read->offset));
        if (got < 0) {
            Reply(disk, in.unique, EIO);
            return;
        }
        if (disk.bytesPerSecond > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(got) / disk.bytesPerSecond));
        }
        Reply(disk, in.unique, 0, data.data(), static_cast<std::size_t>(got));
        return;
    }
    case FUSE_STATFS: {
        fuse_statfs_out out{};
        out.st.bsize = out.st.frsize = 4096;
        out.st.namelen = 255;
        Reply(disk, in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_RELEASE:
    case FUSE_RELEASEDIR:
    case FUSE_FLUSH:
        Reply(disk, in.unique, 0);
        return;
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT: // the read stays unanswered: that is the point
        return;
    default:
        Reply(disk, in.unique, ENOSYS);
        return;
    }
}

int Usage()
{
    std::fputs("Usage: corvane_slow_disk SOURCE FOLDER [BYTES_PER_SECOND [STALL_FROM]]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3 || argc > 5) {
        return Usage();
    }
    Disk disk;
    const std::string source = argv[1];
    const std::string folder = argv[2];
    disk.name = source.substr(source.rfind('/') + 1);
    disk.bytesPerSecond = argc > 3 ? std::strtod(argv[3], nullptr) : 0.0;
    disk.stallFrom = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : UINT64_MAX;
    disk.source = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info = {};
    if (disk.source < 0 || ::fstat(disk.source, &info) != 0 || disk.name.empty()) {
        std::fprintf(stderr, "corvane_slow_disk: cannot read %s\n", source.c_str());
        return Usage();
    }
    disk.size = static_cast<std::uint64_t>(info.st_size);

    disk.fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    const std::string options = "fd=" + std::to_string(disk.fuse) +
                                ",rootmode=40000,user_id=" + std::to_string(::getuid()) +
                                ",group_id=" + std::to_string(::getgid()) + ",allow_other";
    if (disk.fuse < 0 ||
        ::mount("corvane-slow-disk", folder.c_str(), "fuse", MS_NOSUID | MS_NODEV | MS_RDONLY, options.c_str()) != 0) {
        std::fprintf(stderr, "corvane_slow_disk: cannot mount %s: %s\n", folder.c_str(), std::strerror(errno));
        return 3;
    }
    struct sigaction action = {};
    action.sa_handler = Stop;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    std::puts("ready");
    std::fflush(stdout);

    std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 256 * 1024);
    while (g_stop == 0) {
        pollfd watched[2] = {{disk.fuse, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            continue; // a signal: g_stop tells
        }
        if (watched[1].revents != 0) {
            char ignored[256];
            if (::read(STDIN_FILENO, ignored, sizeof ignored) <= 0) {
                break;
            }
        }
        if (watched[0].revents == 0) {
            continue;
        }
        const ssize_t got = ::read(disk.fuse, buffer.data(), buffer.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT)) {
            continue; // ENOENT: a request the kernel took back
        }
        if (got < static_cast<ssize_t>(sizeof(fuse_in_header))) {
            break; // unmounted from outside
        }
        const auto& in = *reinterpret_cast<const fuse_in_header*>(buffer.data());
        if (in.opcode == FUSE_DESTROY) {
            Reply(disk, in.unique, 0);
            break;
        }
        Answer(disk, in, buffer.data() + sizeof in);
    }
    // Closing the device ends the connection: every read still waiting fails at once.
    ::close(disk.fuse);
    ::umount2(folder.c_str(), MNT_DETACH);
    return 0;
}
