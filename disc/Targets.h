#pragma once

// What each MPEG mode and each target medium is and takes, in one table each: every part of the
// program that names a mode, writes its encoder's arguments or checks a stream against its standard
// reads it here.

#include "core/Plan.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace corvane::disc {

/// A picture rate as a fraction.
struct PictureRate
{
    int num = 0;
    int den = 1;
};

/// A disc's television system: every file on one disc has its picture rate and size.
enum class TvSystem
{
    Pal,
    Ntsc,
};

/// A picture size and rate that a mode sets, whatever the source's.
struct FixedPictures
{
    int width = 0;
    int height = 0;
    PictureRate rate;
};

/// One MPEG mode.
struct ModeFacts
{
    core::MpegMode mode;
    std::string_view option; ///< its value of --mode
    std::string_view name;   ///< its caption in the window and in the reports
    /// The plan's mux factor; 0 for User, whose factor is the plan's own ratio.
    double muxFactor;
    /// ffmpeg's -target stem ("vcd": -target pal-vcd or ntsc-vcd), which sets the codecs, the picture
    /// size and rate, the audio's sample rate and the muxer; empty when the arguments name each.
    std::string_view ffmpegTarget;
    std::string_view muxer;      ///< ffmpeg's -f value; empty when the target sets it
    std::string_view videoCodec; ///< ffmpeg's video encoder; empty when the target sets it
    int audioSampleRate;         ///< Hz of the MP2 audio
    /// The pictures of PAL and of NTSC sources (by their picture rate) when the mode sets them; none
    /// when the source keeps its size (up to `largestSide`) and the nearest MPEG picture rate.
    std::optional<FixedPictures> palPictures;
    std::optional<FixedPictures> ntscPictures;
    int largestSide;
    /// What the format adds to the elementary streams, measured with ffmpeg 5.1: the file is about
    /// `rateFactor` × (video + audio bits) / 8 + `fileBytes` (mostly the filling of the buffer).
    double rateFactor;
    double fileBytes;
    std::int64_t bufferBits; ///< the decoder buffer, ffmpeg's -bufsize
    /// The standard's highest video and audio bitrates in kbps of 1000 bits; 0 where it sets none.
    int standardVideoKbps;
    int standardAudioKbps;
};

// Measured with ffmpeg 5.1 on 20 s clips, each format at two video rates well apart; the straight
// line through both points fits a third within 0.1 %.
// clang-format off
inline constexpr std::array<ModeFacts, 5> kModes{{
    // VCD: the vcd muxer pads a stream up to 75 sectors a second.
    {core::MpegMode::VCD, "vcd", "VCD", core::StandardMuxFactor(core::MpegMode::VCD),
     "vcd", "", "", 44100, std::nullopt, std::nullopt, 4094, 1.0040, 47000, 327680, 1150, 224},
    // SVCD: the svcd target muxes 2324-byte packs with scan offsets, one to a disc sector; PAL and NTSC
    // at 1200 and 2500 kbps each lie within 0.13 % of the line. The buffer is MPEG-2 Main Profile at
    // Main Level's, the standard's.
    {core::MpegMode::SVCD, "svcd", "SVCD", core::StandardMuxFactor(core::MpegMode::SVCD),
     "svcd", "", "", 44100, FixedPictures{480, 576, {25, 1}}, FixedPictures{480, 480, {30000, 1001}},
     4094, 1.0093, 65000, 1835008, 0, 0},
    // User: MPEG-2 like Mpeg2.
    {core::MpegMode::User, "user", "User", core::StandardMuxFactor(core::MpegMode::User),
     "", "vob", "mpeg2video", 48000, std::nullopt, std::nullopt, 4094, 1.0116, 70000, 1835008, 0, 0},
    // Mpeg1: MPEG-1 video and MP2 in an MPEG-1 program stream.
    {core::MpegMode::Mpeg1, "mpeg1", "Mpeg1", core::StandardMuxFactor(core::MpegMode::Mpeg1),
     "", "mpeg", "mpeg1video", 44100, std::nullopt, std::nullopt, 4094, 1.0029, 71000, 1835008, 0, 0},
    // Mpeg2: an MPEG-2 program stream without navigation packs.
    {core::MpegMode::Mpeg2, "mpeg2", "Mpeg2", core::StandardMuxFactor(core::MpegMode::Mpeg2),
     "", "vob", "mpeg2video", 48000, std::nullopt, std::nullopt, 4094, 1.0116, 70000, 1835008, 0, 0},
}};
// clang-format on

