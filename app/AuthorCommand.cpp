#include "app/AuthorCommand.h"

#include "app/AuthorManifest.h"
#include "app/AuthorProgress.h"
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
#include "platform/FreeSpace.h"
#include "platform/ProgramSearch.h"
#include "platform/Terminal.h"
#include "platform/TerminationSignals.h"
#include "settings/TextFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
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
    AuthorManifest manifest;                // this run's options and sources, and the files finished so far
    std::vector<SourceStamp> stamps;        // each source's size and modification time before its encode
    std::optional<AuthorProgress> progress; // made at the first encode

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

// What an encoded file takes on `medium`: its bytes, and a disc's sectors or VOBUs as its pack reader
// counts them. Nothing, with the reason in `error`, when it cannot be read or counted.
std::optional<disc::EncodedFile> Measure(disc::Medium medium, const fs::path& path, std::string& error)
{
    disc::EncodedFile measured;
    const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = file.Get();
    struct stat info = {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot be read";
        return std::nullopt;
    }
    measured.bytes = info.st_size;
    if (medium == disc::Medium::VideoCD || medium == disc::Medium::Svcd) {
        disc::VcdFileReader reader(fd, info.st_size);
        const disc::SectorCount count = reader.Finish();
        error = !reader.ReadError().empty() ? reader.ReadError() : count.error;
        measured.sectors = count.sectors;
    } else if (medium == disc::Medium::DvdVideo) {
        disc::DvdVobuCounter counter;
        disc::StreamFileReader reader(fd, info.st_size, counter);
        reader.ReadAll();
        const disc::VobuCount count = counter.Finish();
        error = !reader.ReadError().empty() ? reader.ReadError() : count.error;
        measured.vobus = count.vobus;
    }
    if (!error.empty()) {
        return std::nullopt;
    }
    return measured;
}

std::optional<disc::EncodedFile> MeasureEncoded(const Author& a, const fs::path& path)
{
    std::string error;
    auto measured = Measure(a.medium, path, error);
    if (!measured) {
        a.err << "mpeg-corvane-cli author: " << Name(path) << ": " << EscapeForTerminal(error) << '\n';
    }
    return measured;
}

// The bytes the plan gives file `i` at its rate.
double PlannedBytes(const Author& a, std::size_t i)
{
    const core::PlanState& plan = a.Plan();
    return static_cast<double>(
               core::TrackSizeMB(plan.Tracks[i], a.rates[i], core::UnitDivisor(plan.Unit), core::MuxFactor(plan))) *
           static_cast<double>(disc::kBytesPerMB);
}

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The progress display of the set: live lines when the messages go to stderr, stderr is a terminal,
// and the terminal is known to take cursor moves (an editor's "dumb" one does not).
AuthorProgress& Progress(Author& a)
{
    if (!a.progress) {
        const char* term = std::getenv("TERM");
        const bool terminal = &a.err == &std::cerr && platform::IsTerminal(STDERR_FILENO) && term != nullptr &&
                              *term != '\0' && std::string_view(term) != "dumb";
        std::vector<double> lengths;
        for (const core::Track& t : a.Plan().Tracks) {
            lengths.push_back(t.Length);
        }
        lengths.resize(a.outputs.size());
        a.progress.emplace(std::move(lengths), terminal, terminal ? platform::TerminalColumns(STDERR_FILENO) : 0);
    }
    return *a.progress;
}

// Encodes file `i` at its rate into a temporary name beside its output, renamed once ffmpeg ends well.
bool EncodeFile(Author& a, std::size_t i)
{
    const core::PlanState& plan = a.Plan();
    const core::Track& t = plan.Tracks[i];
    const std::int32_t kbps = a.rates[i];
    const double plannedBytes = a.planned[i] = PlannedBytes(a, i);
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
    disc::FfmpegProgressParser parser;
    AuthorProgress& progress = Progress(a);
    progress.StartFile(i, Name(a.run.files[i]), SteadySeconds());
    const auto onLine = [&](std::string_view line) {
        if (const auto block = parser.Feed(line)) {
            a.err << progress.Update(*block, SteadySeconds()) << std::flush;
        }
    };
    if (!RunTool(a, a.toolPaths[0], std::move(arguments), log, {}, onLine)) {
        fs::remove(partial, ignored);
        return false;
    }
    // The live lines make way for the line of the finished file; after a failure they stay above
    // its message, which shows how far the file came.
    a.err << progress.FinishFile(SteadySeconds());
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
    if (const std::string note = FfmpegWarningNote(warnings); !note.empty()) {
        a.err << "; ffmpeg warned: " << note;
    }
    a.err << '\n';
    return true;
}

