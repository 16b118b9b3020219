#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli {

/// The pictures of a file to encode, as the probe found them.
struct SourcePictures
{
    bool hasVideo = false;
    int width = 0;
    int height = 0;
    int frameRateNum = 0; ///< 0 when unknown
    int frameRateDen = 0;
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
};

/// The MPEG mode by its option index (VCD 0, SVCD 1, User 2, Mpeg1 3, Mpeg2 4), what ffmpeg is asked to
/// write for it, and how much the format adds to the elementary streams, measured with ffmpeg 5.1: the
/// file is about `rateFactor` × (video + audio bits) / 8 + `fileBytes`.
struct ModeFormat
{
    const char* muxer;       ///< the -f value, or the VideoCD target
    double rateFactor;       ///< bytes of the file per byte of the streams
    double fileBytes;        ///< bytes each file adds whatever its length (mostly the filling of the buffer)
    std::int64_t bufferBits; ///< -bufsize
};
const ModeFormat& FormatOfMode(int mode);

/// The share of the planned size the script leaves free against the spread of the encoder.
inline constexpr double kSafetyShare = 0.005;

/// The video bitrate in bits a second that ffmpeg gets for a track: the plan's rate converted from its
/// kilo (1000 bits for 1000-byte kilos, 1024 bits otherwise), lowered where the format's overhead would
/// make the file larger than the plan's size less `kSafetyShare`, never raised.
std::int64_t AimedVideoBits(int mode, bool kilo1024, const EncodeTrack& track);

/// The audio bitrates ffmpeg's MP2 encoder takes, in kbps.
bool Mp2Takes(double kbps);

/// `text` as one word of a POSIX shell: in single quotes, each quote written as '\''. Any bytes,
/// newlines and non-UTF-8 included, come through unchanged.
std::string ShellQuote(std::string_view text);

/// The most bytes a file name may have on Linux file systems.
inline constexpr std::size_t kMaxFileNameBytes = 255;
/// The most bytes of a path the system opens (PATH_MAX less its terminating zero).
inline constexpr std::size_t kMaxPathBytes = 4095;

/// A name for the output of `input` in a folder: its file name without the extension, ".mpg"
/// appended, with "-2", "-3", ... added before the extension while the name is in `taken`. A stem too
/// long for `kMaxFileNameBytes` with its ending is cut (at a character's start when it is UTF-8). The
/// name is added to `taken`.
std::string OutputName(std::string_view input, std::set<std::string>& taken);

/// What the script is made of.
struct EncodeJob
{
    int mode = 0;
    bool kilo1024 = false;
    std::string outputFolder;         ///< absolute
    std::set<std::string> takenNames; ///< names already in the output folder
    std::vector<EncodeTrack> tracks;
    std::vector<std::string> comment; ///< lines of the header, without "# "
};

/// The POSIX shell script with one ffmpeg command per track. Nothing when a track's audio bitrate is
/// one MP2 cannot take; `error` then names the track.
std::optional<std::string> BuildFfmpegScript(EncodeJob job, std::string& error);

} // namespace corvane::cli
