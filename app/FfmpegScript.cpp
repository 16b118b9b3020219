#include "app/FfmpegScript.h"

#include "settings/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace corvane::cli {

namespace {

// Measured with ffmpeg 5.1 on 20 s clips, each format at two video rates well apart; the straight
// line through both points fits a third within 0.1 %.
// clang-format off
constexpr std::array<ModeFormat, 5> kFormats{{
    {"vcd",  1.0040, 47000, 327680},  // VCD: the vcd muxer (pads up to 75 sectors a second)
    {"svcd", 1.0115, 72000, 1835008}, // SVCD
    {"vob",  1.0116, 70000, 1835008}, // User: MPEG-2 like Mpeg2
    {"mpeg", 1.0029, 71000, 1835008}, // Mpeg1: MPEG-1 video and MP2 in an MPEG-1 program stream
    {"vob",  1.0116, 70000, 1835008}, // Mpeg2: MPEG-2 program stream without navigation packs
}};
// clang-format on

constexpr std::array<int, 14> kMp2Rates{32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};

struct Rate
{
    int num;
    int den;
};

// The picture rates MPEG-1 and MPEG-2 can code.
constexpr std::array<Rate, 8> kMpegRates{
    {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1}}};

double AsDouble(Rate rate)
{
    return static_cast<double>(rate.num) / rate.den;
}

// The source's rate when MPEG can code it, else the nearest MPEG rate above it (15 fps, which MPEG-1
// refuses, becomes 23.976), or 25 when the source's rate is unknown.
Rate MpegRate(const SourcePictures& pictures)
{
    if (pictures.frameRateNum <= 0 || pictures.frameRateDen <= 0) {
        return {25, 1};
    }
    const double source = static_cast<double>(pictures.frameRateNum) / pictures.frameRateDen;
    for (const Rate rate : kMpegRates) {
        if (std::fabs(AsDouble(rate) - source) < 0.01 || AsDouble(rate) > source) {
            return rate;
        }
    }
    return kMpegRates.back();
}

// PAL material is 25 or 50 pictures a second; everything else goes the NTSC way.
bool IsPal(const SourcePictures& pictures)
{
    if (pictures.frameRateNum <= 0 || pictures.frameRateDen <= 0) {
        return true;
    }
    const double source = static_cast<double>(pictures.frameRateNum) / pictures.frameRateDen;
    return std::fabs(source - 25) < 0.01 || std::fabs(source - 50) < 0.01;
}

std::string RateText(Rate rate)
{
    return rate.den == 1 ? std::to_string(rate.num) : std::to_string(rate.num) + "/" + std::to_string(rate.den);
}

// Even sizes within what the codecs take; 16 at least.
std::string SizeText(const SourcePictures& pictures, int largest)
{
    const auto even = [largest](int value) { return std::clamp(value - value % 2, 16, largest); };
    return std::to_string(even(pictures.width)) + "x" + std::to_string(even(pictures.height));
}

std::string AudioText(double kbps)
{
    return std::to_string(static_cast<int>(kbps)) + "k";
}

std::string FileUrl(const std::string& path)
{
    return ShellQuote("file:" + path);
}

} // namespace

const ModeFormat& FormatOfMode(int mode)
{
    return kFormats[static_cast<std::size_t>(std::clamp(mode, 0, 4))];
}

std::int64_t AimedVideoBits(int mode, bool kilo1024, const EncodeTrack& track)
{
    const std::int64_t planned = static_cast<std::int64_t>(track.videoKbps) * (kilo1024 ? 1024 : 1000);
    if (track.seconds <= 0) {
        return planned;
    }
    const ModeFormat& format = FormatOfMode(mode);
    const double audioBits = track.audioKbps * 1000;
    const double fitting =
        8 * (track.plannedBytes * (1 - kSafetyShare) - format.fileBytes) / (format.rateFactor * track.seconds) -
        audioBits;
    // Never aimed above the plan, nor so low that a short track loses most of its pictures.
    const auto aimed = static_cast<std::int64_t>(std::floor(fitting));
    return std::clamp<std::int64_t>(aimed, std::max<std::int64_t>(planned / 2, 1000),
                                    std::max<std::int64_t>(planned, 1000));
}

bool Mp2Takes(double kbps)
{
    return std::any_of(kMp2Rates.begin(), kMp2Rates.end(), [kbps](int rate) { return kbps == rate; });
}

