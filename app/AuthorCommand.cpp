#include "app/AuthorCommand.h"

#include "app/FfmpegScript.h"
#include "app/FileProblem.h"
#include "app/PlanReport.h"
#include "app/TerminalText.h"
#include "core/NumberText.h"
#include "core/Plan.h"
#include "disc/Authoring.h"
#include "disc/DvdPlan.h"
#include "disc/DvdVideoImage.h"
#include "disc/FfmpegArguments.h"
#include "disc/FfmpegProgress.h"
#include "disc/MediaPresets.h"
#include "disc/PlanSummary.h"
#include "disc/Replan.h"
#include "disc/StreamFile.h"
#include "disc/Targets.h"
#include "disc/VcdSectors.h"
#include "form/HeadlessForm.h"
#include "platform/ChildProcess.h"
#include "platform/FileDescriptor.h"
#include "platform/ProgramSearch.h"
#include "platform/TerminationSignals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::cli {

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDoesNotFit = 3;

// The image's name in the output folder: disc.bin with disc.cue, or disc.iso.
constexpr const char* kImageName = "disc";
// The lines of a failed tool's log shown on the terminal; the whole log stays in the output folder.
constexpr std::size_t kLogLinesShown = 8;

namespace fs = std::filesystem;

struct Tool
{
    const char* name;
    const char* package; // the Debian package that provides it
};

constexpr Tool kFfmpeg{"ffmpeg", "ffmpeg"};
constexpr Tool kVcdImager{"vcdimager", "vcdimager"};
constexpr Tool kDvdAuthor{"dvdauthor", "dvdauthor"};
constexpr Tool kGenIsoImage{"genisoimage", "genisoimage"};

// Everything one run of `author` works with.
struct Author
{
    AuthorArguments& args;
    FitRun& run;
    std::ostream& out;
    std::ostream& err;
    disc::Medium medium = disc::Medium::Hdd;
    fs::path outDir;
    std::vector<std::string> outputs; // each file's encoded output, absolute
    std::vector<std::int32_t> rates;  // each file's video rate, in the plan's kbps
    std::vector<double> planned;      // each file's planned bytes at that rate
    std::vector<std::optional<disc::EncodedFile>> encoded;
    std::vector<fs::path> toolPaths;

    const core::PlanState& Plan() const { return run.h->form.Plan(); }
    const disc::DvdDisc* Dvd() const { return args.fit.plan.dvd ? &*args.fit.plan.dvd : nullptr; }
};

bool Automatic(const core::Track& t)
{
    return t.VideoFixed == 0;
}

std::string Name(const fs::path& path)
{
    return EscapeForTerminal(path.filename().string());
}

std::string Megabytes(double bytes)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << bytes / static_cast<double>(disc::kBytesPerMB);
    return text.str();
}

// A missing tool is named with the package that installs it.
std::optional<fs::path> FindTool(const Tool& tool, std::ostream& err)
{
    auto path = platform::FindProgram(tool.name);
    if (!path) {
        err << "mpeg-corvane-cli author: " << tool.name << " is not installed (Debian package: " << tool.package
            << ")\n";
    }
    return path;
}

