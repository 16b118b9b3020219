/*
 * Runs the `fit` command: it parses the arguments, measures each file, plans the bitrates on a
 * headless form, and reports either the plan or an ffmpeg shell script. RunFit chains
 * PrepareOutputFolder, ReadTracks, MeasureFiles and PlanTracks. They share one FitRun, and any of
 * them stops the chain by recording an exit code and a reason. ChooseSystem runs only when all
 * four succeed. The steps also fill in the arguments' plan (track lengths, audio rates, title
 * sets) as they go, so they must run in this order. ReportFit then prints the gathered notes
 * before the plan or the script.
 */
#include "app/FitCommand.h"

#include "app/FfmpegScript.h"
#include "app/FileProblem.h"
#include "app/PlanReport.h"
#include "app/TerminalText.h"
#include "core/NumberText.h"
#include "core/Plan.h"
#include "core/ProbeAnswer.h"
#include "disc/DvdPlan.h"
#include "disc/MediaPresets.h"
#include "disc/PlanSummary.h"
#include "disc/Targets.h"
#include "form/HeadlessForm.h"
#include "media/MediaProbe.h"
#include "media/StreamFormat.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <ostream>
#include <tuple>

namespace corvane::cli {

namespace {

// These are the exit codes of the usage text. A successful run returns 0, or whatever ReportPlan
// gives.
constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDoesNotFit = 3;

bool AllDigits(std::string_view text)
{
    // Empty text is not all digits, so an argument ending in a bare "@" or ":" keeps that sign as
    // part of the file name.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsFile(const std::string& path)
{
    // The non-throwing overload answers false on any error, such as a path too long. The argument
    // is then split as though no such file existed.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// FILE[:AUDIO][@VIDEO]: a suffix counts only when all digits follow it and the whole argument names
// no existing file, so "Ep 1: Pilot.mkv" and "me@home.mp4" stay files.
void SplitFileArgument(const std::string& arg, std::string& file, TrackArgument& track)
{
    file = arg;
    // An argument naming an existing file is taken whole, even when it ends in ":2" or "@1500".
    if (IsFile(arg)) {
        return;
    }
    // "@VIDEO" is taken off first, since it comes last. "ep.mkv:2@1500" gives video "1500", then
    // audio "2" and file "ep.mkv". "ep.mkv@1500:2" gives only audio "2" and file "ep.mkv@1500",
    // since "1500:2" is not all digits.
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

// The path as the file system resolves it, links and ".." included: "link/../ep.mpg" is the file that
// opening the name reaches, not "ep.mpg" beside the link. Nothing when the path cannot be resolved.
std::optional<std::string> Resolved(const std::string& path, std::error_code& error)
{
    // canonical fails when the path does not exist, so a missing file yields nothing and an error
    // code.
    auto resolved = std::filesystem::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return resolved.string();
}

bool Failed(FitRun& run, int exitCode, const std::string& error)
{
    // It always returns false, so a step can end with `return Failed(...)` and stop RunFit's
    // chain.
    run.failure = exitCode;
    run.error = error;
    return false;
}

// With --ffmpeg: the folder the files go to, as the file system resolves it, and the names in it.
bool PrepareOutputFolder(const FitArguments& fit, FitRun& run)
{
    // Without --ffmpeg no folder is needed, and run.outDir stays empty.
    if (!fit.ffmpeg) {
        return true;
    }
    std::error_code folderError;
    // Without --out-dir the current folder is resolved, so the script always names an absolute
    // folder. A path that exists but is no folder sets no error code and is reported as "not a
    // folder".
    const auto resolved = Resolved(fit.outDir.value_or("."), folderError);
    if (!resolved || !std::filesystem::is_directory(*resolved, folderError)) {
        return Failed(run, kExitUsage,
                      "--out-dir '" + EscapeForTerminal(fit.outDir.value_or(".")) +
                          "': " + (folderError ? FileProblem(folderError) : std::string("not a folder")));
    }
    run.outDir = *resolved;
    // Every name already in the folder goes into takenNames, so OutputName picks names that clash
    // with none of them.
    for (const auto& entry : std::filesystem::directory_iterator(run.outDir, folderError)) {
        run.takenNames.insert(entry.path().filename().string());
    }
    return true;
}

// The tracks' texts are checked before anything is measured; each file is then measured and encoded by
// the one path the file system resolves its name to.
bool ReadTracks(FitArguments& fit, FitRun& run)
{
    for (const std::string& arg : fit.files) {
        std::string file;
        TrackArgument track;
        SplitFileArgument(arg, file, track);
        // A track text is built from a length of "0" and the split suffixes, for example
        // "0:224@1500". ParseTrack therefore checks the audio and video texts before any file is
        // opened.
        const std::string trackText = "0" + (track.audio ? ":" + *track.audio : std::string()) +
                                      (track.video ? "@" + *track.video : std::string());
        std::string trackError;
        // A bad suffix ends the command with exit 2, naming the whole argument escaped for the
        // terminal.
        if (!ParseTrack(trackText, trackError)) {
            return Failed(run, kExitUsage, EscapeForTerminal(arg) + ": " + trackError);
        }
        // run.files and fit.plan.tracks grow together. Index i of one is the track of the other in
        // every later step.
        run.files.push_back(file);
        fit.plan.tracks.push_back(track);
    }
    // Resolving is a second loop, so every argument's text is checked before any path is looked
    // up.
    for (const std::string& file : run.files) {
        std::error_code fileError;
        const auto resolved = Resolved(file, fileError);
        // Only a path too long stops here. Any other failure keeps the name as given and leaves it
        // to the measuring step.
        if (fileError == std::errc::filename_too_long) {
            return Failed(run, kExitFile,
                          EscapeForTerminal(file) + ": " + FileProblem(fileError) + "; nothing planned");
        }
        run.resolvedFiles.push_back(resolved.value_or(file));
    }
    return true;
}

// A file with pictures and no sound: on a hard disk it is planned without audio, unless its track
// names a rate; on a disc the script gives it a silent track at the planned rate, which players and
// authoring tools expect.
void PlanMissingSound(FitArguments& fit, FitRun& run, std::size_t i)
{
    const disc::SourcePictures& source = run.pictures[i];
    // Only a file with pictures and no sound is handled here. A file without pictures is left to
    // GroupDvdTitles or to the planner.
    if (!source.hasVideo || source.hasAudio) {
        return;
    }
    const std::string name = EscapeForTerminal(run.files[i]);
    // On a disc the track's own audio rate counts when it has one, otherwise the common --audio
    // does.
    if (fit.plan.dvd || fit.plan.target.value_or(0) != static_cast<int>(core::MediaFormat::HDD)) {
        const auto& rate = fit.plan.tracks[i].audio ? fit.plan.tracks[i].audio : fit.plan.audio;
        // A rate of exactly 0 means no audio is planned, so no silent track is made and no note is
        // given. With no rate at all, the note still applies.
        if (rate && core::ReadNumber(*rate) == 0) {
            return; // no audio planned: none is made
        }
        run.notes.push_back("note: " + name + " has no audio: its encode gets a silent track at the planned rate");
    } else if (!fit.plan.tracks[i].audio) {
        fit.plan.tracks[i].audio = "0";
        run.notes.push_back("note: " + name + " has no audio: planned with audio 0 kbps");
    }
}

// The files' measured lengths, in seconds.
std::vector<double> MeasuredSeconds(const FitArguments& fit)
{
    // The lengths are read back from the texts MeasureFiles stored, so this is meaningful only
    // after that step. Index i matches run.pictures[i].
    std::vector<double> seconds;
    for (const auto& track : fit.plan.tracks) {
        seconds.push_back(core::ReadNumber(track.length));
    }
    return seconds;
}

// A DVD-Video's titles in title sets, one for each picture size and aspect they get on the disc; every
// title needs pictures.
bool GroupDvdTitles(FitArguments& fit, FitRun& run)
{
    const std::vector<double> seconds = MeasuredSeconds(fit);
    // The system that decides each title's picture size is the one --system names, or else the one
    // of most playing time.
    const disc::TvSystem system = fit.plan.system.value_or(disc::SystemOfMostTime(run.pictures, seconds));
    // The distinct shapes are kept in first-seen order, and the index of a track's shape is its
    // title set. For example, 720x576 4:3, then 720x576 16:9, then 720x576 4:3 give title sets 0,
    // 1 and 0.
    std::vector<std::tuple<int, int, int, int>> shapes;
    for (std::size_t i = 0; i < run.pictures.size(); ++i) {
        // A file without pictures ends the run with exit 1, since a DVD-Video title cannot be made
        // from it.
        if (!run.pictures[i].hasVideo) {
            return Failed(run, kExitFile,
                          EscapeForTerminal(run.files[i]) + ": has no pictures, which a DVD-Video title needs");
        }
        const disc::PictureFit picture = disc::DvdPictureFit(run.pictures[i], system);
        const std::tuple<int, int, int, int> shape{picture.target.width, picture.target.height, picture.aspect.num,
                                                   picture.aspect.den};
        auto found = std::find(shapes.begin(), shapes.end(), shape);
        if (found == shapes.end()) {
            found = shapes.insert(shapes.end(), shape);
        }
        // fit.plan.dvd holds a value here, because MeasureFiles calls this only for a DVD-Video.
        fit.plan.dvd->titleSetOfTrack.push_back(static_cast<int>(found - shapes.begin()));
    }
    return true;
}

bool MeasureFiles(FitArguments& fit, FitRun& run)
{
    for (std::size_t i = 0; i < run.files.size(); ++i) {
        // The seconds are a view into the answer: it must outlive them.
        const std::string answer = media::ProbeMediaLength(run.resolvedFiles[i]);
        // No length in the probe's answer, or a length of 0 or less, counts as not measurable and
        // plans nothing.
        const auto seconds = core::ProbeAnswerSeconds(answer);
        if (!seconds || core::ReadNumber(*seconds) <= 0) {
            return Failed(run, kExitFile, EscapeForTerminal(run.files[i]) + ": cannot be measured; nothing planned");
        }
        // The cap is checked on the number read, before the length text is stored in the track.
        if (core::ReadNumber(*seconds) > 99999.99) {
            return Failed(run, kExitFile,
                          EscapeForTerminal(run.files[i]) + ": longer than a track can be (99999.99 s)");
        }
        fit.plan.tracks[i].length = *seconds;
        const media::StreamFormat format = media::ProbeStreamFormat(run.resolvedFiles[i]);
        // run.pictures is pushed in file order, so it stays indexed like run.files.
        // PlanMissingSound reads entry i right after.
        run.pictures.push_back({format.hasVideo, format.width, format.height, format.frameRateNum, format.frameRateDen,
                                format.sampleAspectNum, format.sampleAspectDen, format.hasAudio, format.audioChannels});
        PlanMissingSound(fit, run, i);
    }
    // Title sets are grouped only after every file is measured, because the system they rest on
    // weighs all the lengths.
    return !fit.plan.dvd || GroupDvdTitles(fit, run);
}

// A DVD-Video's tracks planned above what the standard lets the encode have: their video is capped.
void NoteDvdCaps(FitRun& run, const core::PlanState& plan)
{
    // The planned video rate is turned into bits a second with the plan's kilo, to compare with
    // the cap in bits. For example, 9600 kbps is 9600000 bits at 1000 but 9830400 at 1024.
    const bool kilo1024 = plan.Unit == core::KbUnit::Bytes1024;
    for (int i = 0; i < plan.UsedTracks; ++i) {
        const core::Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        const std::int64_t planned = static_cast<std::int64_t>(t.VideoBitrate) * (kilo1024 ? 1024 : 1000);
        const std::int64_t cap = disc::DvdVideoCapBits(t.AudioBitrate);
        // Tracks of zero length get no note. The cap in the note is printed in kbps of 1000 bits.
        if (t.Length > 0 && planned > cap) {
            run.notes.push_back("note: " + EscapeForTerminal(run.files[static_cast<std::size_t>(i)]) + ": " +
                                std::to_string(t.VideoBitrate) + " kbps of video is above what a DVD-Video takes " +
                                "with " + core::FormatFloat(t.AudioBitrate) + " kbps of audio: encoded at " +
                                std::to_string(cap / 1000) + " kbps (9800 of video, 10080 in all)");
        }
    }
}

// Plans the measured tracks; with --authoring-exact again with the automatic tracks fixed at the
// highest rate whose image fits the disc. When no rate does, nothing is planned: the classic plan is
// not what was asked for.
bool PlanTracks(FitArguments& fit, FitRun& run)
{
    // A fresh headless form takes the plan, and its PlanState is the source of every later figure.
    run.h = std::make_unique<form::HeadlessForm>();
    RunCalc(fit.plan, *run.h);
    if (fit.authoringExact) {
        // classic refers into run.h's form. It is read before run.h is replaced below and must not
        // be used after that.
        const core::PlanState& classic = run.h->form.Plan();
        const auto rate = fit.plan.dvd ? disc::DvdAuthoringExactRate(classic, *fit.plan.dvd)
                                       : disc::AuthoringExactRate(classic, fit.plan.standard);
        // A summary with no common video rate means every track is fixed. The classic plan then
        // stands, with a note.
        if (!disc::SummarizePlan(classic).videoBitrate) {
            run.notes.emplace_back("note: every track has a fixed video bitrate: --authoring-exact has no rate to "
                                   "choose");
        } else if (!rate) {
            // With no rate that fits, the image predicted at a video rate of 0 kbps gives the
            // sectors reported against the disc's.
            const disc::ImagePrediction image = fit.plan.dvd ? disc::PredictDvdImage(classic, *fit.plan.dvd, 0)
                                                             : disc::PredictImage(classic, 0, fit.plan.standard);
            return Failed(run, kExitDoesNotFit,
                          "no common video bitrate lets the authored " + std::string(image.disc) +
                              " image fit the disc: at 0 kbps it takes " + std::to_string(image.imageSectors) +
                              " sectors, the disc has " + std::to_string(image.discSectors) + "; nothing planned");
        } else {
            // The automatic tracks are fixed at the rate, as a user would type it, so that every figure,
            // the work file and the window keep it.
            // The video box takes six digits; a rate beyond them is more than any disc needs.
            const std::int32_t typed = std::min<std::int32_t>(*rate, 999999);
            // Only automatic tracks (those with no @VIDEO) get the rate. A track with its own
            // video rate keeps it.
            for (auto& track : fit.plan.tracks) {
                if (!track.video) {
                    track.video = std::to_string(typed);
                }
            }
            // The plan is run again on a new form, so run.h now holds the fixed-rate plan that
            // every report reads.
            run.h = std::make_unique<form::HeadlessForm>();
            RunCalc(fit.plan, *run.h);
            run.notes.push_back("note: authoring-exact common video rate " + std::to_string(typed) + " kbps");
        }
    }
    const core::PlanState& plan = run.h->form.Plan();
    const disc::PlanSummary summary = disc::SummarizePlan(plan);
    // A DVD-Video gets the cap notes and skips the VideoCD padding note below.
    if (fit.plan.dvd) {
        NoteDvdCaps(run, plan);
        return true;
    }
    // A multiplexer that pads streams below the standard rate up to it (the VideoCD's, to 75 sectors a
    // second) makes larger files than planned.
    const int standard = disc::FactsOfMode(plan.Mode).standardVideoKbps;
    // The common rate is converted from the plan's unit to the 1000-bit unit through UnitDivisor
    // before it is compared. A mode whose standard rate is 0 gets no note.
    if (standard > 0 && summary.videoBitrate &&
        *summary.videoBitrate / core::UnitDivisor(plan.Unit) * core::UnitDivisor(core::KbUnit::Bytes1000) < standard) {
        run.notes.push_back("note: below " + std::to_string(standard) +
                            " kbps a VideoCD track still takes the standard rate's room (75 sectors a "
                            "second): the encoded files will be larger than the plan");
    }
    return true;
}

std::string SystemName(disc::TvSystem system)
{
    // Any system other than PAL is named NTSC.
    return system == disc::TvSystem::Pal ? "PAL" : "NTSC";
}

// A disc plays one system: every file is encoded in the one given, else in that of most of the playing
// time (PAL on a tie), and the files of the other system are converted to its picture rate and size.
void ChooseSystem(const FitArguments& fit, FitRun& run)
{
    const core::PlanState& plan = run.h->form.Plan();
    // A hard-disk plan (other than a DVD-Video) needs no system, so run.system stays empty and the
    // script gets none.
    if (!fit.plan.dvd && disc::FactsOfDisc(plan.Format, plan.Mode).medium == disc::Medium::Hdd) {
        return;
    }
    const std::vector<double> seconds = MeasuredSeconds(fit);
    const disc::TvSystem most = disc::SystemOfMostTime(run.pictures, seconds);
    // The system is set even when no file needs converting below.
    run.system = fit.plan.system.value_or(most);
    const disc::ModeFacts& facts = disc::FactsOfMode(plan.Mode);
    // A DVD-Video never returns here. For other modes, one with no ffmpeg target and no PAL
    // pictures converts nothing.
    if (!fit.plan.dvd && facts.ffmpegTarget.empty() && !facts.palPictures) {
        return; // the mode keeps each source's pictures: nothing is converted
    }
    std::vector<std::string> others;
    double palSeconds = 0;
    // palSeconds adds up the PAL time of every file, with pictures or not, to tell a tie. others
    // lists only files with pictures in the other system.
    for (std::size_t i = 0; i < run.pictures.size(); ++i) {
        if (disc::SystemOf(run.pictures[i]) == disc::TvSystem::Pal) {
            palSeconds += seconds[i];
        }
        if (run.pictures[i].hasVideo && disc::SystemOf(run.pictures[i]) != *run.system) {
            others.push_back(EscapeForTerminal(run.files[i]));
        }
    }
    if (others.empty()) {
        return;
    }
    std::string why = fit.plan.system ? "as --system asks" : "the system of most of the playing time";
    // A tie is when the PAL time is exactly half the total. For example, 600 s of PAL and 600 s of
    // NTSC give 2 × 600 == 1200. It is an exact comparison of the same sums.
    if (!fit.plan.system && 2 * palSeconds == std::accumulate(seconds.begin(), seconds.end(), 0.0)) {
        why = "PAL and NTSC play equally long: PAL";
    }
    std::string note = "note: the disc is " + SystemName(*run.system) + " (" + why +
                       "): " + std::to_string(others.size()) + " " +
                       SystemName(*run.system == disc::TvSystem::Pal ? disc::TvSystem::Ntsc : disc::TvSystem::Pal) +
                       " file(s) converted to its picture rate and size:";
    for (const std::string& name : others) {
        // The names are joined with a comma after each but the last. The last is found by address,
        // so repeated names still join correctly.
        note += " " + name + (&name == &others.back() ? "" : ",");
    }
    run.notes.push_back(note);
}

std::vector<std::string> ScriptComment(const core::PlanState& plan, const disc::PlanSummary& summary, std::size_t files,
                                       bool dvd)
{
    // For a DVD-Video the format figures come from kDvdFormat whatever the plan's mode. The mode's
    // name is still printed on the next line.
    const disc::ModeFacts& format = dvd ? disc::kDvdFormat : disc::FactsOfMode(plan.Mode);
    std::vector<std::string> lines;
    lines.push_back("Encodes " + std::to_string(files) + " file(s) at the rates planned by mpeg-corvane-cli fit:");
    lines.push_back("medium " + core::FormatDouble(plan.MediaSize) + " MB, " +
                    std::string(dvd ? format.name : disc::FactsOfTarget(plan.Format).name) + ", mode " +
                    std::string(disc::FactsOfMode(plan.Mode).name) + ", common video rate " +
                    (summary.videoBitrate ? std::to_string(*summary.videoBitrate) : std::string("-")) +
                    " kbps (1 kbps = " + std::string(disc::FactsOfUnit(plan.Unit).option) + " bits a second).");
    // A share is written in percent to one decimal. For example, 0.025 gives lround(25) = 25, so
    // 25 / 10 = 2 and 25 % 10 = 5, which prints "2.5".
    const auto percent = [](double share) {
        return std::to_string(static_cast<int>(std::lround(share * 1000)) / 10) + "." +
               std::to_string(static_cast<int>(std::lround(share * 1000)) % 10);
    };
    lines.push_back("Constant bitrate, B-frames and trellis quantization; the video is aimed so that each file stays " +
                    percent(disc::kSafetyShare) + " % and " +
                    std::to_string(static_cast<int>(disc::kHardEndBytes / 1000)) + " kB below its planned size,");
    // rateFactor − 1 is the share the format adds over the streams' rate, printed with the same
    // one-decimal percent.
    lines.push_back("counting " + percent(format.rateFactor - 1) + " % and " +
                    std::to_string(static_cast<int>(format.fileBytes / 1000)) + " kB a file for what the format adds" +
                    (dvd ? ", and " + std::to_string(static_cast<int>(disc::kDvdSecondBytes)) +
                               " bytes a second for its navigation packs."
                         : std::string(".")));
    if (dvd) {
        lines.push_back("Author the files with dvdauthor (VIDEO_FORMAT=PAL or NTSC, one title a file) and make the "
                        "image with genisoimage -dvd-video.");
    }
    return lines;
}

// Each file's path and measured length, added to the JSON of the plan.
nlohmann::ordered_json FilesJson(const FitArguments& fit, const FitRun& run)
{
    // The paths are written as given, not as resolved. Each length is read back from its track's
    // text.
    nlohmann::ordered_json extra;
    auto fileList = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < run.files.size(); ++i) {
        nlohmann::ordered_json entry;
        entry["Path"] = run.files[i];
        entry["Seconds"] = core::ReadNumber(fit.plan.tracks[i].length);
        fileList.push_back(std::move(entry));
    }
    extra["Files"] = std::move(fileList);
    return extra;
}

// With --ffmpeg: the script on `out`, the plan beside it on `err` so that the script can be redirected.
int ReportScript(const FitArguments& fit, const FitRun& run, std::ostream& out, std::ostream& err)
{
    const core::PlanState& plan = run.h->form.Plan();
    // The summary takes --standard and the DVD-Video plan into account, so its fits and common
    // rate are those of the tracks as they will be encoded.
    const disc::PlanSummary summary = Summarize(plan, fit.plan.standard, fit.plan.dvd ? &*fit.plan.dvd : nullptr);
    const nlohmann::ordered_json extra = FilesJson(fit, run);
    // A common rate of 0 or less stops the script even with --force. The plan still goes to the
    // error stream.
    if (summary.videoBitrate && *summary.videoBitrate <= 0) {
        const int status = ReportPlan(fit.plan, *run.h, err, err, "fit", extra, &run.files);
        err << "mpeg-corvane-cli fit: the plan leaves no room for video (common rate " << *summary.videoBitrate
            << " kbps): no script\n";
        // A work file of --save that could not be written comes first, as with --check.
        return status == kExitFile ? kExitFile : kExitDoesNotFit;
    }
    // A status of 1 from ReportPlan (a --save work file not written) wins over 3 in both refusals.
    if (!summary.fits && !fit.force) {
        const int status = ReportPlan(fit.plan, *run.h, err, err, "fit", extra, &run.files);
        err << "mpeg-corvane-cli fit: the plan does not fit the medium: no script (--force writes it all the "
               "same)\n";
        return status == kExitFile ? kExitFile : kExitDoesNotFit;
    }
    EncodeJob job;
    job.mode = static_cast<int>(plan.Mode);
    job.dvd = fit.plan.dvd.has_value();
    job.kilo1024 = plan.Unit == core::KbUnit::Bytes1024;
    // outDir is the resolved folder from PrepareOutputFolder. takenNames is copied into the job,
    // since run is const here.
    job.outputFolder = run.outDir;
    job.takenNames = run.takenNames;
    job.comment = ScriptComment(plan, summary, run.files.size(), job.dvd);
    for (std::size_t i = 0; i < run.files.size(); ++i) {
        const core::Track& t = plan.Tracks[i];
        // With --standard a track above the standard's rate is encoded at it, and aimed at its size there.
        const std::int32_t kbps = disc::EncodedVideoKbps(plan, t, fit.plan.standard);
        // When the encoded rate differs from the planned one (under --standard), the size is
        // recomputed at the encoded rate with the plan's unit and mux factor. The job takes the
        // size in bytes, as MB × kBytesPerMB.
        const double sizeMB =
            kbps == t.VideoBitrate
                ? static_cast<double>(t.SizeMB)
                : static_cast<double>(core::TrackSizeMB(t, kbps, core::UnitDivisor(plan.Unit), core::MuxFactor(plan)));
        // Each track is encoded from its resolved path, so the script opens the same file that was
        // measured.
        job.tracks.push_back({run.resolvedFiles[i], kbps, t.AudioBitrate, t.Length, sizeMB * disc::kBytesPerMB,
                              run.pictures[i], run.system});
    }
    std::string error;
    // An audio rate the encoder cannot take, or an output path too long, fails with exit 2 before
    // the plan or the script is printed.
    const auto script = BuildFfmpegScript(std::move(job), error);
    if (!script) {
        err << "mpeg-corvane-cli fit: " << error << '\n';
        return kExitUsage;
    }
    // The plan is printed only once the script is built. If the work file could not be written,
    // the command returns 1 and no script is printed.
    const int status = ReportPlan(fit.plan, *run.h, err, err, "fit", extra, &run.files);
    if (status == kExitFile) {
        return status;
    }
    if (!summary.fits) {
        err << "warning: the plan does not fit the medium; the script is written as --force asks\n";
    }
    // The script is written to out only after every check has passed.
    out << *script;
    return status;
}

} // namespace

FitRun::FitRun() = default;
FitRun::FitRun(FitRun&&) noexcept = default;
FitRun& FitRun::operator=(FitRun&&) noexcept = default;
FitRun::~FitRun() = default;

const char* FitUsage()
{
    return "Usage: mpeg-corvane-cli fit [--media-size MB | --media PRESET] [--target vcd|svcd|dvd|hdd]\n"
           "                           [--kb 1000|1024] [--mode vcd|svcd|user|mpeg1|mpeg2] [--mux RATIO]\n"
           "                           [--audio KBPS] [--json] [--check] [--save WORKFILE [--title TITLE]]\n"
           "                           [--system pal|ntsc] [--standard]\n"
           "                           [--ffmpeg [--out-dir DIR] [--force]] [--authoring-exact] [--] FILE...\n"
           "\n"
           "Measures the playing time of each media file and plans their bitrates as calc does.\n"
           "Each FILE may end in :AUDIO (its own audio bitrate) and @VIDEO (a fixed video bitrate);\n"
           "such an ending counts only when digits follow and the whole argument is no existing file.\n"
           "\n"
           "--ffmpeg         print a POSIX shell script that encodes every file with ffmpeg at its\n"
           "                 planned rates, into DIR (default: the current folder) under unique names;\n"
           "                 the plan goes to the error stream. A plan that does not fit the medium\n"
           "                 gets no script\n"
           "--force          with --ffmpeg: write the script even when the plan does not fit (a warning\n"
           "                 says so)\n"
           "--authoring-exact  for a VideoCD, SVCD or DVD-Video: plan the common rate against the\n"
           "                 sectors the authored image really takes (2324 bytes a sector, 225 sectors a\n"
           "                 track for a VideoCD and 150 for an SVCD, 450 for the disc; a DVD-Video's\n"
           "                 2048-byte sectors with its information files and file system) instead of\n"
           "                 the classic room; the tracks are fixed at that rate. When no rate lets the\n"
           "                 image fit, nothing is planned (exit 3); with --standard no higher than the standard\n"
           "--system         pal or ntsc: on a VideoCD, SVCD or DVD-Video every file is encoded in one\n"
           "                 system, by default that of most of the playing time (PAL on a tie); files of\n"
           "                 the other system are converted to its picture rate and size (a note says which)\n"
           "--standard       encode each track at no more than the disc's standard rate (a VideoCD\n"
           "                 1150 kbps of video, an SVCD 2778 kbps of video and audio together); the\n"
           "                 image, Fits and the free space are those of the tracks so encoded\n"
           "\n"
           "--target dvd plans a DVD-Video as calc does; with --ffmpeg every file becomes an MPEG-2 title\n"
           "(720x576 at 25 or 720x480 at 29.97, film telecined, 4:3 or 16:9 flagged, AC-3 at 48 kHz)\n"
           "for dvdauthor, video capped at 9800 kbps and the whole stream at 10080 kbps.\n"
           "\n"
           "Fits answers for the medium as it will be used: for a VideoCD, SVCD or DVD-Video whether the\n"
           "authored image fits the disc, for a hard disk whether the stream fits the room.\n"
           "\n"
           "Exit codes: 0 planned, 1 a file cannot be measured or written, 2 bad arguments,\n"
           "3 the plan does not fit (with --check; with --ffmpeg no script unless --force, and always\n"
           "when it leaves no room for video) or --authoring-exact finds no rate.\n";
}

// Help is looked for only before "--", since after it "--help" is a file name. It is checked
// before parsing, so it is answered even when other arguments are bad.
bool FitWantsHelp(const std::vector<std::string>& args)
{
    for (const auto& arg : args) {
        if (arg == "--") {
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

std::optional<FitArguments> ParseFitArguments(const std::vector<std::string>& args, std::string& error)
{
    FitArguments fit;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options) {
            // The options shared with calc are tried first. Bad has already set error, and Taken
            // may have moved i past the option's value.
            const OptionResult shared = ParseSharedOption(args, i, fit.plan, error);
            if (shared == OptionResult::Bad) {
                return std::nullopt;
            }
            if (shared == OptionResult::Taken) {
                continue;
            }
            // After "--" every argument is a file, even one that starts with "-".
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
            if (arg == "--force") {
                fit.force = true;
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
            // A lone "-" is not an option and is taken as a file name.
            if (arg.size() > 1 && arg.front() == '-') {
                error = arg + ": unknown option";
                return std::nullopt;
            }
        }
        fit.files.push_back(arg);
    }
    // The shared options are finished before the checks below, which read fit.plan's json, target
    // and dvd.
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
    } else if (fit.force && !fit.ffmpeg) {
        error = "--force writes the script of --ffmpeg, which is missing";
    } else if (fit.authoringExact && fit.plan.target.value_or(0) != 0 && !fit.plan.dvd) {
        error = "--authoring-exact plans a disc's image: it needs --target vcd, svcd or dvd";
    } else {
        return fit;
    }
    return std::nullopt;
}

FitRun RunFit(FitArguments& fit)
{
    FitRun run;
    // A step that fails leaves its exit code and reason in the run, and the steps after it are not taken.
    if (PrepareOutputFolder(fit, run) && ReadTracks(fit, run) && MeasureFiles(fit, run) && PlanTracks(fit, run)) {
        ChooseSystem(fit, run);
    }
    return run;
}

int ReportFit(const FitArguments& fit, const FitRun& run, std::ostream& out, std::ostream& err)
{
    // The notes gathered by the steps go to the error stream first, before the plan or the script.
    for (const std::string& note : run.notes) {
        err << note << '\n';
    }
    if (fit.ffmpeg) {
        return ReportScript(fit, run, out, err);
    }
    return ReportPlan(fit.plan, *run.h, out, err, "fit", FilesJson(fit, run), &run.files);
}

int RunFitCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (FitWantsHelp(args)) {
        out << FitUsage() << '\n' << disc::MediaPresetHelp();
        return 0;
    }
    std::string error;
    // Any parse error, including no files or conflicting options, ends the command with exit 2.
    auto fit = ParseFitArguments(args, error);
    if (!fit) {
        err << "mpeg-corvane-cli fit: " << error << '\n';
        return kExitUsage;
    }
    const FitRun run = RunFit(*fit);
    // A failed step returns its own code and reason without reaching ReportFit. ReportFit needs
    // run.h, which only PlanTracks sets.
    if (run.failure != 0) {
        err << "mpeg-corvane-cli fit: " << run.error << '\n';
        return run.failure;
    }
    return ReportFit(*fit, run, out, err);
}

} // namespace corvane::cli
