#include "disc/Replan.h"

#include "core/Plan.h"
#include "disc/FfmpegArguments.h"
#include "disc/MediaPresets.h"
#include "disc/PlanSummary.h"
#include "disc/Targets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace corvane::disc {

namespace {

// An encoded track to encode again: at a rate its size is predicted as `scale` times the plan's size
// there, plus `offset` bytes.
struct Reopened
{
    int track = -1;
    double scale = 1;
    double offset = 0;
};

// The set of a plan on its medium, predicted with some tracks encoded and the others at their rates.
class SetModel
{
public:
    SetModel(const core::PlanState& plan, const DvdDisc* dvd, bool standard,
             std::span<const std::optional<EncodedFile>> encoded)
        : m_plan(plan)
        , m_dvd(dvd)
        , m_standard(standard)
        , m_encoded(encoded)
        , m_a(core::UnitDivisor(plan.Unit))
        , m_m(core::MuxFactor(plan))
        , m_medium(FactsOfMedium(FactsOfDisc(plan.Format, plan.Mode).medium))
    {}

    const core::Track& TrackAt(int i) const { return m_plan.Tracks[static_cast<std::size_t>(i)]; }

    const EncodedFile* Encoded(int i) const
    {
        const auto at = static_cast<std::size_t>(i);
        return at < m_encoded.size() && m_encoded[at] ? &*m_encoded[at] : nullptr;
    }

    // An automatic track with a length that is not yet encoded: the common rate is its.
    bool Open(int i) const { return TrackAt(i).Length > 0 && TrackAt(i).VideoFixed == 0 && Encoded(i) == nullptr; }

    std::optional<std::int32_t> Cap(const core::Track& t) const { return EncodeCap(m_plan, m_dvd, m_standard, t); }

    std::int32_t Capped(const core::Track& t, std::int32_t kbps) const
    {
        const auto cap = Cap(t);
        return cap ? std::min(kbps, *cap) : kbps;
    }

    // The plan's size of the track at `kbps`, in bytes.
    double ModelBytes(const core::Track& t, std::int32_t kbps) const
    {
        return static_cast<double>(core::TrackSizeMB(t, kbps, m_a, m_m)) * static_cast<double>(kBytesPerMB);
    }

    // What an encoded file takes in the terms the model scales: a disc's sectors as bytes of 2324 on a
    // VideoCD or SVCD, the file's bytes elsewhere.
    double RealBytes(const EncodedFile& file) const
    {
        return IsVcd() ? static_cast<double>(file.sectors * kVcdSectorBytes) : static_cast<double>(file.bytes);
    }

    std::int64_t Capacity() const
    {
        if (m_dvd) {
            return m_dvd->sectors;
        }
        if (IsVcd()) {
            return DiscSectors(m_plan.MediaSize);
        }
        return static_cast<std::int64_t>(std::floor(std::max(m_plan.AvailableKB, 0.0) * 1024));
    }

    // The predicted set with the open tracks at `kbps`, and the reopened track (encoded, to encode again)
    // as `Reopened` takes it there; none when the DVD-Video model refuses the titles.
    std::optional<std::int64_t> Predict(std::int32_t kbps, const Reopened& reopened = {}) const
    {
        const int scaledTrack = reopened.track;
        std::int64_t total = IsVcd() ? m_medium.discSectors : 0;
        std::vector<DvdTitle> titles;
        std::vector<int> trackOfTitle;
        for (int i = 0; i < m_plan.UsedTracks; ++i) {
            const core::Track& t = TrackAt(i);
            if (t.Length <= 0) {
                continue; // a gap is no file
            }
            const EncodedFile* file = Encoded(i);
            double bytes = 0;
            if (i == scaledTrack) {
                bytes = std::max(reopened.scale * ModelBytes(t, Capped(t, kbps)) + reopened.offset, 0.0);
            } else if (file) {
                bytes = RealBytes(*file);
            } else {
                bytes = ModelBytes(t, Capped(t, t.VideoFixed == 0 ? kbps : t.VideoBitrate));
            }
            if (m_dvd) {
                const std::int64_t vobus = file ? file->vobus : DvdTitleVobus(t.Length);
                titles.push_back({static_cast<std::int64_t>(std::ceil(std::max(bytes, 0.0))), vobus, t.Length});
                trackOfTitle.push_back(i);
            } else if (IsVcd()) {
                const std::int64_t sectors =
                    file && i != scaledTrack ? file->sectors : TrackSectors(bytes, t.Length, m_medium.sectorsPerSecond);
                total += sectors + m_medium.trackSectors;
            } else {
                total += static_cast<std::int64_t>(std::ceil(std::max(bytes, 0.0)));
            }
        }
        if (m_dvd) {
            const DvdImageSectors image = DvdTitlesImage(*m_dvd, titles, trackOfTitle);
            if (!image.error.empty()) {
                return std::nullopt;
            }
            return image.total;
        }
        return total;
    }