// Runs a tool to its end with its stderr (and its stdout, when `stdoutToLog`) in `log`. On a failure
// says so with the log's last lines.
bool RunTool(const Author& a, const fs::path& program, std::vector<std::string> arguments, const fs::path& log,
             const fs::path& workingFolder, const std::function<void(std::string_view)>& onLine = {})
{
    platform::ChildCommand command;
    command.program = program.string();
    command.arguments = std::move(arguments);
    // vcdimager and genisoimage write their image in the folder they run in.
    command.workingFolder = workingFolder;
    command.log = log;
    // A termination signal ends the tool's process group, which a terminal's Ctrl+C does not reach.
    command.cancel = platform::TerminationSignals::WakeDescriptor();
    std::ofstream logLines;
    const auto lineHandler = [&](std::string_view line) {
        if (onLine) {
            onLine(line);
        } else {
            if (!logLines.is_open()) {
                logLines.open(log, std::ios::app);
            }
            logLines << line << '\n';
        }
    };
    const platform::ChildResult result = platform::RunChild(command, lineHandler);
    logLines.close();
    if (result.Succeeded()) {
        return true;
    }
    if (result.cancelled) {
        a.err << "mpeg-corvane-cli author: stopped by signal " << platform::TerminationSignals::Received() << " while "
              << Name(program) << " ran; its partial output is removed\n";
        return false;
    }
    a.err << "mpeg-corvane-cli author: " << Name(program);
    if (!result.started) {
        a.err << " could not be started: " << (result.notFound ? "not found" : EscapeForTerminal(result.error)) << '\n';
        return false;
    }
    if (result.signal != 0) {
        a.err << " was ended by signal " << result.signal;
    } else {
        a.err << " failed with exit status " << result.exitStatus;
    }
    a.err << " (its log: " << EscapeForTerminal(log.string()) << "):\n";
    for (const std::string& line : platform::LastLines(log, kLogLinesShown)) {
        a.err << "  " << EscapeForTerminal(line) << '\n';
    }
    return false;
}

// What an encoded file takes on the medium: its bytes, and a disc's sectors or VOBUs as its pack
// reader counts them.
std::optional<disc::EncodedFile> MeasureEncoded(const Author& a, const fs::path& path)
{
    disc::EncodedFile measured;
    const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = file.Get();
    struct stat info = {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        a.err << "mpeg-corvane-cli author: " << Name(path) << ": cannot be read\n";
        return std::nullopt;
    }
    measured.bytes = info.st_size;
    std::string error;
    if (a.medium == disc::Medium::VideoCD || a.medium == disc::Medium::Svcd) {
        disc::VcdFileReader reader(fd, info.st_size);
        const disc::SectorCount count = reader.Finish();
        error = !reader.ReadError().empty() ? reader.ReadError() : count.error;
        measured.sectors = count.sectors;
    } else if (a.medium == disc::Medium::DvdVideo) {
        disc::DvdVobuCounter counter;
        disc::StreamFileReader reader(fd, info.st_size, counter);
        reader.ReadAll();
        const disc::VobuCount count = counter.Finish();
        error = !reader.ReadError().empty() ? reader.ReadError() : count.error;
        measured.vobus = count.vobus;
    }
    if (!error.empty()) {
        a.err << "mpeg-corvane-cli author: " << Name(path) << ": " << EscapeForTerminal(error) << '\n';
        return std::nullopt;
    }
    return measured;
}

