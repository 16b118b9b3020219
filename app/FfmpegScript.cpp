#include "app/FfmpegScript.h"

#include "disc/Targets.h"
#include "settings/TextEncoding.h"

#include <algorithm>
#include <array>

namespace corvane::cli {

namespace {

// A word the shell reads as it stands: options, numbers, sizes and rates. A file's URL is always
// quoted, whatever its name holds.
bool NeedsQuotes(std::string_view word)
{
    return word.empty() || word.starts_with("file:") ||
           word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                  "0123456789_-+=./:") != std::string_view::npos;
}

// "32, 48, ... 320 or 384".
template <std::size_t N>
std::string RateList(const std::array<int, N>& rates)
{
    std::string list;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == rates.size() ? " or " : ", ") + std::to_string(rates[i]);
    }
    return list;
}

} // namespace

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
        if (audio != 0 && !(job.dvd ? disc::Ac3Takes(audio) : disc::Mp2Takes(audio))) {
            error = "track " + std::to_string(i + 1) + ": " +
                    (job.dvd ? "a DVD-Video's AC-3 audio" : "ffmpeg's MP2 encoder") + " takes no audio bitrate of " +
                    std::to_string(audio).substr(0, std::to_string(audio).find('.')) + " kbps (it takes " +
                    (job.dvd ? RateList(disc::kAc3Kbps) : RateList(disc::kMp2Kbps)) + ")";
            return std::nullopt;
        }
    }

    std::string script = "#!/bin/sh\n";
    for (const auto& line : job.comment) {
        script += "# " + line + "\n";
    }
    script += "set -eu\n";
    for (const disc::EncodeTrack& track : job.tracks) {
        const std::string output = job.outputFolder + "/" + OutputName(track.input, job.takenNames);
        if (output.size() > kMaxPathBytes) {
            // ffmpeg could not create it: say so now rather than after the files before it were encoded.
            error = "the output path " + output + " is too long (" + std::to_string(output.size()) +
                    " bytes, at most " + std::to_string(kMaxPathBytes) + ")";
            return std::nullopt;
        }
        script += "ffmpeg";
        for (const std::string& arg : job.dvd ? disc::DvdFfmpegArguments(job.kilo1024, track, output)
                                              : disc::FfmpegArguments(job.mode, job.kilo1024, track, output)) {
            script += " " + (NeedsQuotes(arg) ? ShellQuote(arg) : arg);
        }
        script += "\n";
    }
    return script;
}

} // namespace corvane::cli