// After a file (or the files kept from the last run): the automatic files from `from` on that are still
// to encode get the common rate at which the set fits.
void Replan(Author& a, std::size_t from)
{
    const disc::Replan replan = disc::ReplanRemaining(a.Plan(), a.Dvd(), a.args.fit.plan.standard, a.encoded);
    if (from >= a.outputs.size()) {
        return;
    }
    if (!replan.videoKbps) {
        a.err << "note: the files left cannot fit at any rate: they keep their planned rates\n";
        return;
    }
    bool changed = false;
    for (std::size_t j = from; j < a.outputs.size(); ++j) {
        if (!a.encoded[j] && Automatic(a.Plan().Tracks[j]) && a.rates[j] != *replan.videoKbps) {
            a.rates[j] = *replan.videoKbps;
            changed = true;
        }
    }
    if (changed) {
        a.err << "re-planned: the files left get " << *replan.videoKbps << " kbps"
              << (replan.atStandardCap ? " (the standard's highest: the rest of the medium stays free)" : "") << '\n';
    }
}

// Writes the manifest of the files finished so far in one step: a run stopped at any point leaves
// the one of the files before.
void WriteManifest(const Author& a)
{
    const std::error_code error =
        settings::ReplaceFileAtomically(a.outDir / kAuthorManifestName, WriteAuthorManifest(a.manifest));
    if (error) {
        a.err << "note: " << kAuthorManifestName << " cannot be written (" << FileProblem(error)
              << "): a run stopped now would encode every file again\n";
    }
}

// Encodes file `i` and notes it as finished in the manifest, in place of an earlier encode of it.
bool EncodeAndRecord(Author& a, std::size_t i)
{
    if (!EncodeFile(a, i)) {
        return false;
    }
    std::vector<FinishedFile>& finished = a.manifest.finished;
    std::erase_if(finished, [i](const FinishedFile& f) { return f.position == i; });
    finished.push_back({i, a.stamps[i], fs::path(a.outputs[i]).filename().string(), a.rates[i], *a.encoded[i]});
    WriteManifest(a);
    return true;
}

// Where the last file's encode waits while it is encoded again higher.
fs::path PreviousEncode(const fs::path& output)
{
    return output.parent_path() / (".previous-" + output.filename().string());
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
    const fs::path kept = PreviousEncode(output);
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
        // The manifest lists the encode that is back.
        std::erase_if(a.manifest.finished, [last](const FinishedFile& f) { return f.position == last; });
        if (!ignored && keptFile) {
            a.manifest.finished.push_back({last, a.stamps[last], output.filename().string(), keptRate, *keptFile});
        }
        WriteManifest(a);
        return !ignored;
    };
    a.err << "the set leaves " << (now.capacity - now.used) << (a.medium == disc::Medium::Hdd ? " bytes" : " sectors")
          << " free: encoding the last file again at " << *raise.videoKbps << " kbps\n";
    a.rates[last] = *raise.videoKbps;
    a.encoded[last].reset();
    if (!EncodeAndRecord(a, last)) {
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
        if (!EncodeAndRecord(a, last)) {
            return false;
        }
    }
    return true;
}

// The size and modification time of a source file, as the manifest records them.
SourceStamp StampOf(const std::string& path)
{
    SourceStamp stamp{path, -1, 0};
    struct stat info = {};
    if (::stat(path.c_str(), &info) == 0) {
        stamp.bytes = info.st_size;
        stamp.mtimeNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    }
    return stamp;
}

std::string Number(double value)
{
    std::array<char, 32> text{};
    const auto [end, problem] = std::to_chars(text.data(), text.data() + text.size(), value);
    return problem == std::errc() ? std::string(text.data(), end) : std::string("?");
}

