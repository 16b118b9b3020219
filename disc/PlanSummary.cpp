/*
 * Predicts whether a plan's tracks fit their medium and what video rate the disc's standard
 * allows. Rates move between the plan's kilo and kbps of 1000 bits through the unit's bit count.
 * Track sizes come from core::TrackSizeMB, and TrackSectors turns them into sectors. ImageSectors
 * adds the disc's and each track's overhead to those sectors. PredictImage and AuthoringExactRate
 * build on that sector count, the latter binary-searching the automatic tracks' common rate.
 * SummarizePlan combines the room estimate with, for a VideoCD-format plan, the image prediction,
 * the standard check and the capped stream.
 */
#include "disc/PlanSummary.h"

#include "core/Plan.h"
#include "disc/MediaPresets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace corvane::disc {

namespace {

// The track's size at rate `kbps`: the stored size when that is its planned rate.
double TrackMB(const core::PlanState& plan, const core::Track& t, std::int32_t kbps)
{
    // Reusing the stored size at the planned rate keeps the result equal to the plan's own figure
    // instead of a recomputed one.
    if (kbps == t.VideoBitrate) {
        return static_cast<double>(t.SizeMB);
    }
    return static_cast<double>(core::TrackSizeMB(t, kbps, core::UnitDivisor(plan.Unit), core::MuxFactor(plan)));
}

// The image sectors with the automatic tracks at `v`, or at their planned sizes without one; with
// `standard` each at no more than the standard's rate.
std::int64_t ImageSectors(const core::PlanState& plan, std::optional<std::int32_t> v, bool standard = false)
{
    const double a = core::UnitDivisor(plan.Unit);
    const double m = core::MuxFactor(plan);
    const MediumFacts& disc = FactsOfMedium(FactsOfDisc(plan.Format, plan.Mode).medium);
    // The count starts from the disc's fixed overhead, and each track then adds its own sectors
    // plus its per-track overhead.
    std::int64_t sectors = disc.discSectors;
    for (int i = 0; i < plan.UsedTracks; ++i) {
        const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        if (t.Length <= 0) {
            continue; // a gap is no file and no track on the disc
        }
        // Only automatic tracks (VideoFixed 0) move to the rate v. Fixed tracks, and every track
        // when v is empty, keep their planned size.
        double sizeMB = v && t.VideoFixed == 0 ? static_cast<double>(core::TrackSizeMB(t, *v, a, m))
                                               : static_cast<double>(t.SizeMB);
        if (standard) {
            const std::int32_t rate = v && t.VideoFixed == 0 ? *v : t.VideoBitrate;
            // The size is recomputed only when the chosen rate exceeds the cap, so a track already
            // within the standard keeps its size.
            if (const auto cap = StandardRateInPlanKilo(plan, t.AudioBitrate); cap && rate > *cap) {
                sizeMB = TrackMB(plan, t, *cap);
            }
        }
        sectors += TrackSectors(sizeMB * kBytesPerMB, t.Length, disc.sectorsPerSecond) + disc.trackSectors;
    }
    return sectors;
}

} // namespace

std::optional<std::int32_t> StandardRateInPlanKilo(const core::PlanState& plan, double audioKbps)
{
    const auto kbps =
        StandardVideoKbps(FactsOfMedium(FactsOfDisc(plan.Format, plan.Mode).medium), FactsOfMode(plan.Mode), audioKbps);
    if (!kbps) {
        return std::nullopt;
    }
    const double bits = static_cast<double>(FactsOfUnit(plan.Unit).bits);
    // Converts kbps of 1000 bits into the plan's kilo: with 1024-bit units, 1150 kbps gives
    // floor(1150000 / 1024) = 1123. A negative limit becomes 0.
    return static_cast<std::int32_t>(std::floor(std::max(*kbps, 0.0) * 1000 / bits));
}

std::optional<double> StandardVideoKbps(const MediumFacts& medium, const ModeFacts& mode, double audioKbps)
{
    std::optional<double> kbps;
    // The first limit that applies sets the value, and each later one can only lower it. When the
    // medium sets no limit, the result stays empty.
    const auto lower = [&kbps](double limit) { kbps = std::min(kbps.value_or(limit), limit); };
    if (medium.videoKbps > 0) {
        lower(medium.videoKbps);
    }
    if (medium.videoAndAudioKbps > 0) {
        lower(medium.videoAndAudioKbps - audioKbps);
    }
    if (medium.streamKbps > 0) {
        // The stream limit is divided by the mode's rate factor before the audio is taken off.
        lower(medium.streamKbps / mode.rateFactor - audioKbps);
    }
    return kbps;
}

std::int32_t EncodedVideoKbps(const core::PlanState& plan, const core::Track& t, bool standard)
{
    const auto cap = standard ? StandardRateInPlanKilo(plan, t.AudioBitrate) : std::nullopt;
    return cap ? std::min(t.VideoBitrate, *cap) : t.VideoBitrate;
}

std::int64_t DiscSectors(double mediaSizeMB)
{
    // A 650 MB disc gives 650 × 512 = 332800 sectors; any fractional sector is dropped.
    return static_cast<std::int64_t>(std::floor(mediaSizeMB * kVcdSectorsPerMB));
}

