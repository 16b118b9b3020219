#include "disc/PlanSummary.h"

#include "core/Plan.h"
#include "disc/MediaPresets.h"

#include <cmath>
#include <limits>

namespace corvane::disc {

namespace {

// The image sectors with the automatic tracks at `v`, or at their planned sizes without one.
std::int64_t ImageSectors(const core::PlanState& plan, std::optional<std::int32_t> v)
{
    const double a = core::UnitDivisor(plan.Unit);
    const double m = core::MuxFactor(plan);
    const MediumFacts& disc = FactsOfMedium(FactsOfDisc(plan.Format, plan.Mode).medium);
    std::int64_t sectors = disc.discSectors;
    for (int i = 0; i < plan.UsedTracks; ++i) {
        const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        if (t.Length <= 0) {
            continue; // a gap is no file and no track on the disc
        }
        const float sizeMB = v && t.VideoFixed == 0 ? core::TrackSizeMB(t, *v, a, m) : t.SizeMB;
        sectors += TrackSectors(static_cast<double>(sizeMB) * kBytesPerMB, t.Length, disc.sectorsPerSecond) +
                   disc.trackSectors;
    }
    return sectors;
}

} // namespace

std::int64_t DiscSectors(double mediaSizeMB)
{
    return static_cast<std::int64_t>(std::floor(mediaSizeMB * kVcdSectorsPerMB));
}

std::int64_t TrackSectors(double bytes, double seconds, double sectorsPerSecond)
{
    const double packs = std::ceil(std::max(bytes, 0.0) / kVcdSectorBytes);
    const double standard = std::ceil(seconds * sectorsPerSecond);
    return static_cast<std::int64_t>(std::max(packs, standard));
}

ImagePrediction PredictImage(const core::PlanState& plan, std::optional<std::int32_t> automaticRate)
{
    ImagePrediction image;
    image.disc = FactsOfDisc(plan.Format, plan.Mode).name;
    image.imageSectors = ImageSectors(plan, automaticRate);
    image.discSectors = DiscSectors(plan.MediaSize);
    image.fits = image.imageSectors <= image.discSectors;
    return image;
}

std::optional<std::int32_t> AuthoringExactRate(const core::PlanState& plan)
{
    bool anyAutomatic = false;
    for (int i = 0; i < plan.UsedTracks; ++i) {
        anyAutomatic = anyAutomatic || plan.Tracks[static_cast<std::size_t>(i)].VideoFixed == 0;
    }
    const std::int64_t disc = DiscSectors(plan.MediaSize);
    if (!anyAutomatic || ImageSectors(plan, 0) > disc) {
        return std::nullopt;
    }
    // The image grows with the rate: the highest rate that fits lies between low and high.
    std::int64_t low = 0;
    std::int64_t high = std::numeric_limits<std::int32_t>::max();
    while (low < high) {
        const std::int64_t mid = low + (high - low + 1) / 2;
        if (ImageSectors(plan, static_cast<std::int32_t>(mid)) <= disc) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return static_cast<std::int32_t>(low);
}

PlanSummary SummarizePlan(const core::PlanState& plan)
{
    PlanSummary summary;
    const double a = core::UnitDivisor(plan.Unit);
    const double m = core::MuxFactor(plan);
    double automaticLength = 0;
    double storingSlackMB = 0;
    for (int i = 0; i < plan.UsedTracks; ++i) {
        const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        if (t.VideoFixed == 0) {
            automaticLength += t.Length;
            if (!summary.videoBitrate) {
                summary.videoBitrate = t.VideoBitrate;
            }
        }
        // Each size is stored as a 32-bit float: half a step of its last digit either way.
        storingSlackMB +=
            (std::nextafter(std::fabs(t.SizeMB), std::numeric_limits<float>::infinity()) - std::fabs(t.SizeMB)) / 2.0;
    }
    summary.roomMB = plan.AvailableKB / 1024;
    summary.streamMB = core::StreamSizeMB(plan);
    summary.freeMB = summary.roomMB - summary.streamMB;
    summary.allowanceMB = 0.5 / a * automaticLength * m / 8 / 1024;
    const bool rateUsable = !summary.videoBitrate || *summary.videoBitrate >= 0;
    summary.roomFits = rateUsable && summary.freeMB >= -(summary.allowanceMB + storingSlackMB);
    summary.fits = summary.roomFits;
    if (plan.Format == core::MediaFormat::VideoCD) {
        summary.image = PredictImage(plan);
        summary.fits = rateUsable && summary.image->fits;
    }
    return summary;
}

} // namespace corvane::disc
