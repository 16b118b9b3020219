#include "disc/FfmpegArguments.h"

#include "disc/PictureShape.h"
#include "disc/Targets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace corvane::disc {

namespace {

// The same for every mode: measured on 20 s of a moving test picture followed by 20 s of heavy noise,
// at each mode's picture size, PAL and NTSC, at the standard and at low rates.
constexpr std::array<std::string_view, 4> kHoldRateArguments{"-bf", "2", "-trellis", "1"};

// A full-size MPEG-2 picture of heavy noise needs more than MPEG-2's coarsest linear quantizer
// allows: at 720x480 the DVD's file came out 86 % over 6000 kbps. The non-linear scale (which every
// MPEG-2 mode takes, `AddRateControl`) reaches a quantizer of 88 at the 28 it takes (12 % over), and a
// flat inter matrix of 32, twice the default 16, doubles the coarsest step of the predicted pictures
// (3 % over, at most 1 % past what the format adds); on a calm picture at 9500 kbps the file is the
// same to the byte, the encoder taking finer steps. A hard disk's Mpeg2 file of 720x576 noise at
// 3448 kbps came out 118 % over without the matrix, 3 % with it (48 or 64 bring nothing more). An
// SVCD's smaller picture holds its rate without it.
constexpr std::array<std::string_view, 2> kFullPictureHoldRateArguments{
    "-inter_matrix", "32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,"
                     "32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32"};

double AsDouble(PictureRate rate)
{
    return static_cast<double>(rate.num) / rate.den;
}

// The source's rate when MPEG can code it, else the nearest MPEG rate above it (15 fps, which MPEG-1
// refuses, becomes 23.976), or 25 when the source's rate is unknown.
PictureRate MpegRate(const SourcePictures& pictures)
{
    if (pictures.frameRateNum <= 0 || pictures.frameRateDen <= 0) {
        return {25, 1};
    }
    const double source = static_cast<double>(pictures.frameRateNum) / pictures.frameRateDen;
    for (const PictureRate rate : kMpegPictureRates) {
        if (std::fabs(AsDouble(rate) - source) < 0.01 || AsDouble(rate) > source) {
            return rate;
        }
    }
    return kMpegPictureRates.back();
}

// The system the track is encoded in: the set's on a disc, else the source's own.
bool IsPal(const EncodeTrack& track)
{
    return track.system.value_or(SystemOf(track.pictures)) == TvSystem::Pal;
}

bool IsFilm(const SourcePictures& pictures)
{
    const PictureRate rate = MpegRate(pictures);
    return rate.num == 24000 && rate.den == 1001;
}

std::string RateText(PictureRate rate)
{
    return rate.den == 1 ? std::to_string(rate.num) : std::to_string(rate.num) + "/" + std::to_string(rate.den);
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// Even sizes within what the codecs take, 16 at least; square picture elements where the codec cannot
// flag the source's own.
std::string SourceSizeText(const SourcePictures& pictures, const ModeFacts& facts)
{
    const PictureSize size =
        KeptPictureSize({pictures.width, pictures.height, pictures.sampleAspectNum, pictures.sampleAspectDen},
                        facts.videoCodec == "mpeg1video", facts.largestSide);
    return SizeText(size.width, size.height);
}

std::string AudioText(double kbps)
{
    return std::to_string(static_cast<int>(kbps)) + "k";
}

// The video of a mode whose arguments name its codec, size and rate.
void AddVideo(std::vector<std::string>& args, const ModeFacts& facts, const EncodeTrack& track)
{
    const SourcePictures& pictures = track.pictures;
    PictureRate rate = MpegRate(pictures);
    std::string size = SourceSizeText(pictures, facts);
    if (const auto& fixed = IsPal(track) ? facts.palPictures : facts.ntscPictures) {
        rate = fixed->rate;
        size = SizeText(fixed->width, fixed->height);
    }
    args.insert(args.end(), {"-c:v", std::string(facts.videoCodec), "-r", RateText(rate), "-s", size});
}

// Constant bitrate at `bits` with the mode's decoder buffer, and the encoder's settings that let it
// keep that rate on hard content. Without them a noisy picture runs the quantizer to its limit and the
// file goes on growing past the rate (a quarter over the plan on noise); trellis quantization codes
// the same picture in fewer bits, and B-frames take the rest. The ":v" options also win over the
// standard video rate that a -target sets, where plain -maxrate would not.
void AddRateControl(std::vector<std::string>& args, const ModeFacts& facts, const std::string& bits)
{
    args.insert(args.end(),
                {"-b:v", bits, "-minrate:v", bits, "-maxrate:v", bits, "-bufsize:v", std::to_string(facts.bufferBits)});
    args.insert(args.end(), kHoldRateArguments.begin(), kHoldRateArguments.end());
    // MPEG-2's nonlinear quantizer reaches coarser steps than the linear one (ffmpeg takes it up to a
    // qmax of 28): without it heavy noise at an SVCD's standard rate, 480x576 at 2552 kbps, ran the
    // linear quantizer to its end and the file 3.7 % over its plan; with it 0.1 % under.
    if (facts.mode != core::MpegMode::VCD && facts.mode != core::MpegMode::Mpeg1) {
        args.insert(args.end(), {"-non_linear_quant", "1", "-qmax", "28"});
    }
    if (facts.mode == core::MpegMode::Mpeg2 || facts.mode == core::MpegMode::User) {
        args.insert(args.end(), kFullPictureHoldRateArguments.begin(), kFullPictureHoldRateArguments.end());
    }
}

// The inputs and what is taken of them: the file's first pictures and sound; for a source without sound
// whose track has an audio rate, endless silence from ffmpeg's own source instead, cut where the
// pictures end (players and authoring tools expect a sound stream).
void AddInputs(std::vector<std::string>& args, const ModeFacts& facts, const EncodeTrack& track)
{
    args.insert(args.end(), {"-i", "file:" + track.input});
    if (track.pictures.hasAudio || track.audioKbps == 0) {
        args.insert(args.end(), {"-map", "0:v:0?", "-map", "0:a:0?"});
        return;
    }
    args.insert(args.end(), {"-f", "lavfi", "-i",
                             "anullsrc=channel_layout=stereo:sample_rate=" + std::to_string(facts.audioSampleRate),
                             "-map", "0:v:0?", "-map", "1:a:0", "-shortest"});
}

// A mode of fixed picture size takes the source letterboxed or pillarboxed, in display aspect, and
// flags the aspect it is shown at; other modes keep the source's picture and its sample aspect.
void AddPictureShape(std::vector<std::string>& args, const ModeFacts& facts, const EncodeTrack& track)
{
    const SourcePictures& pictures = track.pictures;
    const std::span<const Aspect> aspects = FlaggedAspects(facts.mode);
    if (!pictures.hasVideo || aspects.empty()) {
        return;
    }
    const bool pal = IsPal(track);
    PictureSize target = pal ? kVcdPictures[0] : kVcdPictures[1];
    if (const auto& fixed = pal ? facts.palPictures : facts.ntscPictures) {
        target = {fixed->width, fixed->height};
    }
    const PictureFit fit = FitPicture(
        {pictures.width, pictures.height, pictures.sampleAspectNum, pictures.sampleAspectDen}, target, aspects);
    args.insert(args.end(), {"-vf", PictureFilter(fit), "-aspect",
                             std::to_string(fit.aspect.num) + ":" + std::to_string(fit.aspect.den)});
}

std::string AspectText(Aspect aspect)
{
    return std::to_string(aspect.num) + ":" + std::to_string(aspect.den);
}

// The audio of a disc track: stereo at the format's sample rate in `codec` at the track's rate, or none.
void AddAudio(std::vector<std::string>& args, const ModeFacts& facts, std::string_view codec, double kbps)
{
    if (kbps == 0) {
        args.emplace_back("-an");
        return;
    }
    args.insert(args.end(), {"-c:a", std::string(codec), "-ac", "2", "-ar", std::to_string(facts.audioSampleRate),
                             "-b:a", AudioText(kbps)});
}

} // namespace

TvSystem SystemOf(const SourcePictures& pictures)
{
    if (pictures.frameRateNum <= 0 || pictures.frameRateDen <= 0) {
        return TvSystem::Pal;
    }
    const double source = static_cast<double>(pictures.frameRateNum) / pictures.frameRateDen;
    return std::fabs(source - 25) < 0.01 || std::fabs(source - 50) < 0.01 ? TvSystem::Pal : TvSystem::Ntsc;
}

TvSystem SystemOfMostTime(std::span<const SourcePictures> pictures, std::span<const double> seconds)
{
    double pal = 0;
    double ntsc = 0;
    for (std::size_t i = 0; i < pictures.size() && i < seconds.size(); ++i) {
        (SystemOf(pictures[i]) == TvSystem::Pal ? pal : ntsc) += seconds[i];
    }
    return ntsc > pal ? TvSystem::Ntsc : TvSystem::Pal;
}

std::int64_t AimedVideoBits(int mode, bool kilo1024, const EncodeTrack& track)
{
    const std::int64_t planned = static_cast<std::int64_t>(track.videoKbps) * (kilo1024 ? 1024 : 1000);
    if (track.seconds <= 0) {
        return planned;
    }
    const ModeFacts& format = FactsOfMode(mode);
    const double audioBits = track.audioKbps * 1000;
    const double fitting = 8 * (track.plannedBytes * (1 - kSafetyShare) - format.fileBytes - kHardEndBytes) /
                               (format.rateFactor * track.seconds) -
                           audioBits;
    // Never aimed above the plan, nor so low that a short track loses most of its pictures.
    const auto aimed = static_cast<std::int64_t>(std::floor(fitting));
    return std::clamp<std::int64_t>(aimed, std::max<std::int64_t>(planned / 2, 1000),
                                    std::max<std::int64_t>(planned, 1000));
}

bool Ac3Takes(double kbps)
{
    return std::any_of(kAc3Kbps.begin(), kAc3Kbps.end(), [kbps](int rate) { return kbps == rate; });
}

std::int64_t DvdVideoCapBits(double audioKbps)
{
    const MediumFacts& dvd = FactsOfMedium(Medium::DvdVideo);
    const double stream =
        (dvd.streamKbps * 1000.0 - 8 * kDvdSecondBytes) / kDvdFormat.rateFactor - std::max(audioKbps, 0.0) * 1000;
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(stream)), 0,
                                    static_cast<std::int64_t>(dvd.videoKbps) * 1000);
}

