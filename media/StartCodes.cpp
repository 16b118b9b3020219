/*
 * Finds start codes one piece at a time, keeping two things between pieces: the run of zero bytes
 * right before the walk's place, and whether a whole prefix ended the last piece. Next and
 * NextAfterZeros first pass a pending prefix to Pending, which takes the next byte as its code
 * byte. Otherwise they look for a 01 with at least two zeros before it, counting zeros carried
 * over from earlier pieces. Such a 01 goes to Found, which returns the code byte after it, or
 * leaves the prefix pending when the piece ends at the 01.
 */
#include "media/StartCodes.h"

#include <cstring>

namespace corvane::media {

namespace {

constexpr std::uint8_t kPrefixEnd = 0x01;

// How many bytes at the start of `bytes` are zero; eight at a time where it can.
std::size_t LeadingZeros(const std::uint8_t* bytes, std::size_t size)
{
    std::size_t i = 0;
    // Whole words first: the loop stops at the first word holding a non-zero byte, and the byte
    // loop below finds that byte within it or counts a tail shorter than a word.
    for (std::uint64_t word = 0; i + sizeof word <= size; i += sizeof word) {
        std::memcpy(&word, bytes + i, sizeof word);
        if (word != 0) {
            break;
        }
    }
    while (i < size && bytes[i] == 0) {
        ++i;
    }
    return i;
}

// How many bytes right before `end` are zero, looking back no further than `from`.
std::size_t TrailingZeros(const std::uint8_t* bytes, std::size_t from, std::size_t end)
{
    std::size_t i = end;
    while (i > from && bytes[i - 1] == 0) {
        --i;
    }
    return end - i;
}

} // namespace

StartCodeWalker::Place StartCodeWalker::Pending(std::span<const std::uint8_t> piece, std::size_t from)
{
    // There is no byte yet, so the prefix stays pending for the next piece.
    if (from >= piece.size()) {
        return {Stop::PieceEnd, piece.size(), m_zeros};
    }
    const Place place{Stop::StartCode, from, m_zeros};
    m_prefixPending = false;
    m_zeros = 0;
    return place;
}

StartCodeWalker::Place StartCodeWalker::Found(std::span<const std::uint8_t> piece, std::size_t one,
                                              std::int64_t zerosBefore)
{
    if (one + 1 < piece.size()) {
        m_zeros = 0;
        return {Stop::StartCode, one + 1, zerosBefore};
    }
    // The code byte comes with the next piece.
    m_prefixPending = true;
    m_zeros = zerosBefore;
    return {Stop::PieceEnd, piece.size(), zerosBefore};
}

StartCodeWalker::Place StartCodeWalker::Next(std::span<const std::uint8_t> piece, std::size_t from)
{
    if (m_prefixPending) {
        return Pending(piece, from);
    }
    const std::uint8_t* data = piece.data();
    const std::size_t size = piece.size();
    // The zero bytes before index `i`, those of earlier pieces included when all from `from` on are.
    const auto zerosBefore = [&](std::size_t i) {
        const std::size_t zeros = TrailingZeros(data, from, i);
        // For example, one zero carried from the last piece (m_zeros 1) and a piece starting 00 01
        // B3 give 2 zeros before the 01 at index 1, so a start code whose code byte is at index 2.
        return static_cast<std::int64_t>(zeros) + (zeros == i - from ? m_zeros : 0);
    };
    for (std::size_t at = from; at < size;) {
        const auto* one = static_cast<const std::uint8_t*>(std::memchr(data + at, kPrefixEnd, size - at));
        if (one == nullptr) {
            break;
        }
        const auto i = static_cast<std::size_t>(one - data);
        const std::int64_t zeros = zerosBefore(i);
        if (zeros >= 2) {
            // Two of the zeros are the prefix's own; only the rest are reported as standing before
            // it.
            return Found(piece, i, zeros - 2);
        }
        at = i + 1;
    }
    // With no start code found, only the zeros that end the piece can begin a prefix split with
    // the next piece.
    m_zeros = zerosBefore(size);
    return {Stop::PieceEnd, size, m_zeros};
}

StartCodeWalker::Place StartCodeWalker::NextAfterZeros(std::span<const std::uint8_t> piece, std::size_t from)
{
    if (m_prefixPending) {
        return Pending(piece, from);
    }
    const std::size_t size = piece.size();
    const std::size_t i = from + LeadingZeros(piece.data() + from, size - from);
    const std::int64_t zeros = m_zeros + static_cast<std::int64_t>(i - from);
    if (i == size) {
        m_zeros = zeros;
        return {Stop::PieceEnd, size, zeros};
    }
    // A 01 after fewer than two zeros is an other byte, not a prefix.
    if (piece[i] == kPrefixEnd && zeros >= 2) {
        return Found(piece, i, zeros - 2);
    }
    // The other byte breaks the run, so no zeros carry on past it.
    m_zeros = 0;
    return {Stop::OtherByte, i, zeros};
}

void StartCodeWalker::AddZeros(std::int64_t count)
{
    m_zeros += count;
}

} // namespace corvane::media