// Encodes file `i` at its rate into a temporary name beside its output, renamed once ffmpeg ends well.
bool EncodeFile(Author& a, std::size_t i)
{
    const core::PlanState& plan = a.Plan();
    const core::Track& t = plan.Tracks[i];
    const std::int32_t kbps = a.rates[i];
    const double plannedBytes = a.planned[i] =
        static_cast<double>(core::TrackSizeMB(t, kbps, core::UnitDivisor(plan.Unit), core::MuxFactor(plan))) *
        static_cast<double>(disc::kBytesPerMB);
    const disc::EncodeTrack track{a.run.resolvedFiles[i], kbps,        t.AudioBitrate, t.Length, plannedBytes,
                                  a.run.pictures[i],      a.run.system};
    const fs::path output = a.outputs[i];
    const fs::path partial = output.parent_path() / (".partial-" + output.filename().string());
    const fs::path log = output.string() + ".log";
    std::error_code ignored;
    // A partial file of an earlier run that was stopped: ffmpeg never overwrites, so it goes first.
    fs::remove(partial, ignored);
    fs::remove(log, ignored);
    const bool kilo1024 = plan.Unit == core::KbUnit::Bytes1024;
    std::vector<std::string> arguments{"-progress", "pipe:1", "-nostats"};
    for (std::string& arg :
         a.medium == disc::Medium::DvdVideo
             ? disc::DvdFfmpegArguments(kilo1024, track, partial.string())
             : disc::FfmpegArguments(static_cast<int>(plan.Mode), kilo1024, track, partial.string())) {
        arguments.push_back(std::move(arg));
    }
    a.err << "encoding " << (i + 1) << "/" << a.outputs.size() << " " << EscapeForTerminal(a.run.files[i]) << " at "
          << kbps << " kbps into " << Name(output) << '\n';
    disc::FfmpegProgressParser progress;
    // On a terminal the percent done is shown on one line that is rewritten; elsewhere only the lines
    // of finished steps are printed.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const auto onLine = [&](std::string_view line) {
        const auto block = progress.Feed(line);
        if (block && terminal) {
            const disc::FfmpegEstimate estimate = disc::EstimateProgress(*block, t.Length);
            a.err << "\r  " << static_cast<int>(estimate.percent) << " %" << (block->ended ? "\n" : "") << std::flush;
        }
    };
    if (!RunTool(a, a.toolPaths[0], std::move(arguments), log, {}, onLine)) {
        fs::remove(partial, ignored);
        return false;
    }
    disc::FfmpegWarningCount warnings;
    std::ifstream logFile(log);
    for (std::string line; std::getline(logFile, line);) {
        warnings.Add(line);
    }
    fs::rename(partial, output, ignored);
    if (ignored) {
        a.err << "mpeg-corvane-cli author: " << Name(output) << ": " << FileProblem(ignored) << '\n';
        return false;
    }
    a.encoded[i] = MeasureEncoded(a, output);
    if (!a.encoded[i]) {
        return false;
    }
    a.err << "encoded " << Name(output) << ": " << Megabytes(static_cast<double>(a.encoded[i]->bytes))
          << " MB (planned " << Megabytes(plannedBytes) << " MB)";
    if (warnings.rateControl + warnings.muxerUnderflow > 0) {
        a.err << "; ffmpeg warned: rate control missed " << warnings.rateControl << " time(s), buffer underflow "
              << warnings.muxerUnderflow << " time(s)";
    }
    a.err << '\n';
    return true;
}

// After a file: the automatic files still to encode get the common rate at which the set fits.
void Replan(Author& a, std::size_t done)
{
    const disc::Replan replan = disc::ReplanRemaining(a.Plan(), a.Dvd(), a.args.fit.plan.standard, a.encoded);
    if (done + 1 >= a.outputs.size()) {
        return;
    }
    if (!replan.videoKbps) {
        a.err << "note: the files left cannot fit at any rate: they keep their planned rates\n";
        return;
    }
    bool changed = false;
    for (std::size_t j = done + 1; j < a.outputs.size(); ++j) {
        if (Automatic(a.Plan().Tracks[j]) && a.rates[j] != *replan.videoKbps) {
            a.rates[j] = *replan.videoKbps;
            changed = true;
        }
    }
    if (changed) {
        a.err << "re-planned: the files left get " << *replan.videoKbps << " kbps"
              << (replan.atStandardCap ? " (the standard's highest: the rest of the medium stays free)" : "") << '\n';
    }
}

// When the set leaves more than this share of the medium free, the last file is encoded again higher.
constexpr double kFillGoal = 0.99;