/// The facts of a mode by its option index (VCD 0, SVCD 1, User 2, Mpeg1 3, Mpeg2 4); an index out of
/// range reads as the nearest mode.
const ModeFacts& FactsOfMode(int mode);
const ModeFacts& FactsOfMode(core::MpegMode mode);

/// The mode whose --mode value is `option`.
const ModeFacts* FindMode(std::string_view option);

/// A picture size.
struct PictureSize
{
    int width = 0;
    int height = 0;
};

/// What `check` measures files against.
enum class Medium
{
    VideoCD,
    Svcd,
    DvdVideo,
    Hdd,
};

/// One medium as its image is laid out and as its player expects the streams on it.
struct MediumFacts
{
    Medium medium;
    std::string_view option; ///< its value of check's --target
    std::string_view name;   ///< its name in the reports
    /// A disc's sector: the bytes of a stream one sector holds (a VideoCD's and an SVCD's pack takes a
    /// sector of 2324 bytes however short it is; a DVD-Video's packs are its 2048-byte sectors); 0 for
    /// the bytes of a disk.
    std::int64_t sectorBytes;
    /// The sectors the authoring tool adds for each track (pregap and margins) and for the disc (file
    /// system, info files, lead-out gap), measured with vcdimager 2.0 (-t vcd2, -t svcd). DVD-Video's
    /// own files are the image model's (disc/DvdVideoImage.h).
    std::int64_t trackSectors;
    std::int64_t discSectors;
    bool mpeg1Only;                        ///< a VideoCD takes MPEG-1 video only
    int audioSampleRate;                   ///< Hz its audio must have; 0 where any is taken
    bool needsAudio;                       ///< players and authoring tools expect an audio stream
    std::span<const PictureSize> pictures; ///< the picture sizes it takes; empty: any
    /// The standard's rates, 0 where none applies: a VideoCD's 75 sectors a second and 1150 kbps of
    /// video; the SVCD's video and audio together, 2778 kbps, the cap commonly cited (2.6 Mbps of video
    /// and the audio within the disc's double speed); DVD-Video's 9800 kbps of video and 10080 kbps of
    /// the whole program stream. kbps of 1000 bits.
    double sectorsPerSecond;
    int videoKbps;
    int videoAndAudioKbps;
    int streamKbps;
};

inline constexpr std::array<PictureSize, 2> kVcdPictures{{{352, 288}, {352, 240}}};
inline constexpr std::array<PictureSize, 2> kSvcdPictures{{{480, 576}, {480, 480}}};
inline constexpr std::array<PictureSize, 8> kDvdPictures{
    {{720, 576}, {704, 576}, {352, 576}, {352, 288}, {720, 480}, {704, 480}, {352, 480}, {352, 240}}};

// clang-format off
inline constexpr std::array<MediumFacts, 4> kMedia{{
    {Medium::VideoCD, "vcd", "VideoCD", 2324, 225, 450, true, 44100, true, kVcdPictures, 75, 1150, 0, 0},
    {Medium::Svcd, "svcd", "SVCD", 2324, 150, 450, false, 44100, true, kSvcdPictures, 0, 0, 2778, 0},
    {Medium::DvdVideo, "dvd", "DVD-Video", 2048, 0, 0, false, 48000, true, kDvdPictures, 0, 9800, 0, 10080},
    {Medium::Hdd, "hdd", "HDD", 0, 0, 0, false, 0, false, {}, 0, 0, 0, 0},
}};
// clang-format on

const MediumFacts& FactsOfMedium(Medium medium);

/// The medium whose check --target value is `option`.
const MediumFacts* FindMedium(std::string_view option);

/// One target medium.
struct TargetFacts
{
    core::MediaFormat format;
    std::string_view option; ///< its value of --target
    std::string_view name;   ///< its name in the reports
    /// The MPEG mode the target stands for, when its name says it ("svcd": a VideoCD in SVCD mode).
    std::optional<core::MpegMode> mode;
    /// How its image is laid out and what its player takes: its row of kMedia.
    Medium medium;
};

