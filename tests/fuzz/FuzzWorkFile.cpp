// Reading any bytes as a work file, in either form, gives values the plan can hold and a title the window
// can show, and a plan they are put into stays within its ranges.
#include "settings/TextEncoding.h"
#include "settings/WorkFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool InRange(const corvane::core::PlanState& plan)
{
    const auto whole = [](int value, int last) { return value >= 0 && value <= last; };
    if (!whole(static_cast<int>(plan.Format), 1) || !whole(static_cast<int>(plan.Unit), 1) ||
        !whole(static_cast<int>(plan.Mode), 4) || !whole(plan.Page, corvane::core::kPageCount - 1) ||
        !std::isfinite(plan.MediaSize) || !std::isfinite(plan.AllAudioBitrate) || !(plan.UserMuxRatio > 0)) {
        return false;
    }
    for (const corvane::core::Track& t : plan.Tracks) {
        if ((t.VideoFixed != 0 && t.VideoFixed != 1) || !whole(t.AudioOwn, 1) || !std::isfinite(t.AudioBitrate) ||
            !std::isfinite(t.Length)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvane;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const settings::WorkFile work = settings::ReadWorkFile(bytes);
    if (work.Tracks.size() > static_cast<std::size_t>(core::kTrackCount) || !settings::IsValidUtf8(work.Title) ||
        settings::ReadWorkFileTitle(bytes) != work.Title) {
        std::abort();
    }
    core::PlanState plan;
    plan.UserMuxRatio = 1;
    work.ApplyTo(plan);
    if (!InRange(plan)) {
        std::abort();
    }
    return 0;
}
