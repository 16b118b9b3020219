#include "settings/TextFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvane::settings {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kChunkSize = 64 * 1024;
// A UTF-8 character is at most four bytes long.
constexpr std::size_t kLongestUtf8Char = 4;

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

// Appends up to one chunk of the file to `buffer`; gives the number of bytes read, 0 at the end, -1 on an error.
ssize_t AppendChunk(int fd, std::string& buffer)
{
    const std::size_t used = buffer.size();
    buffer.resize(used + kChunkSize);
    const ssize_t count = ReadSome(fd, buffer.data() + used, kChunkSize);
    buffer.resize(used + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    return count;
}

std::string_view WithoutByteOrderMark(std::string_view bytes)
{
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    return bytes;
}

std::string_view WithoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

std::string Decode(std::string_view line, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? std::string(line) : DecodeCp932(line);
}

// Whether the bytes from `pending` on to the end of the file are valid UTF-8; nothing on a read error.
std::optional<bool> RestIsValidUtf8(int fd, std::string pending)
{
    for (;;) {
        const std::size_t valid = ValidUtf8PrefixLength(pending);
        // What is left over is either the start of a character that the next chunk completes or an error.
        if (pending.size() - valid >= kLongestUtf8Char) {
            return false;
        }
        pending.erase(0, valid);
        const ssize_t count = AppendChunk(fd, pending);
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            return pending.empty();
        }
    }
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

TextLines DecodeTextLines(std::string_view bytes)
{
    bytes = WithoutByteOrderMark(bytes);
    TextLines text;
    text.encoding = IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp932;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        text.lines.push_back(Decode(WithoutCarriageReturn(bytes.substr(start, end - start)), text.encoding));
        start = end + 1;
    }
    return text;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::error_code& error)
{
    error.clear();
    try {
        off_t size = 0;
        const FileDescriptor file = OpenRegularFile(path, error, &size);
        if (error) {
            return std::nullopt;
        }
        // One byte more than the size, so that the read that finds the end needs no growth.
        std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
        std::size_t used = 0;
        for (;;) {
            if (used == bytes.size()) {
                bytes.resize(bytes.size() + kChunkSize);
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
        bytes.resize(used);
        return bytes;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    error = std::make_error_code(std::errc::not_enough_memory);
    return std::nullopt;
}

std::optional<TextLines> ReadTextFile(const std::filesystem::path& path, std::error_code& error)
{
    try {
        const auto bytes = ReadFileBytes(path, error);
        if (!bytes) {
            return std::nullopt;
        }
        return DecodeTextLines(*bytes);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    error = std::make_error_code(std::errc::not_enough_memory);
    return std::nullopt;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path)
{
    std::error_code error;
    auto text = ReadTextFile(path, error);
    if (!text) {
        return std::nullopt;
    }
    return std::move(text->lines);
}

std::optional<std::string> ReadFirstLine(const std::filesystem::path& path)
{
    try {
        std::error_code error;
        const FileDescriptor file = OpenRegularFile(path, error, nullptr);
        if (error) {
            return std::nullopt;
        }
        std::string buffer;
        std::size_t lineEnd = std::string::npos;
        while (lineEnd == std::string::npos) {
            const std::size_t searchFrom = buffer.size();
            const ssize_t count = AppendChunk(file.Get(), buffer);
            if (count < 0) {
                return std::nullopt;
            }
            if (count == 0) {
                break;
            }
            lineEnd = buffer.find('\n', searchFrom);
        }
        const std::string_view bytes(buffer);
        const std::string_view rest = lineEnd == std::string::npos ? std::string_view() : bytes.substr(lineEnd + 1);
        const std::string_view line = WithoutCarriageReturn(WithoutByteOrderMark(bytes.substr(0, lineEnd)));

        if (IsAscii(line)) {
            return std::string(line);
        }
        if (!IsValidUtf8(line)) {
            return DecodeCp932(line);
        }
        // The line reads as UTF-8 only when the whole file does.
        const auto restIsUtf8 = RestIsValidUtf8(file.Get(), std::string(rest));
        if (!restIsUtf8) {
            return std::nullopt;
        }
        return *restIsUtf8 ? std::string(line) : DecodeCp932(line);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return std::nullopt;
}

std::error_code ReplaceFileAtomically(const std::filesystem::path& path, std::string_view contents)
{
    try {
        std::error_code error;
        std::filesystem::path target = path;
        if (std::filesystem::is_symlink(target, error)) {
            target = std::filesystem::weakly_canonical(target, error);
            if (error) {
                return error;
            }
        }
        error.clear(); // a file that does not exist yet is no error
        if (!target.has_filename()) {
            return std::make_error_code(std::errc::is_a_directory);
        }

        struct stat status = {};
        const bool replacesFile = ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode);

        std::filesystem::path temporary;
        FileDescriptor file = CreateTemporaryFile(target, temporary, error);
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
        if (!file.Close()) {
            return discard(LastError());
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            return discard(LastError());
        }
        SyncFolder(target.parent_path());
        return {};
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

} // namespace corvane::settings