// What changes the files a run encodes, besides the sources: the plan's medium, kilo, mode, mux
// ratio and audio, each file's own audio and fixed video rate, the TV system, --standard and
// --authoring-exact. The values are the plan's, so that two spellings of one option are the same run.
std::vector<std::pair<std::string, std::string>> RunOptions(const Author& a, bool exact)
{
    const core::PlanState& plan = a.Plan();
    std::vector<std::pair<std::string, std::string>> options{
        {"--target", std::to_string(static_cast<int>(plan.Format)) + (a.Dvd() ? " dvd" : "")},
        {"--media-size", Number(plan.MediaSize)},
        {"--kb", std::to_string(static_cast<int>(plan.Unit))},
        {"--mode", std::to_string(static_cast<int>(plan.Mode))},
        {"--mux", Number(plan.UserMuxRatio)},
        {"--audio", Number(plan.AllAudioBitrate)},
        {"--system", !a.run.system                          ? ""
                     : *a.run.system == disc::TvSystem::Pal ? "pal"
                                                            : "ntsc"},
        {"--standard", a.args.fit.plan.standard ? "1" : "0"},
        {"--authoring-exact", exact ? "1" : "0"},
    };
    if (a.Dvd()) {
        options.emplace_back("DVD sectors", std::to_string(a.Dvd()->sectors));
    }
    for (std::size_t i = 0; i < a.outputs.size(); ++i) {
        const core::Track& t = plan.Tracks[i];
        options.emplace_back("FILE " + std::to_string(i + 1) + " :AUDIO @VIDEO",
                             (t.AudioOwn != 0 ? Number(t.AudioBitrate) : std::string()) + ' ' +
                                 (Automatic(t) ? std::string() : std::to_string(t.VideoBitrate)));
    }
    return options;
}

// Reads the manifest a run before left in the output folder and keeps the files it finished that are
// still as they were; the files left are re-planned around them. A manifest that cannot be read is
// ignored. The manifest is then written again with the kept files alone.
void Resume(Author& a, bool exact)
{
    a.manifest.options = RunOptions(a, exact);
    a.manifest.sources = a.run.resolvedFiles;
    for (const std::string& source : a.run.resolvedFiles) {
        a.stamps.push_back(StampOf(source));
    }
    const fs::path path = a.outDir / kAuthorManifestName;
    std::error_code error;
    const auto bytes = settings::ReadFileBytes(path, error);
    if (!bytes) {
        if (error != std::errc::no_such_file_or_directory) {
            a.err << "note: " << kAuthorManifestName << " of the last run cannot be read (" << FileProblem(error)
                  << "): every file is encoded\n";
        }
        return;
    }
    std::string problem;
    const auto last = bytes->cut ? std::nullopt : ReadAuthorManifest(bytes->bytes, problem);
    if (!last) {
        a.err << "note: " << kAuthorManifestName << " of the last run is ignored ("
              << EscapeForTerminal(bytes->cut ? std::string("too long") : problem) << "): every file is encoded\n";
        return;
    }
    std::vector<std::string> names;
    for (const std::string& output : a.outputs) {
        names.push_back(fs::path(output).filename().string());
        // A run killed while it encoded its last file again higher left the encode before aside.
        if (!fs::exists(output, error) && fs::exists(PreviousEncode(output), error)) {
            fs::rename(PreviousEncode(output), output, error);
        }
    }
    // An output that is missing or cannot be counted is encoded again; the note says so.
    const ResumePlan resume = PlanResume(*last, a.manifest, a.stamps, names, [&a](std::size_t i) {
        std::string ignored;
        return Measure(a.medium, a.outputs[i], ignored);
    });
    for (const std::string& note : resume.notes) {
        a.err << EscapeForTerminal(note) << '\n';
    }
    bool kept = false;
    for (std::size_t i = 0; i < a.outputs.size(); ++i) {
        if (!resume.kept[i]) {
            continue;
        }
        kept = true;
        a.encoded[i] = resume.kept[i];
        a.rates[i] = resume.keptKbps[i];
        a.planned[i] = PlannedBytes(a, i);
        a.manifest.finished.push_back({i, a.stamps[i], names[i], a.rates[i], *a.encoded[i]});
        a.err << "kept " << Name(a.outputs[i]) << " from the last run (" << a.rates[i] << " kbps)\n";
    }
    WriteManifest(a);
    if (kept && std::any_of(a.encoded.begin(), a.encoded.end(), [](const auto& e) { return !e; })) {
        Replan(a, 0);
    }
}

