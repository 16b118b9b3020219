#pragma once

#include "app/CalcCommand.h"
#include "disc/FfmpegArguments.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::form {
struct HeadlessForm;
}

namespace corvane::cli {

/// What `fit` takes besides the options it shares with `calc`.
struct FitArguments
{
    CalcOptions plan;
    bool ffmpeg = false;
    bool authoringExact = false;
    bool force = false; ///< with --ffmpeg: the script even for a plan that does not fit
    std::optional<std::string> outDir;
    std::vector<std::string> files; ///< as given, each with its :AUDIO and @VIDEO
};

/// Whether the arguments ask for the usage (--help or -h before any "--").
bool FitWantsHelp(const std::vector<std::string>& args);

/// Reads the arguments after "fit". On a bad argument returns nothing and sets `error` to a one-line
/// message naming it.
std::optional<FitArguments> ParseFitArguments(const std::vector<std::string>& args, std::string& error);

/// What `fit` measured and planned.
struct FitRun
{
    FitRun();
    FitRun(FitRun&&) noexcept;
    FitRun& operator=(FitRun&&) noexcept;
    ~FitRun();

    /// The exit code when nothing could be planned: 1 a file, 2 bad arguments, 3 no rate of --authoring-exact
    int failure = 0;
    std::string error;                          ///< why, then
    std::vector<std::string> files;             ///< the files as named, without :AUDIO and @VIDEO
    std::vector<std::string> resolvedFiles;     ///< each as the file system resolves it
    std::vector<disc::SourcePictures> pictures; ///< each file's pictures and sound
    std::string outDir;                         ///< with --ffmpeg, resolved
    std::set<std::string> takenNames;           ///< the names in it
    std::vector<std::string> notes;             ///< lines for the error stream, before the plan
    std::optional<disc::TvSystem> system;       ///< on a disc, the system of every file
    std::unique_ptr<form::HeadlessForm> h;      ///< the plan
};

/// Measures the files and plans them as `calc` does, against the image with --authoring-exact
/// (whose rate then fixes the tracks of `fit.plan`; when no rate lets the image fit, nothing is
/// planned and the failure is 3).
FitRun RunFit(FitArguments& fit);

/// Prints the notes, then the plan (the table or the JSON), or with --ffmpeg the script on `out` and
/// the plan on `err`, and saves the work file. A plan that does not fit the medium gets no script
/// unless --force is given. Returns the exit code.
int ReportFit(const FitArguments& fit, const FitRun& run, std::ostream& out, std::ostream& err);

/// `fit [calc options] [--ffmpeg [--out-dir DIR] [--force]] [--authoring-exact] [--] FILE[:AUDIO][@VIDEO]...`:
/// measures each file with the probe, plans as `calc` does with those lengths and reports the plan
/// with each file's name, or with --ffmpeg prints a shell script that encodes the files at their
/// planned rates. Exit codes: 0 planned, 1 a file cannot be measured or written, 2 bad arguments,
/// 3 the plan does not fit (with --check; with --ffmpeg unless --force) or --authoring-exact finds no
/// rate.
int RunFitCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* FitUsage();

} // namespace corvane::cli
