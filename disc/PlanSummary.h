#pragma once

#include <cstdint>
#include <optional>

namespace corvane::core {
struct PlanState;
}

namespace corvane::disc {

/// A VideoCD as the authoring tool lays it out: every MPEG pack of a track takes one Mode 2 sector
/// of 2324 bytes; each track adds a 150-sector pregap and 30 + 45 sectors of margins; the disc adds
/// 450 sectors for its file system, the VideoCD info files and the lead-out gap. A disc of M MB
/// holds M × 512 sectors (2048 bytes each in its data mode). The image file holds 2352 bytes a sector.
inline constexpr std::int64_t kVcdSectorBytes = 2324;
inline constexpr std::int64_t kVcdImageSectorBytes = 2352;
inline constexpr std::int64_t kVcdTrackOverheadSectors = 225;
inline constexpr std::int64_t kVcdFixedSectors = 450;
inline constexpr std::int64_t kVcdSectorsPerMB = 512;
/// A standard VideoCD stream runs at 75 sectors a second; the multiplexer pads slower ones up to it.
inline constexpr double kVcdSectorsPerSecond = 75;

/// The sectors of a disc of `mediaSizeMB` MB, whole sectors only.
std::int64_t DiscSectors(double mediaSizeMB);

/// The sectors a track of `bytes` planned bytes and `seconds` takes: one per 2324 bytes, and at
/// least 75 a second.
std::int64_t TrackSectors(double bytes, double seconds);

/// The authored image a VideoCD plan predicts, against the disc.
struct ImagePrediction
{
    std::int64_t imageSectors = 0;
    std::int64_t discSectors = 0;
    bool fits = false;
};

/// The image of the plan's tracks that have a length, at their planned sizes.
ImagePrediction PredictImage(const core::PlanState& plan);

/// The highest common video bitrate (0 or more) of the automatic tracks for which the predicted
/// image fits the disc; nothing when none does or no track is automatic. The tracks' sizes are
/// computed as the plan computes them.
std::optional<std::int32_t> AuthoringExactRate(const core::PlanState& plan);

/// The plain answer to "does it fit?".
struct PlanSummary
{
    std::optional<std::int32_t> videoBitrate; ///< the automatic tracks' common rate; none without such tracks
    double roomMB = 0;                        ///< AvailableKB in MB
    double streamMB = 0;                      ///< the sum of the tracks' sizes
    double freeMB = 0;                        ///< room − stream, negative when over
    double allowanceMB = 0;                   ///< what rounding the common rate to a whole kbps may add
    bool fits = false;
    std::optional<ImagePrediction> image; ///< for a VideoCD
};

/// The summary of a calculated plan. It fits when the common rate is not negative and the stream
/// exceeds the room by no more than the rounding of the common rate can add (0.5 / a × L × m / 8 KB,
/// L the automatic tracks' length) and the 32-bit storing of the track sizes.
PlanSummary SummarizePlan(const core::PlanState& plan);

} // namespace corvane::disc