// When the set leaves more of the medium free than kFillGoal allows, the last file is encoded once
// more at the rate that takes the room left. Its earlier encode is kept aside and comes back when the
// new one puts the set over the medium.
bool RaiseLast(Author& a)
{
    const std::size_t last = a.outputs.size() - 1;
    const disc::Replan now = disc::ReplanRemaining(a.Plan(), a.Dvd(), a.args.fit.plan.standard, a.encoded);
    if (!now.fits || !Automatic(a.Plan().Tracks[last]) ||
        static_cast<double>(now.used) >= kFillGoal * static_cast<double>(now.capacity)) {
        return true;
    }
    const disc::Replan raise =
        disc::RaiseRate(a.Plan(), a.Dvd(), a.args.fit.plan.standard, a.encoded, static_cast<int>(last), a.rates[last]);
    if (!raise.videoKbps || *raise.videoKbps <= a.rates[last]) {
        return true;
    }
    const fs::path output = a.outputs[last];
    const fs::path kept = output.parent_path() / (".previous-" + output.filename().string());
    std::error_code error;
    fs::rename(output, kept, error);
    if (error) {
        a.err << "mpeg-corvane-cli author: " << Name(output) << ": " << FileProblem(error) << '\n';
        return false;
    }
    const std::int32_t keptRate = a.rates[last];
    const double keptPlanned = a.planned[last];
    const std::optional<disc::EncodedFile> keptFile = a.encoded[last];
    const auto restore = [&] {
        a.rates[last] = keptRate;
        a.planned[last] = keptPlanned;
        a.encoded[last] = keptFile;
        std::error_code ignored;
        fs::rename(kept, output, ignored);
        return !ignored;
    };
    a.err << "the set leaves " << (now.capacity - now.used) << (a.medium == disc::Medium::Hdd ? " bytes" : " sectors")
          << " free: encoding the last file again at " << *raise.videoKbps << " kbps\n";
    a.rates[last] = *raise.videoKbps;
    a.encoded[last].reset();
    if (!EncodeFile(a, last)) {
        fs::remove(output, error);
        (void)restore(); // the run fails on the encode whatever comes back
        return false;
    }
    const disc::Replan after = disc::ReplanRemaining(a.Plan(), a.Dvd(), a.args.fit.plan.standard, a.encoded);
    if (after.fits) {
        fs::remove(kept, error);
        return true;
    }
    a.err << "the last file at " << a.rates[last] << " kbps puts the set over the medium: its encode at " << keptRate
          << " kbps is kept\n";
    fs::remove(output, error);
    if (!restore()) {
        a.err << "mpeg-corvane-cli author: " << Name(output) << ": cannot be put back\n";
        return false;
    }
    return true;
}

// When the set came out over the medium, the last file is encoded again at a rate scaled by its
// real overshoot, at most kAuthorRetries times; when it came out well under, once higher.
bool RetryLast(Author& a)
{
    const std::size_t last = a.outputs.size() - 1;
    for (int attempt = 1; attempt <= kAuthorRetries; ++attempt) {
        const disc::Replan now = disc::ReplanRemaining(a.Plan(), a.Dvd(), a.args.fit.plan.standard, a.encoded);
        if (now.fits) {
            return RaiseLast(a);
        }
        if (!Automatic(a.Plan().Tracks[last])) {
            return true;
        }
        const disc::Replan retry = disc::RetryRate(a.Plan(), a.Dvd(), a.args.fit.plan.standard, a.encoded,
                                                   static_cast<int>(last), a.rates[last]);
        if (!retry.videoKbps || *retry.videoKbps >= a.rates[last]) {
            return true;
        }
        a.err << "the set is over by " << (now.used - now.capacity)
              << (a.medium == disc::Medium::Hdd ? " bytes" : " sectors") << ": encoding the last file again at "
              << *retry.videoKbps << " kbps (attempt " << attempt << " of " << kAuthorRetries << ")\n";
        a.rates[last] = *retry.videoKbps;
        a.encoded[last].reset();
        if (!EncodeFile(a, last)) {
            return false;
        }
    }
    return true;
}

// Moves the files a tool made in `from` into the output folder.
bool MoveInto(const Author& a, const fs::path& from, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        std::error_code error;
        fs::rename(from / name, a.outDir / name, error);
        if (error) {
            a.err << "mpeg-corvane-cli author: " << EscapeForTerminal(name) << ": " << FileProblem(error) << '\n';
            return false;
        }
    }
    return true;
}

