#pragma once

#include "core/Plan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::settings {

/// The values of one track that a work file gives. A track's value sets its fields from the first on, as
/// many as it has: a short one leaves the later fields empty.
struct WorkFileTrack
{
    std::optional<float> VideoFixed; ///< 0 or 1
    std::optional<std::int32_t> VideoBitrate;
    std::optional<std::int16_t> AudioOwn; ///< 0 or 1
    std::optional<float> AudioBitrate;
    std::optional<float> Length;
};

/// What a work file sets of a plan, and its title. A value the file does not set is empty and leaves the
/// plan's value as it was: the window's load puts a file into the cleared plan, so such values keep their
/// defaults.
struct WorkFile
{
    std::string Title;
    std::optional<double> MediaSize;
    std::optional<double> AllAudioBitrate;
    std::optional<core::MediaFormat> Format;
    std::optional<core::KbUnit> Unit;
    std::optional<std::int16_t> Page;
    std::optional<core::MpegMode> Mode;
    std::optional<double> UserMuxRatio;
    std::vector<WorkFileTrack> Tracks; ///< track index t at t; no more than the plan's 70

    /// Puts the values the file sets into `plan`; every other value of `plan` stays.
    void ApplyTo(core::PlanState& plan) const;
};

/// Reads the bytes of a work file, in either of its forms. A file whose first line begins with "[" (after
/// a byte-order mark, if any) has the sectioned form; any other first line, an empty one too, is the
/// title of the older line form. Each line is read in its own encoding (see `TextFile.h`).
///
/// - Sectioned form: the title and every head value but the mux ratio are set whether their keys stand
///   in the file or not (a missing number reads as 0); the mux ratio only when it is a number above 0.
///   The tracks are the DATA keys "0" to Number − 1; without a count that is a number, the DATA keys
///   from "0" on as long as they follow each other.
/// - Older form: lines before the first "[HEAD]" or "[DATA]" are passed over. A HEAD line sets as many
///   of media size, audio bitrate, format, unit, page and mode as it has fields, and the mode to VCD when
///   it has fewer than six. A DATA line is the next track; the count runs on across sections.
///
/// Nothing is refused: a value that is not a number reads as 0, whole numbers are rounded (halves to
/// even), values out of range are held to the nearest valid one (format and unit 0..1, page 0..6, mode
/// 0..4, the fixed and own-audio marks 0..1, floats to the float range), tracks past the 70th are
/// ignored, and a track value sets the fields it has.
WorkFile ReadWorkFile(std::string bytes);

/// The title `ReadWorkFile` gives for these bytes, read without the rest of the file.
std::string ReadWorkFileTitle(std::string bytes);

/// The key of track `track` (0 to 69) in section DATA: the index in decimal.
std::string_view WorkFileTrackKey(int track);

} // namespace corvane::settings
