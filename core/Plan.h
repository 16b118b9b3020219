#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace corvane::core {

/// The MPEG mode; the value is the index of its option button `OptMpeg(k)`.
enum class MpegMode : std::int16_t
{
    VCD = 0,
    SVCD = 1,
    User = 2,
    Mpeg1 = 3,
    Mpeg2 = 4,
};

/// The target medium; the value is the index of `OptFormat(k)`.
enum class MediaFormat : std::int16_t
{
    VideoCD = 0,
    HDD = 1,
};

/// The size of a kilo in the bitrates; the value is the index of `OptByte(k)` ("1000B", "1024B").
enum class KbUnit : std::int16_t
{
    Bytes1000 = 0,
    Bytes1024 = 1,
};

inline constexpr int kTrackCount = 70;   ///< tracks a plan holds
inline constexpr int kTrackEntries = 71; ///< entries of the track table; the last is never used
inline constexpr int kRowCount = 10;     ///< rows of the window, one page
inline constexpr int kPageCount = 7;

/// One track of the plan.
struct Track
{
    float VideoFixed = 0;          ///< 1 when the user fixed the video bitrate, 0 when the calculation sets it
    std::int32_t VideoBitrate = 0; ///< kbps
    std::int16_t AudioOwn = 0;     ///< 1 when the track has its own audio bitrate
    float AudioBitrate = 0;        ///< kbps
    float Length = 0;              ///< seconds; 0 means the entry holds no track
    float SizeMB = 0;              ///< size of the multiplexed stream, computed
};

/// The state behind the main window: the medium, 70 tracks and the computed figures.
struct PlanState
{
    double MediaSize = 0;       ///< MB as typed
    double AllAudioBitrate = 0; ///< kbps, for the tracks without their own audio bitrate
    MediaFormat Format = MediaFormat::VideoCD;
    KbUnit Unit = KbUnit::Bytes1000;
    MpegMode Mode = MpegMode::VCD;
    double UserMuxRatio = 0;         ///< mux factor of the User mode
    std::int16_t Page = 0;           ///< page of ten tracks shown, 0..6
    std::int16_t LastTrackIndex = 0; ///< 69 once the window has started
    std::int16_t UsedTracks = 0;     ///< 1 + the highest index with a length; 0 when none has one
    std::array<Track, kTrackEntries> Tracks{};
    std::array<bool, kTrackEntries> VideoBoxEmpty{}; ///< per visible row (0..9): its video box was empty
    float TotalSeconds = 0;
    float AudioSizeMB = 0;
    float VideoSizeKB = 0; ///< all video of the used tracks, without the mux factor
    double AvailableKB = 0;
    double FixedKB = 0;
    double RemainingKB = 0;
    bool Calculating = false;
    bool Ready = false;
};

/// The factor by which a mode's multiplexing grows the elementary streams: measured once for each
/// mode that has a format of its own; 0 for User, whose factor is the plan's own ratio.
constexpr double StandardMuxFactor(MpegMode mode)
{
    switch (mode) {
    case MpegMode::VCD:
        return 1.0119;
    case MpegMode::SVCD:
        return 1.0145;
    case MpegMode::Mpeg1:
        return 1.015;
    case MpegMode::Mpeg2:
        return 1.0166;
    case MpegMode::User:
        return 0;
    }
    // Loading clamps the mode into range, so this is never reached.
    return 1.0;
}

/// The factor by which the plan's mode grows the elementary streams: its standard factor, or the User
/// mode's ratio.
double MuxFactor(const PlanState& plan);

/// 1.024 for 1000-byte kilos, 1 otherwise: a rate in kilobits of the unit divided by it is in kilobits
/// of 1024 bits. Video bitrates are in the plan's unit; audio bitrates are always in 1000-bit kilobits.
double UnitDivisor(KbUnit unit);

/// The arithmetic of a calculation, once the inputs are collected: the common video bitrate of the
/// tracks that are not fixed, every track's size and the totals. Reads and writes only `plan`.
void ComputeBitrates(PlanState& plan);

/// The size in MB of track `t` at video bitrate `videoKbps` (in the kilo whose divisor is
/// `unitDivisor`) with the mux factor `muxFactor`, as the calculation computes and stores it; 0 for an
/// entry without length.
float TrackSizeMB(const Track& t, std::int32_t videoKbps, double unitDivisor, double muxFactor);

/// Sum of the sizes of the used tracks in MB, as the stream size label shows it.
double StreamSizeMB(const PlanState& plan);

/// The User mode's mux ratio as a defaults or work file gives it: the number in `text` when it is one
/// above 0, otherwise `missing`. The ratio divides the room, so 0, a negative value or a text that is
/// no number is taken as absent rather than as a divisor.
double MuxRatioFromText(std::string_view text, double missing);

/// The default fields that a cleared plan starts from; `LoadDefaults` fills them from the defaults
/// file. They hold 0 until then, as the window's fields do when it is created.
struct DefaultFields
{
    std::int16_t DefaultMediaSize = 0;
    std::int16_t DefaultAudioBitrate = 0;
    std::int16_t DefaultFormat = 0;
    std::int16_t DefaultUnit = 0;
    std::int16_t DefaultMode = 0;
    double DefaultUserMuxRatio = 0;
    std::int16_t ToolTipsOff = 0;
};

/// The values a new defaults file gets: the defaults when no file can be read or created, and those of
/// the command line's plans.
inline constexpr DefaultFields kBuiltInDefaults{702, 224, 0, 0, 0, 1, 0};

} // namespace corvane::core
