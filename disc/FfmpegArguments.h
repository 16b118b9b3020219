#pragma once

#include "core/Plan.h"
#include "disc/PictureShape.h"
#include "disc/Targets.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane::disc {

/// The pictures and the sound of a file to encode, as the probe found them.
struct SourcePictures
{
    bool hasVideo = false;
    int width = 0;
    int height = 0;
    int frameRateNum = 0; ///< 0 when unknown
    int frameRateDen = 0;
    int sampleAspectNum = 0; ///< the shape of a picture element; 0/0 when unknown (square)
    int sampleAspectDen = 0;
    bool hasAudio = true;
    int audioChannels = 0; ///< 0 when unknown
};

/// One file to encode at its planned rates.
struct EncodeTrack
{
    std::string input;      ///< absolute path
    std::int32_t videoKbps; ///< the plan's video bitrate, in the plan's kilo
    double audioKbps;       ///< the plan's audio bitrate
    double seconds;         ///< the measured length
    double plannedBytes;    ///< the plan's size of the track
    SourcePictures pictures;
    /// The system every file of a disc is encoded in, the same for the whole set; none where each
    /// file keeps its own (files on a hard disk).
    std::optional<TvSystem> system = std::nullopt;
};

/// A source's own system: PAL for 25 or 50 pictures a second and for an unknown rate, NTSC otherwise.
TvSystem SystemOf(const SourcePictures& pictures);

/// The system of most of the set's playing time (`seconds[i]` the length of `pictures[i]`); PAL when
/// both systems play equally long.
TvSystem SystemOfMostTime(std::span<const SourcePictures> pictures, std::span<const double> seconds);

/// The video bitrate in bits a second that ffmpeg gets for a track in mode `mode` (its option index):
/// the plan's rate converted from its kilo (1000 bits for 1000-byte kilos, 1024 bits otherwise),
/// lowered where the format's overhead would make the file larger than the plan's size less
/// `kSafetyShare` and `kHardEndBytes`, never raised.
std::int64_t AimedVideoBits(int mode, bool kilo1024, const EncodeTrack& track);

/// The audio bitrates ffmpeg's MP2 encoder takes, in kbps.
bool Mp2Takes(double kbps);

/// ffmpeg's arguments (after the program's name) that encode `track` in mode `mode` into `output`, an
/// absolute path: input and output as "file:" URLs, so that no name is read as an option or a
/// protocol; constant bitrate at the aimed rate; the picture size and rate made valid for the mode (a
/// mode of fixed pictures in the track's system, else the source's; 23.976 film on an NTSC disc keeps
/// its rate),
/// and for a mode of fixed picture size the source letterboxed or pillarboxed into it, never stretched;
/// MP2 audio at the track's rate, or none for 0, and a silent track at that rate for a source without
/// sound (a second input, the encode ending with the pictures); ffmpeg never overwrites.
std::vector<std::string> FfmpegArguments(int mode, bool kilo1024, const EncodeTrack& track, const std::string& output);

/// The AC-3 bitrates a DVD-Video takes, in kbps (`kAc3Kbps`).
bool Ac3Takes(double kbps);

/// The highest video bitrate in bits a second of a DVD-Video track with `audioKbps` of audio: 9800 kbps,
/// and video and audio with what the format adds (`kDvdFormat`'s share and bytes a second) within the
/// 10,080 kbps of the whole stream.
std::int64_t DvdVideoCapBits(double audioKbps);

/// The video bitrate in bits a second that ffmpeg gets for a DVD-Video track: as `AimedVideoBits`, with
/// the dvd format's share, its bytes a second and a file's, then no more than `DvdVideoCapBits`.
std::int64_t DvdAimedVideoBits(bool kilo1024, const EncodeTrack& track);

/// Where a source's picture lands on a DVD-Video of `system`: 720x576 on PAL, 720x480 on NTSC, flagged
/// 4:3 or 16:9, whichever is nearer the source's display aspect, black bars for the rest.
PictureFit DvdPictureFit(const SourcePictures& pictures, TvSystem system);

/// Whether a source is film (23.976 or 24 pictures a second) that goes onto a DVD-Video of `system`
/// NTSC by telecine: every four pictures become five interlaced ones at 29.97, as a player's pulldown would
/// show them, since the authoring tool refuses progressive 23.976 without pulldown flags and ffmpeg
/// writes none.
bool DvdTelecine(const SourcePictures& pictures, TvSystem system);

/// ffmpeg's arguments that encode `track` into `output` for a DVD-Video: `-target pal-dvd` or
/// `ntsc-dvd` (MPEG-2, the picture rate, GOPs of 15 or 18, 2048-byte packs with navigation packs),
/// constant bitrate at `DvdAimedVideoBits` with the standard's buffer, the picture placed by
/// `DvdPictureFit` and its aspect flagged, film telecined, AC-3 stereo at 48 kHz at the track's rate (a
/// silent track at that rate for a source without sound), or none for 0; ffmpeg never overwrites.
std::vector<std::string> DvdFfmpegArguments(bool kilo1024, const EncodeTrack& track, const std::string& output);

} // namespace corvane::disc