// The image's sectors, or nothing when a tool failed. The image is made in a work folder inside the
// output folder and moved out of it once complete.
std::optional<std::int64_t> MakeImage(Author& a)
{
    const std::string title = a.args.title.empty() ? "DISC" : a.args.title;
    const fs::path work = a.outDir / ".authoring";
    std::error_code error;
    fs::remove_all(work, error);
    fs::create_directory(work, error);
    if (error) {
        a.err << "mpeg-corvane-cli author: " << EscapeForTerminal(work.string()) << ": " << FileProblem(error) << '\n';
        return std::nullopt;
    }
    const std::string name = kImageName;
    std::int64_t sectors = 0;
    if (a.medium == disc::Medium::VideoCD || a.medium == disc::Medium::Svcd) {
        const disc::ToolCall call = disc::VcdImagerCall(a.medium, a.outputs, name, title);
        if (!call.error.empty()) {
            a.err << "mpeg-corvane-cli author: " << call.error << '\n';
            return std::nullopt;
        }
        const std::vector<std::string> arguments(call.arguments.begin() + 1, call.arguments.end());
        if (!RunTool(a, a.toolPaths[1], arguments, a.outDir / "vcdimager.log", work) ||
            !MoveInto(a, work, {name + ".bin", name + ".cue"})) {
            return std::nullopt;
        }
        sectors =
            static_cast<std::int64_t>(fs::file_size(a.outDir / (name + ".bin"), error)) / disc::kVcdImageSectorBytes;
    } else {
        std::vector<disc::DvdAuthoringTitle> titles;
        for (std::size_t i = 0; i < a.outputs.size(); ++i) {
            titles.push_back({a.outputs[i], a.Plan().Tracks[i].Length, a.Dvd()->titleSetOfTrack[i]});
        }
        const disc::DvdAuthorXml xml = disc::MakeDvdAuthorXml(a.run.system.value_or(disc::TvSystem::Pal), titles);
        if (!xml.error.empty()) {
            a.err << "mpeg-corvane-cli author: " << xml.error << '\n';
            return std::nullopt;
        }
        const fs::path xmlFile = work / "dvdauthor.xml";
        std::ofstream xmlOut(xmlFile);
        xmlOut << xml.xml;
        xmlOut.close();
        if (!xmlOut) {
            a.err << "mpeg-corvane-cli author: " << EscapeForTerminal(xmlFile.string()) << ": cannot be written\n";
            return std::nullopt;
        }
        const fs::path folder = work / "DVD";
        const disc::ToolCall author = disc::DvdAuthorCall(folder.string(), xmlFile.string());
        const disc::ToolCall iso = disc::DvdIsoCall(folder.string(), name, title);
        if (!author.error.empty() || !iso.error.empty()) {
            a.err << "mpeg-corvane-cli author: " << author.error << iso.error << '\n';
            return std::nullopt;
        }
        if (!RunTool(a, a.toolPaths[1], {author.arguments.begin() + 1, author.arguments.end()},
                     a.outDir / "dvdauthor.log", work) ||
            !RunTool(a, a.toolPaths[2], {iso.arguments.begin() + 1, iso.arguments.end()}, a.outDir / "genisoimage.log",
                     work) ||
            !MoveInto(a, work, {name + ".iso"})) {
            return std::nullopt;
        }
        sectors = static_cast<std::int64_t>(fs::file_size(a.outDir / (name + ".iso"), error)) /
                  static_cast<std::int64_t>(disc::kDvdSectorBytes);
    }
    fs::remove_all(work, error);
    return sectors;
}

int Report(Author& a, std::int64_t used, std::int64_t capacity)
{
    a.out << "file\trate kbps\tplanned MB\treal MB\n";
    for (std::size_t i = 0; i < a.outputs.size(); ++i) {
        a.out << Name(a.outputs[i]) << '\t' << a.rates[i] << '\t' << Megabytes(a.planned[i]) << '\t'
              << Megabytes(static_cast<double>(a.encoded[i]->bytes)) << '\n';
    }
    const bool hdd = a.medium == disc::Medium::Hdd;
    const char* unit = hdd ? " bytes" : " sectors";
    a.out << (hdd ? "files: " : "image: ") << used << unit << "\ndisc: " << capacity << unit << "\nfill: " << std::fixed
          << std::setprecision(2)
          << (capacity > 0 ? 100.0 * static_cast<double>(used) / static_cast<double>(capacity) : 0.0) << " %\n";
    if (used > capacity) {
        a.err << "mpeg-corvane-cli author: the " << (hdd ? "files are" : "image is") << " over the medium by "
              << (used - capacity) << unit << (hdd ? "" : " (the image is kept)") << '\n';
        return kExitDoesNotFit;
    }
    a.out << "free: " << (capacity - used) << unit
          << (a.args.fit.plan.standard ? " (--standard keeps each file within the standard's rate)" : "") << '\n';
    return 0;
}

