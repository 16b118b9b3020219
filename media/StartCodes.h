#pragma once

// MPEG start codes, the prefix 00 00 01 and the code byte after it, found in a stream handed over in
// pieces that may end anywhere: a prefix split between two pieces is found as well as a whole one.

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane::media {

/// Walks a stream from start code to start code. The walker keeps what it needs of the bytes it has
/// seen (the zero bytes right before its place, a prefix still waiting for its code byte); the caller
/// keeps the bytes and hands each piece over once, in order. Bytes the caller takes itself (a header,
/// a payload) are not handed over: the walk then goes on after them as after a fresh start.
class StartCodeWalker
{
public:
    enum class Stop
    {
        PieceEnd,  ///< nothing more in this piece
        StartCode, ///< `at` is the code byte of a start code; its prefix lies before it
        OtherByte, ///< (NextAfterZeros only) `at` is a byte that is neither zero nor the 01 of a prefix
    };

    struct Place
    {
        Stop stop = Stop::PieceEnd;
        std::size_t at = 0; ///< an index into the piece; its size for PieceEnd
        /// The zero bytes right before the place, over as many pieces as they span: before the
        /// prefix of a start code (its own two left out), before the other byte, or before the
        /// piece's end (a run that may go on; before a prefix that ends the piece, when one does).
        std::int64_t zeros = 0;
    };

    /// The next start code in piece[from..]; other bytes are passed over.
    Place Next(std::span<const std::uint8_t> piece, std::size_t from);

    /// The same where only zero bytes may stand before the prefix: the walk stops at any other byte.
    Place NextAfterZeros(std::span<const std::uint8_t> piece, std::size_t from);

    /// Takes `count` zero bytes that are not handed over (a hole of a sparse file). Only while no
    /// prefix is waiting for its code byte: that byte the caller hands over as a piece.
    void AddZeros(std::int64_t count);

    /// A whole prefix 00 00 01 ended the last piece: its code byte begins the next.
    bool PrefixPending() const { return m_prefixPending; }

    /// The zero bytes at the end of what was handed over, or before the prefix that waits for its
    /// code byte.
    std::int64_t Zeros() const { return m_zeros; }

private:
    Place Pending(std::span<const std::uint8_t> piece, std::size_t from);
    Place Found(std::span<const std::uint8_t> piece, std::size_t one, std::int64_t zerosBefore);

    std::int64_t m_zeros = 0; // zero bytes right before the walk's place (or the pending prefix)
    bool m_prefixPending = false;
};

} // namespace corvane::media
