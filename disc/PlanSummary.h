#pragma once

#include "disc/Targets.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace corvane::core {
struct PlanState;
}

namespace corvane::disc {

/// A VideoCD or SVCD as the authoring tool lays it out: every MPEG pack of a track takes one Mode 2
/// sector of 2324 bytes; each track and the disc add the sectors of their target's row (a VideoCD 225
/// a track, an SVCD 150, both 450 for the disc). A disc of M MB holds M × 512 sectors (2048 bytes each
/// in its data mode). The image file holds 2352 bytes a sector.
inline constexpr std::int64_t kVcdSectorBytes = 2324;
inline constexpr std::int64_t kVcdImageSectorBytes = 2352;
inline constexpr std::int64_t kVcdTrackOverheadSectors = kMedia[0].trackSectors;
inline constexpr std::int64_t kVcdFixedSectors = kMedia[0].discSectors;
inline constexpr std::int64_t kVcdSectorsPerMB = 512;
/// A standard VideoCD stream runs at 75 sectors a second; the multiplexer pads slower ones up to it.
/// An SVCD's does not pad (300 kbps of video took 26 sectors a second).
inline constexpr double kVcdSectorsPerSecond = kMedia[0].sectorsPerSecond;

/// The sectors of a disc of `mediaSizeMB` MB, whole sectors only.
std::int64_t DiscSectors(double mediaSizeMB);

/// The sectors a track of `bytes` planned bytes and `seconds` takes: one per 2324 bytes, and at
/// least `sectorsPerSecond` a second (a VideoCD's 75; 0 for an SVCD).
std::int64_t TrackSectors(double bytes, double seconds, double sectorsPerSecond = kVcdSectorsPerSecond);

/// The highest video bitrate, in kbps of 1000 bits, that a disc's standard lets a track with
/// `audioKbps` of audio have, from the medium's row: at most its video rate, its video and audio
/// together less the audio, and its whole stream (what the mode's format adds counted) less the
/// audio, of those it sets. None for a medium without such rates (a hard disk).
std::optional<double> StandardVideoKbps(const MediumFacts& medium, const ModeFacts& mode, double audioKbps);

/// The highest whole video rate in the plan's kilo that the standard of the plan's disc lets a track
/// with `audioKbps` of audio have; none for a medium without such rates (a hard disk).
std::optional<std::int32_t> StandardRateInPlanKilo(const core::PlanState& plan, double audioKbps);

/// The video bitrate track `t` of the plan is encoded at: its planned rate, or with `standard` no more
/// than the disc's standard lets it have (rounded down to a whole kbps of the plan's kilo).
std::int32_t EncodedVideoKbps(const core::PlanState& plan, const core::Track& t, bool standard);

/// The authored image a VideoCD plan predicts, against the disc.
struct ImagePrediction
{
    std::string_view disc; ///< the disc's name: "VideoCD", or "SVCD" in SVCD mode
    std::int64_t imageSectors = 0;
    std::int64_t discSectors = 0;
    bool fits = false;
};

/// The image of the plan's tracks that have a length, at their planned sizes, or with the automatic
/// tracks at the common rate `automaticRate` when one is given; with `standard` each track at no more
/// than the standard's rate.
ImagePrediction PredictImage(const core::PlanState& plan, std::optional<std::int32_t> automaticRate = std::nullopt,
                             bool standard = false);

/// The highest rate from 0 to `highest` at which `fits(rate)` holds, for a set that grows with the
/// rate (`fits` holds up to some rate and not above it) and fits at 0.
template <typename Fits>
std::int32_t HighestFittingRate(std::int32_t highest, const Fits& fits)
{
    std::int64_t low = 0;
    std::int64_t high = highest;
    while (low < high) {
        const std::int64_t mid = low + (high - low + 1) / 2;
        if (fits(static_cast<std::int32_t>(mid))) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return static_cast<std::int32_t>(low);
}

/// The highest common video bitrate (0 or more) of the automatic tracks for which the predicted
/// image fits the disc; nothing when none does or no track is automatic. The tracks' sizes are
/// computed as the plan computes them. With `standard` the rate is no higher than the standard lets
/// every automatic track have.
std::optional<std::int32_t> AuthoringExactRate(const core::PlanState& plan, bool standard = false);

/// The plain answer to "does it fit?".
struct PlanSummary
{
    std::optional<std::int32_t> videoBitrate; ///< the automatic tracks' common rate; none without such tracks
    double roomMB = 0;                        ///< AvailableKB in MB
    double streamMB = 0;                      ///< the sum of the tracks' sizes
    double freeMB = 0;                        ///< room − stream, negative when over
    double allowanceMB = 0;                   ///< what rounding the common rate to a whole kbps may add
    bool roomFits = false;                    ///< the stream in the room (the window's answer)
    bool fits = false;                        ///< the answer for the medium as it will be used
    std::optional<ImagePrediction> image;     ///< for a disc
    /// For a disc: whether every track's planned video rate is within the standard's.
    std::optional<bool> standard;
    /// For a disc whose standard sets a rate: the first track above it, its planned and its highest
    /// standard video rate in kbps of 1000 bits.
    int aboveTrack = 0;
    double aboveKbps = 0;
    double standardKbps = 0;
    /// A DVD-Video's tracks are encoded at no more than the standard's rate whatever the plan says.
    bool encodedWithinStandard = false;
    /// With --standard: the tracks encoded at no more than the standard's rate, their stream's MB and
    /// what that leaves of the room (the image above counts the same tracks).
    bool capped = false;
    double cappedStreamMB = 0;
    double cappedFreeMB = 0;
};

/// Sets `summary.standard`: whether every track with a length has a planned video rate within
/// `standardKbps` of its audio rate (kbps of 1000 bits; none: no limit), and when not, the first track
/// above it.
void MarkAboveStandard(PlanSummary& summary, const core::PlanState& plan,
                       const std::function<std::optional<double>(double audioKbps)>& standardKbps);

/// The summary of a calculated plan. The stream fits the room when the common rate is not negative
/// and the stream exceeds the room by no more than the rounding of the common rate can add
/// (0.5 / a × L × m / 8 KB, L the automatic tracks' length) and the 32-bit storing of the track sizes.
/// The plan fits a disk when its stream fits the room, and a disc when the common rate is not negative
/// and the predicted image fits the disc: that image is what will be burnt, the room only the classic
/// estimate of it. With `standard` the tracks are counted at no more than the standard's rate.
PlanSummary SummarizePlan(const core::PlanState& plan, bool standard = false);

} // namespace corvane::disc
