#include "settings/TextFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvane::settings {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kChunkSize = 64 * 1024;

// The files whose reads an `InjectedReadFailure` makes fail; tests only, on one thread.
std::vector<std::filesystem::path>& InjectedFailures()
{
    static std::vector<std::filesystem::path> paths;
    return paths;
}

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

// Closes its file descriptor when it goes out of scope.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(FileDescriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;

    int Get() const { return m_fd; }

    // Closes now. A failing close of a written file can mean that data did not reach the disk.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

// Opens a regular file for reading. O_NONBLOCK keeps a named pipe in place of the file from blocking the
// open; anything that is not a regular file is then refused, so no read can wait forever.
FileDescriptor OpenRegularFile(const std::filesystem::path& path, std::error_code& error, off_t* size)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0) {
        error = LastError();
        return FileDescriptor();
    }
    struct stat status = {};
    if (::fstat(file.Get(), &status) != 0) {
        error = LastError();
        return FileDescriptor();
    }
    if (S_ISDIR(status.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        return FileDescriptor();
    }
    if (!S_ISREG(status.st_mode)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return FileDescriptor();
    }
    if (size != nullptr) {
        *size = status.st_size;
    }
    return file;
}

// Reads up to `size` bytes; -1 on an error.
ssize_t ReadSome(int fd, char* buffer, std::size_t size)
{
    ssize_t count = 0;
    do {
        count = ::read(fd, buffer, size);
    } while (count < 0 && errno == EINTR);
    return count;
}

bool WriteAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t count = ::write(fd, contents.data(), contents.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// A name no other file in the folder has, tried until one is free: the temporary file starts with a dot
// and the file's own name, so a stray one left by a crash shows where it belongs.
std::string TemporaryName(const std::filesystem::path& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long mix = ticks ^ (static_cast<unsigned long long>(::getpid()) << 20) ^
                                   (static_cast<unsigned long long>(counter.fetch_add(1)) << 40) ^ attempt;
    constexpr std::size_t kNameBytes = 200; // leaves room for the suffix within the 255 bytes of a name
    std::string name = "." + target.filename().string().substr(0, kNameBytes) + ".tmp";
    constexpr char kHex[] = "0123456789abcdef";
    for (int shift = 0; shift < 64; shift += 4) {
        name += kHex[(mix >> shift) & 0xF];
    }
    return name;
}

FileDescriptor CreateTemporaryFile(const std::filesystem::path& target, std::filesystem::path& temporary,
                                   std::error_code& error)
{
    constexpr unsigned kAttempts = 100;
    for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
        temporary = target.parent_path() / TemporaryName(target, attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            return FileDescriptor(fd);
        }
        if (errno != EEXIST) {
            error = LastError();
            return FileDescriptor();
        }
    }
    error = std::make_error_code(std::errc::file_exists);
    return FileDescriptor();
}

// Makes the rename itself last across a power cut. Some file systems cannot sync a folder; the new file is
// in place by then, so a failure here is not reported.
void SyncFolder(const std::filesystem::path& folder)
{
    const FileDescriptor directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (directory.Get() >= 0) {
        ::fsync(directory.Get());
    }
}

} // namespace

