#include "app/FitCommand.h"

#include "app/CalcCommand.h"
#include "app/FfmpegScript.h"
#include "app/FileProblem.h"
#include "app/MediaPresets.h"
#include "app/PlanSummary.h"
#include "core/NumberText.h"
#include "core/Plan.h"
#include "core/ProbeAnswer.h"
#include "form/HeadlessForm.h"
#include "media/MediaProbe.h"
#include "media/StreamFormat.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>

namespace corvane::cli {

namespace {

constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDoesNotFit = 3;

// What `fit` takes besides the options it shares with `calc`.
struct FitArguments
{
    CalcOptions plan;
    bool ffmpeg = false;
    bool authoringExact = false;
    std::optional<std::string> outDir;
    std::vector<std::string> files;
};

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// FILE[:AUDIO][@VIDEO]: a suffix counts only when all digits follow it and the whole argument names
// no existing file, so "Ep 1: Pilot.mkv" and "me@home.mp4" stay files.
void SplitFileArgument(const std::string& arg, std::string& file, TrackArgument& track)
{
    file = arg;
    if (IsFile(arg)) {
        return;
    }
    const auto at = file.rfind('@');
    if (at != std::string::npos && AllDigits(std::string_view(file).substr(at + 1))) {
        track.video = file.substr(at + 1);
        file.erase(at);
    }
    const auto colon = file.rfind(':');
    if (colon != std::string::npos && AllDigits(std::string_view(file).substr(colon + 1))) {
        track.audio = file.substr(colon + 1);
        file.erase(colon);
    }
}

std::optional<FitArguments> ParseFitArguments(const std::vector<std::string>& args, std::string& error)
{
    FitArguments fit;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options) {
            const OptionResult shared = ParseSharedOption(args, i, fit.plan, error);
            if (shared == OptionResult::Bad) {
                return std::nullopt;
            }
            if (shared == OptionResult::Taken) {
                continue;
            }
            if (arg == "--") {
                options = false;
                continue;
            }
            if (arg == "--ffmpeg") {
                fit.ffmpeg = true;
                continue;
            }
            if (arg == "--authoring-exact") {
                fit.authoringExact = true;
                continue;
            }
            if (arg == "--out-dir") {
                if (i + 1 >= args.size()) {
                    error = arg + ": a value is missing";
                    return std::nullopt;
                }
                fit.outDir = args[++i];
                continue;
            }
            if (arg.size() > 1 && arg.front() == '-') {
                error = arg + ": unknown option";
                return std::nullopt;
            }
        }
        fit.files.push_back(arg);
    }
    if (!FinishSharedOptions(fit.plan, error)) {
        return std::nullopt;
    }
    if (fit.files.empty()) {
        error = "no file given";
    } else if (fit.files.size() > static_cast<std::size_t>(core::kTrackCount)) {
        error = "more than 70 files";
    } else if (fit.ffmpeg && fit.plan.json) {
        error = "--ffmpeg and --json exclude each other";
    } else if (fit.outDir && !fit.ffmpeg) {
        error = "--out-dir names the folder of --ffmpeg's files, which is missing";
    } else if (fit.authoringExact && fit.plan.target.value_or(0) != 0) {
        error = "--authoring-exact plans a VideoCD image: it needs --target vcd";
    } else {
        return fit;
    }
    return std::nullopt;
}

// The path as the file system resolves it, links and ".." included: "link/../ep.mpg" is the file that
// opening the name reaches, not "ep.mpg" beside the link. Nothing when the path cannot be resolved.
std::optional<std::string> Resolved(const std::string& path, std::error_code& error)
{
    auto resolved = std::filesystem::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return resolved.string();
}

std::vector<std::string> ScriptComment(const core::PlanState& plan, const PlanSummary& summary, int mode,
                                       std::size_t files)
{
    static constexpr const char* kModes[] = {"VCD", "SVCD", "User", "Mpeg1", "Mpeg2"};
    const ModeFormat& format = FormatOfMode(mode);
    std::vector<std::string> lines;
    lines.push_back("Encodes " + std::to_string(files) + " file(s) at the rates planned by mpeg-corvane-cli fit:");
    lines.push_back("medium " + core::FormatDouble(plan.MediaSize) + " MB, " +
                    (plan.Format == core::MediaFormat::VideoCD ? "VideoCD" : "HDD") + ", mode " + kModes[mode] +
                    ", common video rate " +
                    (summary.videoBitrate ? std::to_string(*summary.videoBitrate) : std::string("-")) +
                    " kbps (1 kbps = " + (plan.Unit == core::KbUnit::Bytes1024 ? "1024" : "1000") + " bits a second).");
    const auto percent = [](double share) {
        return std::to_string(static_cast<int>(std::lround(share * 1000)) / 10) + "." +
               std::to_string(static_cast<int>(std::lround(share * 1000)) % 10);
    };
    lines.push_back("Constant bitrate; the video is aimed so that each file stays " + percent(kSafetyShare) +
                    " % below its planned size,");
    lines.push_back("counting " + percent(format.rateFactor - 1) + " % and " +
                    std::to_string(static_cast<int>(format.fileBytes / 1000)) + " kB a file for what the format adds.");
    return lines;
}

} // namespace

