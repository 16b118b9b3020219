/*
 * Predicts the DVD-Video image of a plan and derives the room, the fit, the rate and the summary
 * from it. Tracks with a length become titles sized from their planned size, or from a common rate
 * for automatic tracks. Titles are grouped into the disc's title sets and counted by
 * CountDvdImageSectors. Each change of set between consecutive titles adds a manager chain.
 * DvdRoomMB, PredictDvdImage and DvdAuthoringExactRate all rest on that count, so they agree on
 * what fits.
 */
#include "disc/DvdPlan.h"

#include "core/Plan.h"
#include "disc/FfmpegArguments.h"
#include "disc/MediaPresets.h"
#include "disc/Targets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane::disc {

// Sets are indexed by set number and grown on demand, so numbers need not be dense; removing the
// empty ones afterwards compacts them, e.g. sets 0 and 2 become two sets. trackOfTitle needs an
// entry for each title; a negative track turns into a huge index and lands in set 0.
std::vector<DvdTitleSet> DvdTitleSets(const DvdDisc& disc, const std::vector<DvdTitle>& titles,
                                      const std::vector<int>& trackOfTitle)
{
    std::vector<DvdTitleSet> sets;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const auto track = static_cast<std::size_t>(trackOfTitle[i]);
        const int set = track < disc.titleSetOfTrack.size() ? std::max(disc.titleSetOfTrack[track], 0) : 0;
        if (static_cast<std::size_t>(set) >= sets.size()) {
            sets.resize(static_cast<std::size_t>(set) + 1);
        }
        sets[static_cast<std::size_t>(set)].push_back(titles[i]);
    }
    sets.erase(std::remove_if(sets.begin(), sets.end(), [](const DvdTitleSet& set) { return set.empty(); }),
               sets.end());
    return sets;
}

namespace {

// The titles entered from another set as the tracks play in order.
std::int64_t SetEntries(const DvdDisc& disc, const std::vector<int>& trackOfTitle)
{
    // Uses the same rule as DvdTitleSets, a clamped set number and set 0 past the end, so the
    // entry count matches the grouping.
    std::vector<int> setOfTitle;
    for (const int track : trackOfTitle) {
        const auto t = static_cast<std::size_t>(track);
        setOfTitle.push_back(t < disc.titleSetOfTrack.size() ? std::max(disc.titleSetOfTrack[t], 0) : 0);
    }
    return DvdSetEntries(setOfTitle);
}

} // namespace

DvdImageSectors DvdTitlesImage(const DvdDisc& disc, const std::vector<DvdTitle>& titles,
                               const std::vector<int>& trackOfTitle)
{
    return CountDvdImageSectors(DvdTitleSets(disc, titles, trackOfTitle), SetEntries(disc, trackOfTitle));
}

namespace {

// The image's sectors with the automatic tracks at `rate`, or at their planned sizes without one; nothing
// when the model refuses the titles.
std::optional<std::int64_t> ImageSectors(const core::PlanState& plan, const DvdDisc& disc,
                                         std::optional<std::int32_t> rate)
{
    const double a = core::UnitDivisor(plan.Unit);
    const double m = core::MuxFactor(plan);
    std::vector<DvdTitle> titles;
    std::vector<int> trackOfTitle;
    for (int i = 0; i < plan.UsedTracks; ++i) {
        const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        if (t.Length <= 0) {
            continue; // a gap is no file and no title
        }
        // A track with a fixed video rate keeps its planned size; only automatic tracks are
        // resized at `rate`.
        const float sizeMB = rate && t.VideoFixed == 0 ? core::TrackSizeMB(t, *rate, a, m) : t.SizeMB;
        // Rounded up to whole bytes and floored at 0, so a title is never predicted smaller than
        // its planned size.
        const double bytes = std::ceil(static_cast<double>(sizeMB) * static_cast<double>(kBytesPerMB));
        titles.push_back({static_cast<std::int64_t>(std::max(bytes, 0.0)), DvdTitleVobus(t.Length), t.Length});
        trackOfTitle.push_back(i);
    }
    const DvdImageSectors image = DvdTitlesImage(disc, titles, trackOfTitle);
    if (!image.error.empty()) {
        return std::nullopt;
    }
    return image.total;
}

} // namespace