int RunAuthor(AuthorArguments& args, std::ostream& out, std::ostream& err)
{
    std::error_code error;
    fs::create_directories(args.outDir, error);
    const fs::path outDir = fs::canonical(args.outDir, error);
    if (error || !fs::is_directory(outDir)) {
        err << "mpeg-corvane-cli author: --out '" << EscapeForTerminal(args.outDir)
            << "': " << (error ? FileProblem(error) : std::string("not a folder")) << '\n';
        return kExitFailed;
    }
    if (!platform::TerminationSignals::Install()) {
        err << "mpeg-corvane-cli author: the termination signals cannot be handled\n";
        return kExitFailed;
    }
    // A run ended by a signal exits as the shell reports a process the signal ended.
    const auto failure = [] {
        const int signal = platform::TerminationSignals::Received();
        return signal != 0 ? 128 + signal : kExitFailed;
    };
    const bool exact = args.fit.authoringExact;
    // The plan the files start from is the classic one; --authoring-exact only sets their first rate,
    // so that re-planning keeps every automatic track automatic.
    args.fit.authoringExact = false;
    FitRun run = RunFit(args.fit);
    if (run.failure != 0) {
        err << "mpeg-corvane-cli author: " << run.error << '\n';
        return run.failure;
    }
    for (const std::string& note : run.notes) {
        err << note << '\n';
    }
    Author a{args, run, out, err, disc::Medium::Hdd, outDir, {}, {}, {}, {}, {}};
    const core::PlanState& plan = a.Plan();
    a.medium = args.fit.plan.dvd ? disc::Medium::DvdVideo : disc::FactsOfDisc(plan.Format, plan.Mode).medium;

    std::vector<Tool> tools{kFfmpeg};
    if (a.medium == disc::Medium::VideoCD || a.medium == disc::Medium::Svcd) {
        tools.push_back(kVcdImager);
    } else if (a.medium == disc::Medium::DvdVideo) {
        tools.push_back(kDvdAuthor);
        tools.push_back(kGenIsoImage);
    }
    for (const Tool& tool : tools) {
        const auto path = FindTool(tool, err);
        if (!path) {
            return kExitFailed;
        }
        a.toolPaths.push_back(*path);
    }
    for (const char* ending : {".bin", ".cue", ".iso"}) {
        const fs::path image = outDir / (std::string(kImageName) + ending);
        if (a.medium != disc::Medium::Hdd && !args.force && fs::exists(image, error)) {
            err << "mpeg-corvane-cli author: " << EscapeForTerminal(image.string())
                << " exists: it is not replaced without --force\n";
            return kExitFailed;
        }
    }

    const disc::PlanSummary summary = Summarize(plan, args.fit.plan.standard, a.Dvd());
    std::optional<std::int32_t> exactRate;
    if (exact) {
        exactRate = a.Dvd() ? disc::DvdAuthoringExactRate(plan, *a.Dvd())
                            : disc::AuthoringExactRate(plan, args.fit.plan.standard);
        if (!exactRate && summary.videoBitrate) {
            err << "mpeg-corvane-cli author: no common video bitrate lets the authored image fit the disc\n";
            return kExitDoesNotFit;
        }
    } else if (!summary.fits || (summary.videoBitrate && *summary.videoBitrate <= 0)) {
        err << "mpeg-corvane-cli author: the plan does not fit the medium: nothing encoded\n";
        return kExitDoesNotFit;
    }

    std::set<std::string> taken;
    for (std::size_t i = 0; i < run.files.size(); ++i) {
        const core::Track& t = plan.Tracks[i];
        a.outputs.push_back((outDir / OutputName(run.resolvedFiles[i], taken)).string());
        a.rates.push_back(exactRate && Automatic(t) ? *exactRate
                                                    : disc::EncodedVideoKbps(plan, t, args.fit.plan.standard));
    }
    a.encoded.resize(a.outputs.size());
    a.planned.resize(a.outputs.size());
    for (std::size_t i = 0; i < a.outputs.size(); ++i) {
        if (!EncodeFile(a, i)) {
            return failure();
        }
        Replan(a, i);
    }
    if (!RetryLast(a)) {
        return failure();
    }
    const disc::Replan final = disc::ReplanRemaining(plan, a.Dvd(), args.fit.plan.standard, a.encoded);
    if (a.medium == disc::Medium::Hdd) {
        return Report(a, final.used, final.capacity);
    }
    const auto sectors = MakeImage(a);
    if (!sectors) {
        fs::remove_all(outDir / ".authoring", error);
        return failure();
    }
    return Report(a, *sectors, final.capacity);
}