std::string ShellQuote(std::string_view text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string OutputName(std::string_view input, std::set<std::string>& taken)
{
    const auto slash = input.rfind('/');
    std::string stem(slash == std::string_view::npos ? input : input.substr(slash + 1));
    const auto dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        stem.erase(dot);
    }
    if (stem.empty() || stem == "." || stem == "..") {
        stem = "track";
    }
    // A file name holds at most 255 bytes: a long stem is cut to leave room for the number and ".mpg", at
    // a character's start when the stem is UTF-8, so that the name stays readable.
    const auto named = [&stem](const std::string& suffix) {
        std::size_t keep = std::min(stem.size(), kMaxFileNameBytes - suffix.size());
        if (keep < stem.size() && settings::IsValidUtf8(stem)) {
            while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) {
                --keep;
            }
        }
        return stem.substr(0, keep) + suffix;
    };
    std::string name = named(".mpg");
    for (int n = 2; taken.count(name) != 0; ++n) {
        name = named("-" + std::to_string(n) + ".mpg");
    }
    taken.insert(name);
    return name;
}

std::optional<std::string> BuildFfmpegScript(EncodeJob job, std::string& error)
{
    for (std::size_t i = 0; i < job.tracks.size(); ++i) {
        const double audio = job.tracks[i].audioKbps;
        if (audio != 0 && !Mp2Takes(audio)) {
            error = "track " + std::to_string(i + 1) + ": ffmpeg's MP2 encoder takes no audio bitrate of " +
                    std::to_string(audio).substr(0, std::to_string(audio).find('.')) +
                    " kbps (it takes 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 or 384)";
            return std::nullopt;
        }
    }

    const ModeFormat& format = FormatOfMode(job.mode);
    std::string script = "#!/bin/sh\n";
    for (const auto& line : job.comment) {
        script += "# " + line + "\n";
    }
    script += "set -eu\n";
    for (const EncodeTrack& track : job.tracks) {
        const std::string output = job.outputFolder + "/" + OutputName(track.input, job.takenNames);
        if (output.size() > kMaxPathBytes) {
            // ffmpeg could not create it: say so now rather than after the files before it were encoded.
            error = "the output path " + output + " is too long (" + std::to_string(output.size()) +
                    " bytes, at most " + std::to_string(kMaxPathBytes) + ")";
            return std::nullopt;
        }
        const std::string bits = std::to_string(AimedVideoBits(job.mode, job.kilo1024, track));
        const std::string buffer = std::to_string(format.bufferBits);
        std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -n -i " + FileUrl(track.input) +
                              " -map '0:v:0?' -map '0:a:0?' -sn -dn";
        if (job.mode == 0) {
            // The target sets the VideoCD's picture size and rate, the audio's sample rate and the
            // muxer; the ":v" options win over its 1150k, where plain -maxrate would not.
            command += std::string(" -target ") + (IsPal(track.pictures) ? "pal-vcd" : "ntsc-vcd");
            if (track.pictures.hasVideo) {
                command += " -b:v " + bits + " -minrate:v " + bits + " -maxrate:v " + bits + " -bufsize:v " + buffer;
            }
        } else if (track.pictures.hasVideo) {
            Rate rate = MpegRate(track.pictures);
            std::string size;
            if (job.mode == 1) {
                const bool pal = IsPal(track.pictures);
                rate = pal ? Rate{25, 1} : Rate{30000, 1001};
                size = pal ? "480x576" : "480x480";
            } else {
                size = SizeText(track.pictures, 4094);
            }
            command += std::string(" -c:v ") + (job.mode == 3 ? "mpeg1video" : "mpeg2video") + " -r " + RateText(rate) +
                       " -s " + size + " -b:v " + bits + " -minrate " + bits + " -maxrate " + bits + " -bufsize " +
                       buffer;
        }
        if (!track.pictures.hasVideo) {
            command += " -vn";
        }
        if (track.audioKbps == 0) {
            command += " -an";
        } else {
            command += std::string(" -c:a mp2 -ac 2 -ar ") + (job.mode == 2 || job.mode == 4 ? "48000" : "44100") +
                       " -b:a " + AudioText(track.audioKbps);
        }
        if (job.mode != 0) {
            command += std::string(" -f ") + format.muxer;
        }
        command += " " + FileUrl(output) + "\n";
        script += command;
    }
    return script;
}

} // namespace corvane::cli