// The rows past the first two are other names of a format. A DVD-Video is planned as files on a disk
// in User mode (MPEG-2 at the DVD's mux ratio, `kDvdMuxFactor`); the medium beside the plan makes its
// image the answer.
inline constexpr std::array<TargetFacts, 4> kTargets{{
    {core::MediaFormat::VideoCD, "vcd", "VideoCD", std::nullopt, Medium::VideoCD},
    {core::MediaFormat::HDD, "hdd", "HDD", std::nullopt, Medium::Hdd},
    {core::MediaFormat::VideoCD, "svcd", "SVCD", core::MpegMode::SVCD, Medium::Svcd},
    {core::MediaFormat::HDD, "dvd", "DVD-Video", core::MpegMode::User, Medium::DvdVideo},
}};

const TargetFacts& FactsOfTarget(core::MediaFormat format);

/// The disc a plan of this format and mode is authored as: an SVCD for a VideoCD in SVCD mode, else the
/// format's own row.
const TargetFacts& FactsOfDisc(core::MediaFormat format, core::MpegMode mode);

/// The target whose --target value is `option`.
const TargetFacts* FindTarget(std::string_view option);

/// The mux ratio a DVD-Video is planned with: the format's share and its bytes a second at 4900 kbps
/// (a two-hour film on a single-layer disc), so that the plan's rate is what the encode gets there;
/// at other rates the aimed video rate takes the difference (`DvdAimedVideoBits`).
inline constexpr double kDvdMuxFactor = 1.021;

/// A DVD-Video title as ffmpeg's dvd muxer makes it: MPEG-2 at 720x576 (25) or 720x480 (29.97),
/// 2048-byte packs with a navigation pack at each GOP, AC-3 at 48 kHz, the standard's 1,835,008-bit
/// buffer. Its file is about `rateFactor` × (video + audio bits) / 8 + `kDvdSecondBytes` a second +
/// `fileBytes`: measured with ffmpeg 5.1 on a moving test picture at 2000, 4000 and 7000 kbps of video
/// and 192 kbps of AC-3, 20 s and 60 s each; the 40 s between the two lengths give the rate's line
/// (within 0.01 % at 4000), the 20 s files what a file adds besides (51 kB at most). The navigation
/// packs and the packs' headers come to 44.6 kbps whatever the rate, which a share cannot hold: at
/// 2000 kbps they are 2 % of the file.
// clang-format off
inline constexpr ModeFacts kDvdFormat{
    core::MpegMode::User, "dvd", "DVD-Video", kDvdMuxFactor, "dvd", "dvd", "mpeg2video", 48000,
    FixedPictures{720, 576, {25, 1}}, FixedPictures{720, 480, {30000, 1001}}, 720, 1.01188, 60000, 1835008,
    kMedia[2].videoKbps, 448};
// clang-format on
inline constexpr double kDvdSecondBytes = 5575;

/// The AC-3 bitrates a DVD-Video takes and ffmpeg's encoder makes at 48 kHz, in kbps.
inline constexpr std::array<int, 16> kAc3Kbps{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448};

/// One size of a kilo in the bitrates.
struct UnitFacts
{
    core::KbUnit unit;
    std::string_view option; ///< its value of --kb
    std::string_view name;   ///< its caption in the reports
    std::int64_t bits;       ///< bits a second of one kbps of video
};

inline constexpr std::array<UnitFacts, 2> kUnits{{
    {core::KbUnit::Bytes1000, "1000", "1000B", 1000},
    {core::KbUnit::Bytes1024, "1024", "1024B", 1024},
}};

const UnitFacts& FactsOfUnit(core::KbUnit unit);

/// The unit whose --kb value is `option`.
const UnitFacts* FindUnit(std::string_view option);

/// The picture rates MPEG-1 and MPEG-2 can code, lowest first.
inline constexpr std::array<PictureRate, 8> kMpegPictureRates{
    {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1}}};

/// The audio bitrates ffmpeg's MP2 encoder takes, in kbps.
inline constexpr std::array<int, 14> kMp2Kbps{32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};

/// The share of the planned size an encode is aimed below, against the spread of the encoder: on a
/// moving picture that turns into heavy noise no file of the script ends more than this over its plan
/// (the encode tests hold every mode to it), so aimed this much lower it stays within the plan, and a
/// disc that the plan fills to its last sector still takes it.
inline constexpr double kSafetyShare = 0.005;

/// The bytes an encode is aimed below its plan besides: a file that ends on hard content empties the
/// encoder's buffer, which adds 17 to 35 kB beyond the formats' overheads (measured with ffmpeg 5.1 in
/// every mode, PAL and NTSC, at 12 s and at 40 s alike, so a size and no share); the rest is within
/// `kSafetyShare`.
inline constexpr double kHardEndBytes = 25000;

} // namespace corvane::disc
