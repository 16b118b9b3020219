#pragma once

// A plan of files on a disk authored as a DVD-Video: the planner knows VideoCDs and disks, so a DVD is
// planned as files (MPEG-2 at the DVD's mux ratio) in the room the disc leaves besides its own files,
// and its answer is the image that the authoring tool and the ISO maker will make of those files.

#include "disc/DvdVideoImage.h"
#include "disc/PlanSummary.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::core {
struct PlanState;
}

namespace corvane::disc {

/// The disc a DVD-Video plan is authored onto.
struct DvdDisc
{
    std::int64_t sectors = kDvd5Sectors; ///< its sectors of 2048 bytes
    /// Each track's title set, 0 up: one set for each picture size and display aspect, numbered in the
    /// order the tracks first show it, as the authoring makes them. A track past the end is in set 0.
    /// The titles play in the tracks' order: a title entered from another set costs the disc's manager
    /// a chain (`CountDvdImageSectors`).
    std::vector<int> titleSetOfTrack;
};

/// The VOBUs of a title of `seconds` counted for the image: ffmpeg's dvd muxer starts one at each GOP
/// (15 pictures at 25 a second, 18 at 29.97: 1.67 a second); two a second and one more is never fewer.
std::int64_t DvdTitleVobus(double seconds);

/// The title sets of `titles` on `disc`: each title, of track `trackOfTitle[i]`, in its track's set;
/// sets left without titles are dropped.
std::vector<DvdTitleSet> DvdTitleSets(const DvdDisc& disc, const std::vector<DvdTitle>& titles,
                                      const std::vector<int>& trackOfTitle);

/// The image of `titles` on `disc` (`CountDvdImageSectors`): in their title sets, played in the tracks'
/// order, with the chains of the disc's information file that enter a title from another set.
DvdImageSectors DvdTitlesImage(const DvdDisc& disc, const std::vector<DvdTitle>& titles,
                               const std::vector<int>& trackOfTitle);

/// The MB of the room a plan of tracks of `seconds` (0: a gap, no title) gets on `disc`: its sectors
/// less those of the information files, the file system, a sector a title for the end of its video
/// file and the storing of its size, and what rounding the common rate to a whole kbps may add
/// (0.5 kbps of the unit whose divisor is `unitDivisor` over all the tracks, times `muxFactor`); in MB
/// of 512 sectors, rounded down to the hundredth the medium size box takes. Planned in this room, the
/// tracks' files at their planned sizes make an image that fits the disc.
double DvdRoomMB(const DvdDisc& disc, const std::vector<double>& seconds, double unitDivisor, double muxFactor);

/// The image the plan's tracks that have a length make as DVD-Video titles, each as large as its
/// planned size (the encode is aimed below it), with the automatic tracks at the common rate
/// `automaticRate` when one is given. Titles the model refuses (none, more than 99) make no image
/// (0 sectors) that does not fit.
ImagePrediction PredictDvdImage(const core::PlanState& plan, const DvdDisc& disc,
                                std::optional<std::int32_t> automaticRate = std::nullopt);

/// The highest common video bitrate (0 or more) of the automatic tracks for which the predicted DVD-Video
/// image fits the disc; nothing when none does or no track is automatic.
std::optional<std::int32_t> DvdAuthoringExactRate(const core::PlanState& plan, const DvdDisc& disc);

/// The summary of a DVD-Video plan: the room's figures as for a disk, and the answer the image's: it
/// fits when the common rate is not negative and the predicted image fits the disc.
PlanSummary SummarizeDvdPlan(const core::PlanState& plan, const DvdDisc& disc);

} // namespace corvane::disc