std::int64_t TrackSectors(double bytes, double seconds, double sectorsPerSecond)
{
    const double packs = std::ceil(std::max(bytes, 0.0) / kVcdSectorBytes);
    const double standard = std::ceil(seconds * sectorsPerSecond);
    // A track takes whichever is larger, its packs or its duration's minimum. For example,
    // 1,000,000 bytes over 10 s at 75 a second gives 431 packs against 750, so 750.
    return static_cast<std::int64_t>(std::max(packs, standard));
}

ImagePrediction PredictImage(const core::PlanState& plan, std::optional<std::int32_t> automaticRate, bool standard)
{
    ImagePrediction image;
    image.disc = FactsOfDisc(plan.Format, plan.Mode).name;
    image.imageSectors = ImageSectors(plan, automaticRate, standard);
    image.discSectors = DiscSectors(plan.MediaSize);
    // An image exactly the size of the disc counts as fitting.
    image.fits = image.imageSectors <= image.discSectors;
    return image;
}

std::optional<std::int32_t> AuthoringExactRate(const core::PlanState& plan, bool standard)
{
    bool anyAutomatic = false;
    // Without standard there is no cap, so the search runs up to the largest int32. With standard
    // the limit is the lowest cap among automatic tracks.
    std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    for (int i = 0; i < plan.UsedTracks; ++i) {
        const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        if (t.VideoFixed == 0) {
            anyAutomatic = true;
            if (const auto cap = standard ? StandardRateInPlanKilo(plan, t.AudioBitrate) : std::nullopt) {
                highest = std::min(highest, *cap);
            }
        }
    }
    const std::int64_t disc = DiscSectors(plan.MediaSize);
    // HighestFittingRate assumes the set fits at 0, so a plan that overflows even at rate 0
    // returns nothing here.
    if (!anyAutomatic || ImageSectors(plan, 0, standard) > disc) {
        return std::nullopt;
    }
    return HighestFittingRate(highest, [&](std::int32_t rate) { return ImageSectors(plan, rate, standard) <= disc; });
}

void MarkAboveStandard(PlanSummary& summary, const core::PlanState& plan,
                       const std::function<std::optional<double>(double audioKbps)>& standardKbps)
{
    summary.standard = true;
    const double toKbps = static_cast<double>(FactsOfUnit(plan.Unit).bits) / 1000;
    for (int i = 0; i < plan.UsedTracks; ++i) {
        const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        const auto kbps = standardKbps(t.AudioBitrate);
        // The planned rate is converted to kbps of 1000 bits before the comparison. The 1e-9
        // margin keeps a rate equal to the limit from failing on floating-point noise. Tracks
        // without a length are skipped.
        if (t.Length > 0 && kbps && t.VideoBitrate * toKbps > *kbps + 1e-9) {
            summary.standard = false;
            // Track numbers in the summary start at 1.
            summary.aboveTrack = i + 1;
            summary.aboveKbps = t.VideoBitrate * toKbps;
            summary.standardKbps = *kbps;
            return;
        }
    }
}

PlanSummary SummarizePlan(const core::PlanState& plan, bool standard)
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
                // The first automatic track's rate stands for the common rate.
                summary.videoBitrate = t.VideoBitrate;
            }
        }
        // Each size is stored as a 32-bit float: half a step of its last digit either way.
        storingSlackMB +=
            (std::nextafter(std::fabs(t.SizeMB), std::numeric_limits<float>::infinity()) - std::fabs(t.SizeMB)) / 2.0;
    }
    // KB to MB by 1024.
    summary.roomMB = plan.AvailableKB / 1024;
    summary.streamMB = core::StreamSizeMB(plan);
    summary.freeMB = summary.roomMB - summary.streamMB;
    // Half a rate unit over the automatic tracks' total length, scaled by the mux factor, then
    // bits to bytes and KB to MB.
    summary.allowanceMB = 0.5 / a * automaticLength * m / 8 / 1024;
    // A negative common rate means the plan cannot be encoded, so neither answer can fit.
    const bool rateUsable = !summary.videoBitrate || *summary.videoBitrate >= 0;
    summary.roomFits = rateUsable && summary.freeMB >= -(summary.allowanceMB + storingSlackMB);
    summary.fits = summary.roomFits;
    if (plan.Format == core::MediaFormat::VideoCD) {
        summary.image = PredictImage(plan, std::nullopt, standard);
        // For a VideoCD-format plan the image prediction replaces the room estimate as the answer.
        // roomFits keeps the room-based result.
        summary.fits = rateUsable && summary.image->fits;
        const MediumFacts& medium = FactsOfMedium(FactsOfDisc(plan.Format, plan.Mode).medium);
        MarkAboveStandard(summary, plan, [&medium, &plan](double audioKbps) {
            return StandardVideoKbps(medium, FactsOfMode(plan.Mode), audioKbps);
        });
        if (standard) {
            summary.capped = true;
            for (int i = 0; i < plan.UsedTracks; ++i) {
                const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
                // Every used track is summed at its planned rate, lowered to the standard's cap
                // where that is smaller.
                summary.cappedStreamMB += TrackMB(plan, t, EncodedVideoKbps(plan, t, true));
            }
            summary.cappedFreeMB = summary.roomMB - summary.cappedStreamMB;
        }
    }
    return summary;
}

} // namespace corvane::disc
