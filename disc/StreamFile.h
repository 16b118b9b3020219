#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::disc {

/// Takes a stream handed over piece by piece, as the pack readers do.
class PieceSink
{
public:
    virtual ~PieceSink() = default;
    /// The next bytes of the stream. False once the stream is refused: nothing more need be handed over.
    virtual bool Add(std::string_view bytes) = 0;
    /// The next `count` bytes of the stream, all zero (a hole of a sparse file).
    virtual bool AddZeros(std::int64_t count) = 0;

protected:
    PieceSink() = default;
    PieceSink(const PieceSink&) = default;
    PieceSink& operator=(const PieceSink&) = default;
};

/// Reads an open regular file of `size` bytes (its size when it was opened) with plain reads, a block
/// at a time, and hands it to a sink: memory stays at one block whatever the file's size, and a hole of
/// a sparse file is handed over as zero bytes without being read. A file that gets shorter or longer
/// while it is read, or a failing read, is a read error. Reading stops when the sink refuses the stream.
class StreamFileReader
{
public:
    static constexpr std::size_t kBlockBytes = 1 << 20;

    StreamFileReader(int fd, std::int64_t size, PieceSink& sink, std::size_t blockBytes = kBlockBytes);

    /// Reads the next block, or passes over the next hole. False when nothing is left to read.
    bool Step();
    /// Steps to the end. False, with ReadError() set, when the file could not be read.
    bool ReadAll();
    const std::string& ReadError() const { return m_readError; }

private:
    bool Done() const;

    int m_fd;
    std::int64_t m_size;
    PieceSink& m_sink;
    std::int64_t m_pos = 0;
    std::int64_t m_dataEnd = 0; // where the data read from m_pos on ends (a hole or the file's end)
    std::vector<char> m_block;
    bool m_streamRefused = false;
    std::string m_readError;
};

} // namespace corvane::disc