const char* FitUsage()
{
    return "Usage: mpeg-corvane-cli fit [--media-size MB | --media PRESET] [--target vcd|hdd]\n"
           "                           [--kb 1000|1024] [--mode vcd|svcd|user|mpeg1|mpeg2] [--mux RATIO]\n"
           "                           [--audio KBPS] [--json] [--check] [--save WORKFILE [--title TITLE]]\n"
           "                           [--ffmpeg [--out-dir DIR]] [--authoring-exact] [--] FILE...\n"
           "\n"
           "Measures the playing time of each media file and plans their bitrates as calc does.\n"
           "Each FILE may end in :AUDIO (its own audio bitrate) and @VIDEO (a fixed video bitrate);\n"
           "such an ending counts only when digits follow and the whole argument is no existing file.\n"
           "\n"
           "--ffmpeg         print a POSIX shell script that encodes every file with ffmpeg at its\n"
           "                 planned rates, into DIR (default: the current folder) under unique names;\n"
           "                 the plan goes to the error stream\n"
           "--authoring-exact  for a VideoCD: plan the common rate against the sectors the authored\n"
           "                 image really takes (2324 bytes a sector, 225 sectors a track and 450 for\n"
           "                 the disc) instead of the classic room; the tracks are fixed at that rate\n"
           "\n"
           "Exit codes: 0 planned, 1 a file cannot be measured or written, 2 bad arguments,\n"
           "3 with --check: does not fit; with --ffmpeg: no room for video (no script).\n";
}

int RunFitCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    for (const auto& arg : args) {
        if (arg == "--") {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            out << FitUsage() << '\n' << MediaPresetHelp();
            return 0;
        }
    }
    std::string error;
    auto fit = ParseFitArguments(args, error);
    if (!fit) {
        err << "mpeg-corvane-cli fit: " << error << '\n';
        return kExitUsage;
    }

    std::string outDir;
    std::set<std::string> taken;
    if (fit->ffmpeg) {
        std::error_code folderError;
        const auto resolved = Resolved(fit->outDir.value_or("."), folderError);
        if (!resolved || !std::filesystem::is_directory(*resolved, folderError)) {
            err << "mpeg-corvane-cli fit: --out-dir '" << fit->outDir.value_or(".")
                << "': " << (folderError ? FileProblem(folderError) : std::string("not a folder")) << '\n';
            return kExitUsage;
        }
        outDir = *resolved;
        for (const auto& entry : std::filesystem::directory_iterator(outDir, folderError)) {
            taken.insert(entry.path().filename().string());
        }
    }

    // The tracks' texts are checked before anything is measured.
    std::vector<std::string> files;
    for (std::size_t i = 0; i < fit->files.size(); ++i) {
        std::string file;
        TrackArgument track;
        SplitFileArgument(fit->files[i], file, track);
        std::string trackText = "0";
        if (track.audio) {
            trackText += ":" + *track.audio;
        }
        if (track.video) {
            trackText += "@" + *track.video;
        }
        std::string trackError;
        if (!ParseTrack(trackText, trackError)) {
            err << "mpeg-corvane-cli fit: " << fit->files[i] << ": " << trackError << '\n';
            return kExitUsage;
        }
        files.push_back(file);
        fit->plan.tracks.push_back(track);
    }

    // Each file is measured and encoded by the one path the file system resolves its name to.
    std::vector<std::string> resolvedFiles;
    for (const std::string& file : files) {
        std::error_code fileError;
        const auto resolved = Resolved(file, fileError);
        if (fileError == std::errc::filename_too_long) {
            err << "mpeg-corvane-cli fit: " << file << ": " << FileProblem(fileError) << "; nothing planned\n";
            return kExitFile;
        }
        resolvedFiles.push_back(resolved.value_or(file));
    }

    std::vector<SourcePictures> pictures;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string answer = media::ProbeMediaLength(resolvedFiles[i]);
        const auto seconds = core::ProbeAnswerSeconds(answer);
        if (!seconds || core::ReadNumber(*seconds) <= 0) {
            err << "mpeg-corvane-cli fit: " << files[i] << ": cannot be measured; nothing planned\n";
            return kExitFile;
        }
        if (core::ReadNumber(*seconds) > 99999.99) {
            err << "mpeg-corvane-cli fit: " << files[i] << ": longer than a track can be (99999.99 s)\n";
            return kExitFile;
        }
        fit->plan.tracks[i].length = *seconds;
        if (fit->ffmpeg) {
            const media::StreamFormat format = media::ProbeStreamFormat(resolvedFiles[i]);
            pictures.push_back(
                {format.hasVideo, format.width, format.height, format.frameRateNum, format.frameRateDen});
        }
    }

    auto h = std::make_unique<form::HeadlessForm>();
    RunCalc(fit->plan, *h);
    if (fit->authoringExact) {
        const auto rate = AuthoringExactRate(h->form.Plan());
        if (!rate) {
            err << "mpeg-corvane-cli fit: no common video bitrate lets the authored image fit the disc\n";
        } else {
            // The automatic tracks are fixed at the rate, as a user would type it, so that every figure,
            // the work file and the window keep it.
            // The video box takes six digits; a rate beyond them is more than any disc needs.
            const std::int32_t typed = std::min<std::int32_t>(*rate, 999999);
            for (auto& track : fit->plan.tracks) {
                if (!track.video) {
                    track.video = std::to_string(typed);
                }
            }
            h = std::make_unique<form::HeadlessForm>();
            RunCalc(fit->plan, *h);
            err << "note: authoring-exact common video rate " << typed << " kbps\n";
        }
    }

    const core::PlanState& plan = h->form.Plan();
    const PlanSummary summary = SummarizePlan(plan);
    const int mode = static_cast<int>(plan.Mode);
    const double a = core::UnitDivisor(plan.Unit);
    // The vcd muxer fills a stream below the standard rate up to 75 sectors a second.
    if (mode == 0 && summary.videoBitrate &&
        *summary.videoBitrate / a * core::UnitDivisor(core::KbUnit::Bytes1000) < 1150) {
        err << "note: below 1150 kbps a VideoCD track still takes the standard rate's room (75 sectors a "
               "second): the encoded files will be larger than the plan\n";
    }

    nlohmann::ordered_json extra;
    auto fileList = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < files.size(); ++i) {
        nlohmann::ordered_json entry;
        entry["Path"] = files[i];
        entry["Seconds"] = core::ReadNumber(fit->plan.tracks[i].length);
        fileList.push_back(std::move(entry));
    }
    extra["Files"] = std::move(fileList);

    if (!fit->ffmpeg) {
        return ReportPlan(fit->plan, *h, out, err, "fit", extra, &files);
    }

    if (summary.videoBitrate && *summary.videoBitrate <= 0) {
        const int status = ReportPlan(fit->plan, *h, err, err, "fit", extra, &files);
        err << "mpeg-corvane-cli fit: the plan leaves no room for video (common rate " << *summary.videoBitrate
            << " kbps): no script\n";
        // A work file of --save that could not be written comes first, as with --check.
        return status == kExitFile ? kExitFile : kExitDoesNotFit;
    }
    EncodeJob job;
    job.mode = mode;
    job.kilo1024 = plan.Unit == core::KbUnit::Bytes1024;
    job.outputFolder = outDir;
    job.takenNames = std::move(taken);
    job.comment = ScriptComment(plan, summary, mode, files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const core::Track& t = plan.Tracks[i];
        job.tracks.push_back({resolvedFiles[i], t.VideoBitrate, t.AudioBitrate, t.Length,
                              static_cast<double>(t.SizeMB) * kBytesPerMB, pictures[i]});
    }
    const auto script = BuildFfmpegScript(std::move(job), error);
    if (!script) {
        err << "mpeg-corvane-cli fit: " << error << '\n';
        return kExitUsage;
    }
    // The plan goes beside the script, to the error stream, so that the script can be redirected.
    const int status = ReportPlan(fit->plan, *h, err, err, "fit", extra, &files);
    if (status == kExitFile) {
        return status;
    }
    out << *script;
    return status;
}

} // namespace corvane::cli