std::optional<FileBytes> ReadFileBytes(const std::filesystem::path& path, std::error_code& error, std::size_t limit)
{
    error.clear();
    try {
        off_t size = 0;
        const FileDescriptor file = OpenRegularFile(path, error, &size);
        if (error) {
            return std::nullopt;
        }
        const auto& failures = InjectedFailures();
        if (std::find(failures.begin(), failures.end(), path) != failures.end()) {
            error = std::make_error_code(std::errc::io_error);
            return std::nullopt;
        }
        // One byte past the limit tells a file that goes on from one that ends there; the size is only a
        // hint, since the file may grow or shrink while it is read.
        const std::size_t wanted = limit + 1;
        FileBytes result;
        std::string& bytes = result.bytes;
        bytes.resize(std::min(static_cast<std::size_t>(std::max<off_t>(size, 0)), limit) + 1);
        std::size_t used = 0;
        while (used < wanted) {
            if (used == bytes.size()) {
                bytes.resize(std::min(bytes.size() + kChunkSize, wanted));
            }
            const ssize_t count = ReadSome(file.Get(), bytes.data() + used, bytes.size() - used);
            if (count < 0) {
                error = LastError();
                return std::nullopt;
            }
            if (count == 0) {
                break;
            }
            used += static_cast<std::size_t>(count);
        }
        if (used > limit) {
            // Only whole lines: a line cut in two could read as another value.
            const std::size_t lastLineEnd = std::string_view(bytes.data(), limit).find_last_of("\r\n");
            used = lastLineEnd == std::string_view::npos ? 0 : lastLineEnd + 1;
            result.cut = true;
        }
        bytes.resize(used); // no shrink_to_fit: its copy would double the peak for a moment
        return result;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    error = std::make_error_code(std::errc::not_enough_memory);
    return std::nullopt;
}

LineCursor::LineCursor(std::string_view bytes)
    : m_bytes(bytes)
    , m_pos(bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0)
{}

bool LineCursor::Next(LineSpan& line)
{
    if (m_pos >= m_bytes.size()) {
        return false;
    }
    line.begin = m_pos;
    const std::size_t lineEnd = m_bytes.find_first_of("\r\n", m_pos);
    if (lineEnd == std::string_view::npos) {
        line.textEnd = line.end = m_bytes.size();
    } else {
        line.textEnd = lineEnd;
        const bool crLf = m_bytes[lineEnd] == '\r' && lineEnd + 1 < m_bytes.size() && m_bytes[lineEnd + 1] == '\n';
        line.end = lineEnd + (crLf ? 2 : 1);
    }
    m_pos = line.end;
    return true;
}

TextEncoding LineEncoding(std::string_view line)
{
    return IsValidUtf8(line) ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

std::string DecodeLine(std::string_view line)
{
    return LineEncoding(line) == TextEncoding::Utf8 ? std::string(line) : DecodeCp932(line);
}

std::string_view FirstLineBytes(std::string_view bytes)
{
    LineCursor cursor(bytes);
    LineSpan line;
    return cursor.Next(line) ? cursor.Text(line) : std::string_view();
}

std::string FirstLine(std::string_view bytes)
{
    return DecodeLine(FirstLineBytes(bytes));
}

std::vector<std::string> DecodeTextLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    LineCursor cursor(bytes);
    LineSpan line;
    while (cursor.Next(line)) {
        lines.push_back(DecodeLine(cursor.Text(line)));
    }
    return lines;
}

std::error_code ReplaceFileAtomically(const std::filesystem::path& path, std::string_view contents)
{
    try {
        if (!path.has_filename()) {
            return std::make_error_code(std::errc::is_a_directory);
        }
        // The name itself is looked at, not what a link there points to: a link is replaced like a file.
        struct stat status = {};
        const bool replacesFile = ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);

        std::error_code error;
        std::filesystem::path temporary;
        FileDescriptor file = CreateTemporaryFile(path, temporary, error);
        if (error) {
            return error;
        }
        // The temporary file may only stay when the rename has made it the file.
        const auto discard = [&temporary](std::error_code failure) {
            ::unlink(temporary.c_str());
            return failure;
        };
        if (!WriteAll(file.Get(), contents)) {
            return discard(LastError());
        }
        if (replacesFile) {
            // Not a reason to fail: the data is what matters, and it is complete.
            ::fchmod(file.Get(), status.st_mode & 07777);
        }
        if (::fsync(file.Get()) != 0) {
            return discard(LastError());
        }
        // The lock tells `RemoveStrayTemporaryFiles` of another instance that this file is still in use; a
        // second descriptor keeps it until the rename, since the close below checks for write errors.
        const FileDescriptor lock(::dup(file.Get()));
        if (lock.Get() >= 0) {
            ::flock(lock.Get(), LOCK_EX | LOCK_NB);
        }
        if (!file.Close()) {
            return discard(LastError());
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            return discard(LastError());
        }
        SyncFolder(path.parent_path());
        return {};
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

bool IsTemporaryName(std::string_view name)
{
    constexpr std::string_view kSuffix = ".tmp";
    constexpr std::size_t kHexDigits = 16;
    if (name.size() < 1 + 1 + kSuffix.size() + kHexDigits || name.front() != '.') {
        return false;
    }
    const std::string_view hex = name.substr(name.size() - kHexDigits);
    const bool allHex =
        std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    return allHex && name.substr(name.size() - kHexDigits - kSuffix.size(), kSuffix.size()) == kSuffix;
}

int RemoveStrayTemporaryFiles(const std::filesystem::path& folder, std::chrono::seconds minimumAge)
{
    int removed = 0;
    try {
        std::error_code error;
        std::filesystem::directory_iterator entries(folder, error);
        const auto now = std::chrono::system_clock::now();
        for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            const std::filesystem::path& path = entries->path();
            if (!IsTemporaryName(path.filename().string())) {
                continue;
            }
            struct stat named = {};
            if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
                continue; // links and anything else are not ours to remove
            }
            const auto modified =
                std::chrono::system_clock::time_point(std::chrono::seconds(named.st_mtim.tv_sec) +
                                                      std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                          std::chrono::nanoseconds(named.st_mtim.tv_nsec)));
            if (now - modified < minimumAge) {
                continue; // young enough to be a save in progress
            }
            const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
            struct stat opened = {};
            if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0 || opened.st_ino != named.st_ino ||
                opened.st_dev != named.st_dev) {
                continue;
            }
            // A running save holds the lock until its rename: such a file is left to it.
            if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
                continue;
            }
            if (::unlink(path.c_str()) == 0) {
                ++removed;
            }
        }
    } catch (const std::exception&) {
        // Clearing leftovers is housekeeping: a folder that cannot be listed keeps them for the next start.
    }
    return removed;
}

InjectedReadFailure::InjectedReadFailure(std::filesystem::path path)
{
    InjectedFailures().push_back(std::move(path));
}

InjectedReadFailure::~InjectedReadFailure()
{
    InjectedFailures().pop_back();
}

} // namespace corvane::settings