std::int64_t DvdAimedVideoBits(bool kilo1024, const EncodeTrack& track)
{
    const std::int64_t planned = static_cast<std::int64_t>(track.videoKbps) * (kilo1024 ? 1024 : 1000);
    std::int64_t aimed = planned;
    if (track.seconds > 0) {
        const double fitting = 8 *
                                   (track.plannedBytes * (1 - kSafetyShare) - kDvdFormat.fileBytes - kHardEndBytes -
                                    kDvdSecondBytes * track.seconds) /
                                   (kDvdFormat.rateFactor * track.seconds) -
                               track.audioKbps * 1000;
        aimed =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(fitting)),
                                     std::max<std::int64_t>(planned / 2, 1000), std::max<std::int64_t>(planned, 1000));
    }
    return std::min(aimed, DvdVideoCapBits(track.audioKbps));
}

PictureFit DvdPictureFit(const SourcePictures& pictures, TvSystem system)
{
    const auto& fixed = system == TvSystem::Pal ? kDvdFormat.palPictures : kDvdFormat.ntscPictures;
    return FitPicture({pictures.width, pictures.height, pictures.sampleAspectNum, pictures.sampleAspectDen},
                      {fixed->width, fixed->height}, FlaggedAspects(Medium::DvdVideo));
}