std::int64_t DvdTitleVobus(double seconds)
{
    // E.g. 100 seconds gives ceil(200) + 1 = 201; zero, negative or NaN gives 1.
    return std::isfinite(seconds) && seconds > 0 ? static_cast<std::int64_t>(std::ceil(2 * seconds)) + 1 : 1;
}

double DvdRoomMB(const DvdDisc& disc, const std::vector<double>& seconds, double unitDivisor, double muxFactor)
{
    double total = 0;
    for (const double s : seconds) {
        total += std::max(s, 0.0);
    }
    // The titles as large as their share of the whole disc: no smaller than they will be, so the file
    // system counts no fewer video files than the authoring writes.
    std::vector<DvdTitle> titles;
    std::vector<int> trackOfTitle;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        if (seconds[i] > 0) {
            // total is above 0 here, since seconds[i] alone is above 0 and total sums every
            // non-negative length.
            const double share = static_cast<double>(disc.sectors * kDvdSectorBytes) * seconds[i] / total;
            titles.push_back({static_cast<std::int64_t>(share), DvdTitleVobus(seconds[i]), seconds[i]});
            trackOfTitle.push_back(static_cast<int>(i));
        }
    }
    std::int64_t own = 0;
    const DvdImageSectors image = DvdTitlesImage(disc, titles, trackOfTitle);
    if (image.error.empty()) {
        // One sector per title for the end of its video file; when the titles are refused, only
        // the rounding allowance below is kept.
        own = image.ifos + image.fileSystem + static_cast<std::int64_t>(titles.size());
    }
    // Half a unit of rate over all the seconds, in bits, turned into bytes: divisor 1, 3600 s and
    // mux 1 give 0.5 × 3600 / 8 × 1024 = 230400 bytes, i.e. 113 sectors.
    const double roundingBytes = 0.5 / unitDivisor * total * muxFactor / 8 * 1024;
    own += static_cast<std::int64_t>(std::ceil(roundingBytes / kDvdSectorBytes));
    const double room = static_cast<double>(std::max<std::int64_t>(disc.sectors - own, 0));
    // E.g. 1000 sectors of room / 512 = 1.953 MB, floored to 1.95.
    return std::floor(room / kVcdSectorsPerMB * 100) / 100;
}

ImagePrediction PredictDvdImage(const core::PlanState& plan, const DvdDisc& disc,
                                std::optional<std::int32_t> automaticRate)
{
    ImagePrediction image;
    image.disc = FactsOfMedium(Medium::DvdVideo).name;
    image.discSectors = disc.sectors;
    const auto sectors = ImageSectors(plan, disc, automaticRate);
    image.imageSectors = sectors.value_or(0);
    image.fits = sectors && *sectors <= disc.sectors;
    return image;
}

std::optional<std::int32_t> DvdAuthoringExactRate(const core::PlanState& plan, const DvdDisc& disc)
{
    bool anyAutomatic = false;
    for (int i = 0; i < plan.UsedTracks; ++i) {
        anyAutomatic = anyAutomatic || plan.Tracks[static_cast<std::size_t>(i)].VideoFixed == 0;
    }
    const auto fits = [&](std::int32_t rate) {
        const auto sectors = ImageSectors(plan, disc, rate);
        return sectors && *sectors <= disc.sectors;
    };
    // Returns nothing when no track is automatic or even rate 0 overflows; otherwise the search
    // starts from a rate known to fit.
    if (!anyAutomatic || !fits(0)) {
        return std::nullopt;
    }
    return HighestFittingRate(std::numeric_limits<std::int32_t>::max(), fits);
}

PlanSummary SummarizeDvdPlan(const core::PlanState& plan, const DvdDisc& disc)
{
    PlanSummary summary = SummarizePlan(plan);
    summary.image = PredictDvdImage(plan, disc);
    // A negative common rate means the plan cannot fit, whatever the image says.
    const bool rateUsable = !summary.videoBitrate || *summary.videoBitrate >= 0;
    summary.fits = rateUsable && summary.image->fits;
    // Its titles are always encoded within the standard: a track planned above it is said to be, and
    // encoded at it.
    summary.encodedWithinStandard = true;
    MarkAboveStandard(summary, plan, [](double audioKbps) -> std::optional<double> {
        // The cap is divided by 1000 and floored to whole kbps, so a track is marked only above
        // that whole value.
        return std::floor(static_cast<double>(DvdVideoCapBits(audioKbps)) / 1000);
    });
    return summary;
}

} // namespace corvane::disc
