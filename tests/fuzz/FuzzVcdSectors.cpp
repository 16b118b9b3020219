// The VideoCD pack reader of `check` on any bytes: the stream handed over whole, in pieces (those of
// zero bytes as holes) and read from a file in small blocks gives one answer, and that answer is a
// count or an error, never both; a count covers the stream's bytes. The facts of the streams read on
// the way are the same whole and in pieces.
#include "FuzzInput.h"
#include "disc/StreamFacts.h"
#include "disc/VcdSectors.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::int64_t kSectorBytes = 2324;
constexpr std::int64_t kEndCodeBytes = 4;

bool Same(const corvane::disc::SectorCount& a, const corvane::disc::SectorCount& b)
{
    return a.sectors == b.sectors && a.error == b.error && a.largestPackBytes == b.largestPackBytes;
}

bool Same(const corvane::disc::StreamFacts& a, const corvane::disc::StreamFacts& b)
{
    return a.video == b.video && a.mpeg2Video == b.mpeg2Video && a.width == b.width && a.height == b.height &&
           a.aspectCode == b.aspectCode && a.audio == b.audio && a.audioSampleRates == b.audioSampleRates &&
           a.videoBytes == b.videoBytes && a.audioBytes == b.audioBytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvane::disc;
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    StreamFactsReader wholeFacts;
    VcdSectorCounter wholeCounter;
    wholeCounter.Observe(&wholeFacts);
    wholeCounter.Add(stream);
    const SectorCount whole = wholeCounter.Finish();
    if (whole.error.empty() == (whole.sectors == 0)) {
        std::abort(); // a count without an error, or an error without a count
    }
    if (whole.error.empty() && whole.sectors * kSectorBytes + kEndCodeBytes < static_cast<std::int64_t>(size)) {
        std::abort(); // bytes no sector holds
    }

    const std::size_t piece = 1 + size % 97;
    StreamFactsReader pieceFacts;
    VcdSectorCounter counter;
    counter.Observe(&pieceFacts);
    for (std::size_t at = 0; at < size; at += piece) {
        const std::string_view part = stream.substr(at, piece);
        if (part.find_first_not_of('\0') == std::string_view::npos) {
            counter.AddZeros(static_cast<std::int64_t>(part.size()));
        } else {
            counter.Add(part);
        }
    }
    if (!Same(counter.Finish(), whole)) {
        std::abort();
    }
    // A hole inside a packet reads as zero bytes: the facts come out the same.
    if (whole.error.empty() && !Same(pieceFacts.Facts(), wholeFacts.Facts())) {
        std::abort();
    }

    const auto path = corvane::fuzz::WriteInputFile(data, size, ".mpg");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::abort();
    }
    VcdFileReader reader(fd, static_cast<std::int64_t>(size), 1 + size % 251);
    const SectorCount read = reader.Finish();
    ::close(fd);
    if (!reader.ReadError().empty() || !Same(read, whole)) {
        std::abort();
    }
    return 0;
}