// Before the first encode: the output folder must have room for the files still to encode at their
// planned sizes and for the image made from them.
bool EnoughSpace(const Author& a)
{
    double toEncode = 0;
    for (std::size_t i = 0; i < a.outputs.size(); ++i) {
        if (!a.encoded[i]) {
            toEncode += PlannedBytes(a, i);
        }
    }
    std::int64_t imageSectors = 0;
    if (a.medium != disc::Medium::Hdd) {
        imageSectors = disc::ReplanRemaining(a.Plan(), a.Dvd(), a.args.fit.plan.standard, a.encoded).used;
    }
    const std::int64_t needed =
        AuthorBytesNeeded(a.medium, static_cast<std::int64_t>(std::ceil(toEncode)), imageSectors);
    const auto free = platform::FreeBytes(a.outDir);
    if (!free) {
        a.err << "note: the free space of " << EscapeForTerminal(a.outDir.string()) << " cannot be read: not checked\n";
        return true;
    }
    if (*free >= needed) {
        return true;
    }
    a.err << "mpeg-corvane-cli author: " << EscapeForTerminal(a.outDir.string()) << " has "
          << Megabytes(static_cast<double>(*free)) << " MB free; the run needs "
          << Megabytes(static_cast<double>(needed)) << " MB ("
          << (a.medium == disc::Medium::Hdd        ? "the files still to encode"
              : a.medium == disc::Medium::DvdVideo ? "the files still to encode, VIDEO_TS and the ISO"
                                                   : "the files still to encode and the image")
          << "): nothing encoded\n";
    return false;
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
    a.err << "image made: " << name << (a.medium == disc::Medium::DvdVideo ? ".iso" : ".bin and " + name + ".cue")
          << ", " << sectors << " sectors\n";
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
    Author a{args, run, out, err, disc::Medium::Hdd, outDir, {}, {}, {}, {}, {}, {}, {}, {}};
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
        err << "mpeg-corvane-cli author: the plan does not fit the medium: nothing encoded";
        // On a disc the plan fills the classic room, which may put the image a few sectors over.
        const bool exactFits = plan.Format == core::MediaFormat::VideoCD || a.Dvd()
                                   ? (a.Dvd() ? disc::DvdAuthoringExactRate(plan, *a.Dvd())
                                              : disc::AuthoringExactRate(plan, args.fit.plan.standard))
                                         .has_value()
                                   : false;
        err << (exactFits ? " (--authoring-exact plans the rate at which the image fits)\n" : "\n");
        return kExitDoesNotFit;
    }

    std::set<std::string> taken;
    for (std::size_t i = 0; i < run.files.size(); ++i) {
        const core::Track& t = plan.Tracks[i];
        a.outputs.push_back((outDir / OutputName(run.resolvedFiles[i], taken)).string());
        // Each file within the rate its disc's standard lets it have: a DVD-Video's always.
        const std::int32_t kbps = exactRate && Automatic(t) ? *exactRate : t.VideoBitrate;
        const auto cap = disc::EncodeCap(plan, a.Dvd(), args.fit.plan.standard, t);
        a.rates.push_back(cap ? std::min(kbps, *cap) : kbps);
    }
    a.encoded.resize(a.outputs.size());
    a.planned.resize(a.outputs.size());
    Resume(a, exact);
    if (!EnoughSpace(a)) {
        return kExitFailed;
    }
    for (std::size_t i = 0; i < a.outputs.size(); ++i) {
        if (a.encoded[i]) {
            continue;
        }
        if (!EncodeAndRecord(a, i)) {
            return failure();
        }
        Replan(a, i + 1);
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
           "A run that was stopped (Ctrl+C, a closed terminal, a failed tool) resumes when the same\n"
           "command is run again: DIR/.corvane-author lists the files finished, and each is kept when its\n"
           "source (path, size, modification time), its place and the options are those of the last run\n"
           "and its output is still whole; the files left are planned again around them, and a line says\n"
           "why any other file is encoded again. Before the first encode the free space in DIR is checked\n"
           "against the files still to encode and the image. The list stays after a run that ended well:\n"
           "the same command with --force then keeps every file and makes the image again.\n"
           "\n"
           "--out DIR        the folder of the encoded files, ffmpeg's log of each, and the image\n"
           "--title TITLE    the disc's volume label (A-Z, 0-9 and _, at most 32 characters)\n"
           "--force          replace an existing image in DIR\n"
           "\n"
           "Exit codes: 0 the image fits the disc, 1 a file cannot be measured or a tool is missing or\n"
           "failed (its last lines shown, its log kept in DIR), 2 bad arguments, 3 the plan or the image\n"
           "does not fit (the image is kept), 128 + N when signal N stopped the run.\n"
           "\n"
           "On a terminal two lines show the file under way and the whole set (percent, speed, time\n"
           "left); otherwise one line is printed for each finished step. ffmpeg's messages go to\n"
           "DIR/NAME.mpg.log; each file's line counts the warnings that matter.\n"
           "\n"
           "Example: two hours in eight files on a DVD-R, 19 minutes on two cores, 99.95 % of the disc:\n"
           "  mpeg-corvane-cli author --target dvd --media dvd5 --title TWO_HOURS --out dvd *.mkv\n"
           "  ...\n"
           "  image: 2294022 sectors\n"
           "  disc: 2295104 sectors\n"
           "  fill: 99.95 %\n";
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
