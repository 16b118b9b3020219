// The start-code walker: the same start codes and zero runs wherever the pieces of a stream end.
#include "media/StartCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace corvane::media {
namespace {

using Stop = StartCodeWalker::Stop;

struct Found
{
    Stop stop;
    std::size_t at; // in the whole stream
    std::int64_t zeros;
    bool operator==(const Found&) const = default;
};

struct Walk
{
    std::vector<Found> found; // without the pieces' ends
    std::int64_t zerosAtEnd = 0;
    bool prefixPending = false;
    bool operator==(const Walk&) const = default;
};

// Walks `stream` cut before every index whose bit is set in `cuts`. Passing over other bytes, the walk
// goes on at the code byte (which may be a zero of the next prefix), as the video scanner does; after
// zeros only, behind the code byte or the other byte, as the pack reader does after it took the byte.
Walk WalkInPieces(const std::vector<std::uint8_t>& stream, std::uint32_t cuts, bool afterZeros)
{
    Walk walk;
    StartCodeWalker walker;
    std::size_t begin = 0;
    for (std::size_t end = 1; end <= stream.size(); ++end) {
        if (end < stream.size() && (cuts >> end & 1u) == 0) {
            continue;
        }
        const std::span<const std::uint8_t> piece(stream.data() + begin, end - begin);
        for (std::size_t from = 0;;) {
            const auto place = afterZeros ? walker.NextAfterZeros(piece, from) : walker.Next(piece, from);
            if (place.stop == Stop::PieceEnd) {
                break;
            }
            walk.found.push_back({place.stop, begin + place.at, place.zeros});
            from = afterZeros ? place.at + 1 : place.at;
        }
        begin = end;
    }
    walk.zerosAtEnd = walker.Zeros();
    walk.prefixPending = walker.PrefixPending();
    return walk;
}

TEST(StartCodeWalker, FindsTheSameStartCodesWhereverThePiecesEnd)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> stream;
        bool afterZeros;
        Walk expected;
    };
    const Case cases[] = {
        {"two codes, the second after a longer run",
         {0, 0, 1, 0xB3, 7, 0, 0, 0, 1, 0xB8},
         false,
         {{{Stop::StartCode, 3, 0}, {Stop::StartCode, 9, 1}}, 0, false}},
        {"a code byte of zero begins the next prefix",
         {0, 0, 1, 0, 0, 1, 0xB5, 0},
         false,
         {{{Stop::StartCode, 3, 0}, {Stop::StartCode, 6, 0}}, 1, false}},
        {"ones behind fewer than two zeros are no prefix", {1, 0, 1, 0x55, 0, 1, 0, 0}, false, {{}, 2, false}},
        {"a prefix that ends the stream waits for its code byte", {9, 0, 0, 0, 0, 1}, false, {{}, 2, true}},
        {"zeros, a pack, zeros, then another byte",
         {0, 0, 0, 0, 1, 0xBA, 0, 0, 0x55, 0, 0, 0},
         true,
         {{{Stop::StartCode, 5, 2}, {Stop::OtherByte, 8, 2}}, 3, false}},
        {"after zeros only, a one behind a single zero is another byte",
         {0, 1, 0xBA},
         true,
         {{{Stop::OtherByte, 1, 1}, {Stop::OtherByte, 2, 0}}, 0, false}},
        {"after zeros only, a pending prefix", {0, 0, 0, 1}, true, {{}, 1, true}},
    };
    for (const Case& c : cases) {
        const std::uint32_t everyCut = (1u << c.stream.size()) - 1;
        for (std::uint32_t cuts = 0; cuts <= everyCut; cuts += 1) {
            EXPECT_EQ(WalkInPieces(c.stream, cuts, c.afterZeros), c.expected) << c.what << ", cut at " << cuts;
        }
    }
}

TEST(StartCodeWalker, HolesOfZerosJoinTheRunAroundThem)
{
    StartCodeWalker walker;
    const std::vector<std::uint8_t> before{0x55, 0, 0};
    const std::vector<std::uint8_t> after{0, 1, 0xBA};
    EXPECT_EQ(walker.Next(before, 0).stop, Stop::PieceEnd);
    walker.AddZeros(5000);
    const auto place = walker.NextAfterZeros(after, 0);
    EXPECT_EQ(place.stop, Stop::StartCode);
    EXPECT_EQ(place.at, 2u);
    EXPECT_EQ(place.zeros, 2 + 5000 + 1 - 2) << "the run before the prefix spans the hole";
}

} // namespace
} // namespace corvane::media