bool DvdTelecine(const SourcePictures& pictures, TvSystem system)
{
    if (system == TvSystem::Pal || pictures.frameRateNum <= 0 || pictures.frameRateDen <= 0) {
        return false;
    }
    const double source = static_cast<double>(pictures.frameRateNum) / pictures.frameRateDen;
    return std::fabs(source - 24000.0 / 1001) < 0.01 || std::fabs(source - 24) < 0.01;
}

std::vector<std::string> DvdFfmpegArguments(bool kilo1024, const EncodeTrack& track, const std::string& output)
{
    const ModeFacts& facts = kDvdFormat;
    const TvSystem system = IsPal(track) ? TvSystem::Pal : TvSystem::Ntsc;
    std::vector<std::string> args{"-nostdin", "-hide_banner", "-loglevel", "error", "-n"};
    AddInputs(args, facts, track);
    args.insert(args.end(),
                {"-sn", "-dn", "-target",
                 std::string(system == TvSystem::Pal ? "pal-" : "ntsc-") + std::string(facts.ffmpegTarget)});
    if (track.pictures.hasVideo) {
        AddRateControl(args, facts, std::to_string(DvdAimedVideoBits(kilo1024, track)));
        const PictureFit fit = DvdPictureFit(track.pictures, system);
        if (DvdTelecine(track.pictures, system)) {
            // Scaled while still whole pictures, then telecined; the fields are coded as such.
            args.insert(args.end(),
                        {"-vf", "fps=24000/1001," + PictureFilter(fit) + ",telecine=first_field=top:pattern=23",
                         "-flags:v", "+ilme+ildct", "-top", "1"});
        } else {
            args.insert(args.end(), {"-vf", PictureFilter(fit)});
        }
        args.insert(args.end(), {"-aspect", AspectText(fit.aspect)});
    } else {
        args.emplace_back("-vn");
    }
    if (track.audioKbps != 0) {
        // Time stamps counted from the samples: a container's rounded ones (Matroska's milliseconds) make
        // the authoring tool warn of a discontinuity at every other pack.
        args.insert(args.end(), {"-af", "aresample=async=1"});
    }
    AddAudio(args, facts, "ac3", track.audioKbps);
    args.insert(args.end(), {"-f", std::string(facts.muxer), "file:" + output});
    return args;
}

