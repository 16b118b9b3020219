// The media probe on any bytes written to a file: an answer in its form, never a crash or a hang.
#include "FuzzInput.h"
#include "media/MediaProbe.h"

#include <chrono>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = corvane::fuzz::WriteInputFile(data, size, ".mpg");
    const std::string answer = corvane::media::ProbeMediaLength(path.string(), std::chrono::milliseconds(2000));
    const bool done = answer.size() > 8 && answer.compare(answer.size() - 8, 8, ",done...") == 0;
    if (!done && answer != "0,failed...") {
        std::abort();
    }
    return 0;
}
