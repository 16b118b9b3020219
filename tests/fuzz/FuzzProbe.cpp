// The media probe on any bytes written to a file: an answer in its form, never a crash or a hang.
// The same bytes also go through an input whose clock runs so fast that an MPEG video stream is not
// counted through: its length is then found from its time codes or samples of its bytes, as for
// files too long to be counted in time.
#include "FuzzInput.h"
#include "core/ProbeAnswer.h"
#include "media/MediaProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes in memory, with a clock that moves on 3 ms each time it is asked.
class SlowInput : public corvane::media::MediaInput
{
public:
    SlowInput(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {}

    std::int64_t Size() override { return static_cast<std::int64_t>(m_size); }

    std::int64_t ReadAt(std::int64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        if (offset < 0 || static_cast<std::size_t>(offset) >= m_size) {
            return 0;
        }
        const std::size_t got = std::min(size, m_size - static_cast<std::size_t>(offset));
        std::memcpy(buffer, m_data + offset, got);
        return static_cast<std::int64_t>(got);
    }

    Clock::time_point Now() override
    {
        m_elapsed += std::chrono::milliseconds(3);
        return Clock::time_point(m_elapsed);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::chrono::milliseconds m_elapsed{0};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = corvane::fuzz::WriteInputFile(data, size, ".mpg");
    const std::string answer = corvane::media::ProbeMediaLength(path.string(), std::chrono::milliseconds(2000));
    if (!corvane::core::IsProbeAnswer(answer)) {
        std::abort();
    }
    SlowInput slow(data, size);
    const auto length = corvane::media::MeasureMediaLength(slow, "input.m2v", std::chrono::milliseconds(100));
    if (length && length->milliseconds < 0) {
        std::abort();
    }
    return 0;
}
