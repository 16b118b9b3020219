#pragma once

// Planning the files of a set that are still to be encoded once some are: the files already encoded
// count at what they really take on the medium, and the rest share what is left at one common rate,
// so that one file that came out over or under its plan is made up for by the files after it.

#include "disc/DvdPlan.h"

#include <cstdint>
#include <optional>
#include <span>

namespace corvane::core {
struct PlanState;
struct Track;
} // namespace corvane::core

namespace corvane::disc {

/// What an encoded file really takes, as the counters of its medium count it.
struct EncodedFile
{
    std::int64_t bytes = 0;   ///< the file's size
    std::int64_t sectors = 0; ///< a VideoCD's or SVCD's: its stream's sectors (`VcdSectorCounter`)
    std::int64_t vobus = 0;   ///< a DVD-Video's: its VOBUs (`DvdVobuCounter`)
};

/// The answer of a re-planning.
struct Replan
{
    /// The common video rate of the tracks still to encode, in whole kbps of the plan's kilo: the
    /// highest at which the set fits. None when no track is left to plan, or when even 0 kbps does not fit.
    std::optional<std::int32_t> videoKbps;
    bool fits = false; ///< the set fits the medium with the open tracks at that rate (at 0 without one)
    /// The rate is the highest the standard lets every open track have: the rest of the medium stays free.
    bool atStandardCap = false;
    std::int64_t used = 0;     ///< the predicted set: a disc's image sectors, a hard disk's bytes
    std::int64_t capacity = 0; ///< the disc's sectors, or the bytes of the hard disk's room
};

/// The highest video rate track `t` of `plan` is encoded at, in the plan's kilo: a DVD-Video's (`dvd`)
/// always, a VideoCD's or SVCD's with `standard`; none: no limit.
std::optional<std::int32_t> EncodeCap(const core::PlanState& plan, const DvdDisc* dvd, bool standard,
                                      const core::Track& t);

/// The rate of the automatic tracks of `plan` not yet encoded, `encoded[i]` holding what track i really
/// takes once it is encoded (a missing or empty entry: not yet). `plan` is the calculated plan with the
/// user's fixed tracks fixed (after --authoring-exact, the plan before its rate was fixed); `dvd` the
/// disc of a DVD-Video, none for a VideoCD, SVCD or hard disk (the plan's format tells them apart);
/// `standard` caps a VideoCD's and an SVCD's rates at their standard's (a DVD-Video's always are).
///
/// The set is predicted as its medium's model predicts it: an encoded file at its real sectors (a
/// VideoCD's or SVCD's tracks with the sectors the authoring adds to each track and the disc, a
/// DVD-Video's titles with their real bytes and VOBUs in the image with its information files and file
/// system) or bytes (a hard disk's room); a track not yet encoded at the plan's size of its rate, an
/// automatic track at the common rate, a fixed track at its own; each within the standard's rate. The
/// common rate is no higher than the lowest standard rate of the automatic tracks still open.
Replan ReplanRemaining(const core::PlanState& plan, const DvdDisc* dvd, bool standard,
                       std::span<const std::optional<EncodedFile>> encoded);

/// The rate to encode automatic track `track` again at, when it was encoded at `encodedKbps` (in
/// `encoded[track]`) and the set came out over the medium. The track is predicted at the plan's size of
/// a rate scaled by what its encode really took against the plan's size at `encodedKbps`, and the
/// answer is the highest rate up to `encodedKbps` at which the set fits (`encodedKbps` itself: it
/// already does); other tracks not yet encoded share that rate. None when the track was not encoded, is
/// fixed or has no length, or when no rate fits.
Replan RetryRate(const core::PlanState& plan, const DvdDisc* dvd, bool standard,
                 std::span<const std::optional<EncodedFile>> encoded, int track, std::int32_t encodedKbps);

/// The rate to encode automatic track `track` again at, when it was encoded at `encodedKbps` (in
/// `encoded[track]`) and the set came out well under the medium. The track is predicted at what it
/// really took plus what the plan's size grows from `encodedKbps` to the rate, and `kSafetyShare` of
/// that growth more; the answer is the highest rate, within the standard, at which the set fits
/// (`encodedKbps` or lower: no room to gain). None as for `RetryRate`.
Replan RaiseRate(const core::PlanState& plan, const DvdDisc* dvd, bool standard,
                 std::span<const std::optional<EncodedFile>> encoded, int track, std::int32_t encodedKbps);

} // namespace corvane::disc