    // The highest rate up to `highest` at which the set fits, with the reopened track as `Predict` takes it.
    Replan Highest(std::int32_t highest, bool capBinds, const Reopened& reopened = {}) const
    {
        Replan replan;
        replan.capacity = Capacity();
        const auto fits = [&](std::int32_t kbps) {
            const auto used = Predict(kbps, reopened);
            return used && *used <= replan.capacity;
        };
        if (highest < 0 || !fits(0)) {
            replan.used = Predict(0, reopened).value_or(0);
            return replan;
        }
        replan.videoKbps = HighestFittingRate(highest, fits);
        replan.fits = true;
        replan.atStandardCap = capBinds && *replan.videoKbps == highest;
        replan.used = Predict(*replan.videoKbps, reopened).value_or(0);
        return replan;
    }

    // The lowest cap of the open tracks and of `also` (a track to reopen; -1 none).
    std::optional<std::int32_t> LowestCap(int also = -1) const
    {
        std::optional<std::int32_t> lowest;
        for (int i = 0; i < m_plan.UsedTracks; ++i) {
            if (Open(i) || i == also) {
                if (const auto cap = Cap(TrackAt(i))) {
                    lowest = std::min(lowest.value_or(*cap), *cap);
                }
            }
        }
        return lowest;
    }

private:
    bool IsVcd() const { return !m_dvd && m_plan.Format == core::MediaFormat::VideoCD; }

    const core::PlanState& m_plan;
    const DvdDisc* m_dvd;
    bool m_standard;
    std::span<const std::optional<EncodedFile>> m_encoded;
    double m_a;
    double m_m;
    const MediumFacts& m_medium;
};

} // namespace

std::optional<std::int32_t> EncodeCap(const core::PlanState& plan, const DvdDisc* dvd, bool standard,
                                      const core::Track& t)
{
    if (dvd) {
        const double bits = static_cast<double>(FactsOfUnit(plan.Unit).bits);
        return static_cast<std::int32_t>(std::floor(static_cast<double>(DvdVideoCapBits(t.AudioBitrate)) / bits));
    }
    return standard ? StandardRateInPlanKilo(plan, t.AudioBitrate) : std::nullopt;
}

Replan ReplanRemaining(const core::PlanState& plan, const DvdDisc* dvd, bool standard,
                       std::span<const std::optional<EncodedFile>> encoded)
{
    const SetModel set(plan, dvd, standard, encoded);
    bool anyOpen = false;
    for (int i = 0; i < plan.UsedTracks; ++i) {
        anyOpen = anyOpen || set.Open(i);
    }
    if (!anyOpen) {
        // Nothing left to plan: the set as it stands.
        Replan replan;
        replan.capacity = set.Capacity();
        const auto used = set.Predict(0);
        replan.used = used.value_or(0);
        replan.fits = used && *used <= replan.capacity;
        return replan;
    }
    const auto cap = set.LowestCap();
    return set.Highest(cap.value_or(std::numeric_limits<std::int32_t>::max()), cap.has_value());
}

namespace {

// The encoded track `track` of `encoded` at `encodedKbps`, checked as one that may be encoded again:
// its plan's size there, or nothing.
std::optional<double> ReopenablePlannedBytes(const SetModel& set, const core::PlanState& plan, int track,
                                             std::int32_t encodedKbps)
{
    if (track < 0 || track >= plan.UsedTracks || set.Encoded(track) == nullptr) {
        return std::nullopt;
    }
    const core::Track& t = set.TrackAt(track);
    const double planned = set.ModelBytes(t, set.Capped(t, encodedKbps));
    if (t.VideoFixed != 0 || t.Length <= 0 || planned <= 0 || encodedKbps < 0) {
        return std::nullopt;
    }
    return planned;
}

} // namespace

Replan RetryRate(const core::PlanState& plan, const DvdDisc* dvd, bool standard,
                 std::span<const std::optional<EncodedFile>> encoded, int track, std::int32_t encodedKbps)
{
    const SetModel set(plan, dvd, standard, encoded);
    Replan none;
    none.capacity = set.Capacity();
    const auto planned = ReopenablePlannedBytes(set, plan, track, encodedKbps);
    if (!planned) {
        return none;
    }
    // The encode took this share of its plan; at another rate it is taken to take the same share.
    const double scale = set.RealBytes(*set.Encoded(track)) / *planned;
    const auto cap = set.LowestCap(track);
    const std::int32_t highest = cap ? std::min(*cap, encodedKbps) : encodedKbps;
    return set.Highest(highest, cap && *cap <= encodedKbps, {track, scale, 0});
}

Replan RaiseRate(const core::PlanState& plan, const DvdDisc* dvd, bool standard,
                 std::span<const std::optional<EncodedFile>> encoded, int track, std::int32_t encodedKbps)
{
    const SetModel set(plan, dvd, standard, encoded);
    Replan none;
    none.capacity = set.Capacity();
    const auto planned = ReopenablePlannedBytes(set, plan, track, encodedKbps);
    if (!planned) {
        return none;
    }
    // What an encode falls short of its plan is mostly a fixed amount (the aim's reserve, the decoder
    // buffer's filling), so the track is taken to grow by what the plan grows, and by the encoder's
    // spread more, from what it really took.
    const double scale = 1 + kSafetyShare;
    const double offset = set.RealBytes(*set.Encoded(track)) - scale * *planned;
    const auto cap = set.LowestCap(track);
    const std::int32_t highest = cap.value_or(std::numeric_limits<std::int32_t>::max());
    return set.Highest(highest, cap.has_value(), {track, scale, offset});
}

} // namespace corvane::disc