bool Mp2Takes(double kbps)
{
    return std::any_of(kMp2Kbps.begin(), kMp2Kbps.end(), [kbps](int rate) { return kbps == rate; });
}

std::vector<std::string> FfmpegArguments(int mode, bool kilo1024, const EncodeTrack& track, const std::string& output)
{
    const ModeFacts& facts = FactsOfMode(mode);
    const std::string bits = std::to_string(AimedVideoBits(mode, kilo1024, track));
    std::vector<std::string> args{"-nostdin", "-hide_banner", "-loglevel", "error", "-n"};
    AddInputs(args, facts, track);
    args.insert(args.end(), {"-sn", "-dn"});
    if (!facts.ffmpegTarget.empty()) {
        // The target sets the picture size and rate, the audio's sample rate and the muxer.
        const bool pal = IsPal(track);
        args.insert(args.end(), {"-target", std::string(pal ? "pal-" : "ntsc-") + std::string(facts.ffmpegTarget)});
        // Film stays at its own rate on an NTSC VideoCD, which takes 23.976 pictures a second at the
        // NTSC size; the target alone would make it 29.97. An SVCD takes 29.97 only: film is shown at
        // that rate there, its pictures repeated.
        if (!pal && facts.mode == core::MpegMode::VCD && IsFilm(track.pictures)) {
            args.insert(args.end(), {"-r", "24000/1001"});
        }
    } else if (track.pictures.hasVideo) {
        AddVideo(args, facts, track);
    }
    if (track.pictures.hasVideo) {
        AddRateControl(args, facts, bits);
    }
    AddPictureShape(args, facts, track);
    if (!track.pictures.hasVideo) {
        args.emplace_back("-vn");
    }
    if (track.audioKbps == 0) {
        args.emplace_back("-an");
    } else {
        args.insert(args.end(), {"-c:a", "mp2", "-ac", "2", "-ar", std::to_string(facts.audioSampleRate), "-b:a",
                                 AudioText(track.audioKbps)});
    }
    if (!facts.muxer.empty()) {
        args.insert(args.end(), {"-f", std::string(facts.muxer)});
    }
    args.push_back("file:" + output);
    return args;
}

} // namespace corvane::disc
