/*
 * Hands an open file to a PieceSink block by block, asking the file system with SEEK_DATA and
 * SEEK_HOLE where data lies, so that each hole goes to AddZeros without being read. Step reads one
 * block or passes one hole. ReadAll steps to the end, then compares the file's size now with the
 * size given at construction. Reading ends at that size, when the sink refuses the stream, or on a
 * read error.
 */
#include "disc/StreamFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::disc {

StreamFileReader::StreamFileReader(int fd, std::int64_t size, PieceSink& sink, std::size_t blockBytes)
    : m_fd(fd)
    , m_size(size)
    , m_sink(sink)
    , m_block(std::max<std::size_t>(blockBytes, 1))
{}

bool StreamFileReader::Done() const
{
    return m_pos >= m_size || m_streamRefused || !m_readError.empty();
}

bool StreamFileReader::Step()
{
    if (Done()) {
        return false;
    }
    if (m_pos >= m_dataEnd) {
        // Where the next data begins and ends: the hole before it reads as zero bytes.
        const off_t data = ::lseek(m_fd, m_pos, SEEK_DATA);
        // ENXIO: no data from m_pos to the end, so the rest is one hole handed over in a single
        // AddZeros.
        if (data < 0 && errno == ENXIO) {
            m_streamRefused = !m_sink.AddZeros(m_size - m_pos);
            m_pos = m_size;
            return false;
        }
        if (data < 0) {
            m_dataEnd = m_size; // the file system does not tell holes: read it all
        } else {
            const std::int64_t start = std::min<std::int64_t>(data, m_size);
            // A hole first: only its zeros this step. m_dataEnd stays at or below the new m_pos,
            // so the next Step seeks again and finds the data starting here.
            if (start > m_pos) {
                m_streamRefused = !m_sink.AddZeros(start - m_pos);
                m_pos = start;
                return !Done();
            }
            const off_t hole = ::lseek(m_fd, m_pos, SEEK_HOLE);
            // A hole offset at or before m_pos is taken as no hole: read to the end. Data at 0 and
            // a hole at 4096 in a 10000-byte file give m_dataEnd 4096.
            m_dataEnd = hole <= m_pos ? m_size : std::min<std::int64_t>(hole, m_size);
        }
    }
    // At most one block, never past the data's end: with a 1 MiB block and 4096 bytes of data
    // left, 4096.
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(m_block.size()), m_dataEnd - m_pos));
    ssize_t got = 0;
    do {
        got = ::pread(m_fd, m_block.data(), want, m_pos);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_readError = std::strerror(errno);
        return false;
    }
    // Zero bytes before m_size means the file ends earlier than it did when it was opened.
    if (got == 0) {
        m_readError = "the file got shorter while it was read (" + std::to_string(m_pos) + " of " +
                      std::to_string(m_size) + " bytes)";
        return false;
    }
    m_streamRefused = !m_sink.Add(std::string_view(m_block.data(), static_cast<std::size_t>(got)));
    m_pos += got;
    return !Done();
}

bool StreamFileReader::ReadAll()
{
    while (Step()) {
    }
    // A hole passed over or a stream refused early may hide a change: the size tells.
    struct stat status = {};
    // Only checked when no read error is set already, so a read error keeps its own message.
    if (m_readError.empty() && ::fstat(m_fd, &status) == 0 && status.st_size != m_size) {
        m_readError = "the file changed while it was read (" + std::to_string(m_size) + " bytes, now " +
                      std::to_string(status.st_size) + ")";
    }
    return m_readError.empty();
}

} // namespace corvane::disc