// The options of author's own, taken out before the rest is read as fit's.
bool TakeAuthorOption(const std::vector<std::string>& args, std::size_t& i, AuthorArguments& author, std::string& error)
{
    const std::string& arg = args[i];
    if (arg == "--force") {
        author.force = true;
        return true;
    }
    if (arg == "--out" || arg == "--title") {
        if (i + 1 >= args.size()) {
            error = arg + ": a value is missing";
            return true;
        }
        (arg == "--out" ? author.outDir : author.title) = args[++i];
        if (arg == "--out" && author.outDir.empty()) {
            error = "--out: the folder's name is empty";
        }
        return true;
    }
    if (arg == "--ffmpeg" || arg == "--out-dir" || arg == "--json" || arg == "--check" || arg == "--save") {
        error = arg + ": not an option of author";
        return true;
    }
    return false;
}

} // namespace

const char* AuthorUsage()
{
    return "Usage: mpeg-corvane-cli author --target vcd|svcd|dvd|hdd [--media-size MB | --media PRESET]\n"
           "                              [--kb 1000|1024] [--mode vcd|svcd|user|mpeg1|mpeg2] [--mux RATIO]\n"
           "                              [--audio KBPS] [--system pal|ntsc] [--standard] [--authoring-exact]\n"
           "                              [--out DIR] [--title TITLE] [--force] [--] FILE[:AUDIO][@VIDEO]...\n"
           "\n"
           "Plans the files as fit does, encodes them one after the other with ffmpeg into DIR (default:\n"
           "the current folder), and after each file plans the files left again from what the encoded\n"
           "ones really take, so that the set lands on the medium. If the set is over after the last file,\n"
           "that file is encoded again at a lower rate (at most twice). Then the disc image is made:\n"
           "disc.bin and disc.cue with vcdimager for a VideoCD or SVCD (one track a file), disc.iso with\n"
           "dvdauthor and genisoimage for a DVD-Video (one title a file, played in order, chapters every\n"
           "5 minutes); for hdd the encoded files are the result. The image is checked against the disc\n"
           "and each file's planned and real size are printed.\n"
           "\n"
           "--out DIR        the folder of the encoded files, ffmpeg's log of each, and the image\n"
           "--title TITLE    the disc's volume label (A-Z, 0-9 and _, at most 32 characters)\n"
           "--force          replace an existing image in DIR\n"
           "\n"
           "Exit codes: 0 the image fits the disc, 1 a file cannot be measured or a tool is missing or\n"
           "failed (its last lines shown, its log kept in DIR), 2 bad arguments, 3 the plan or the image\n"
           "does not fit (the image is kept).\n";
}

std::optional<AuthorArguments> ParseAuthorArguments(const std::vector<std::string>& args, std::string& error)
{
    AuthorArguments author;
    std::vector<std::string> rest;
    bool target = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (TakeAuthorOption(args, i, author, error)) {
            if (!error.empty()) {
                return std::nullopt;
            }
            continue;
        }
        target = target || args[i] == "--target";
        rest.push_back(args[i]);
    }
    auto fit = ParseFitArguments(rest, error);
    if (!fit) {
        return std::nullopt;
    }
    if (!target) {
        error = "--target is missing: vcd, svcd, dvd or hdd";
        return std::nullopt;
    }
    author.fit = std::move(*fit);
    return author;
}

int RunAuthorCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (FitWantsHelp(args)) {
        out << AuthorUsage() << '\n' << disc::MediaPresetHelp();
        return 0;
    }
    std::string error;
    auto author = ParseAuthorArguments(args, error);
    if (!author) {
        err << "mpeg-corvane-cli author: " << error << '\n';
        return kExitUsage;
    }
    return RunAuthor(*author, out, err);
}

} // namespace corvane::cli
