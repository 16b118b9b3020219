#pragma once

#include "disc/StreamFacts.h"
#include "disc/Targets.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace corvane::cli {

/// What `check` was asked for.
struct CheckOptions
{
    bool help = false; ///< --help came before anything wrong: nothing else is done
    double mediaMB = 0;
    disc::Medium medium = disc::Medium::VideoCD; ///< a disc's sectors, or the bytes of a hard disk
    bool json = false;
    std::vector<std::string> files;
    /// The bytes of the --media preset given: a DVD-Video's sectors are its bytes / 2048, not its MB x 512.
    std::optional<std::int64_t> presetBytes = std::nullopt;
};

/// Reads the arguments after "check". On a bad argument returns nothing and sets `error` to a
/// one-line message naming it.
std::optional<CheckOptions> ParseCheckArguments(const std::vector<std::string>& args, std::string& error);

/// One file as `check` measured it.
struct CheckedFile
{
    std::string path;
    std::int64_t bytes = 0;
    std::int64_t sectors = 0;          ///< discs only: the sectors of its packs
    std::optional<double> seconds;     ///< discs only: its playing time, when it could be measured
    std::int64_t vobus = 0;            ///< DVD-Video only: its VOBUs
    std::int64_t largestPackBytes = 0; ///< VideoCD and SVCD only: its largest pack's bytes
    disc::StreamFacts facts;           ///< discs only: what its streams are
};

/// What the files take on the medium, in its units: sectors for a disc, bytes for a disk.
struct CheckResult
{
    disc::Medium medium = disc::Medium::VideoCD;
    std::vector<CheckedFile> files;
    /// With each track's and the disc's own sectors on a VideoCD or SVCD, the information files and
    /// the file system on a DVD-Video.
    std::int64_t total = 0;
    std::int64_t capacity = 0;
    std::int64_t totalBytes = 0; ///< the files' bytes
    double unitMB = 0;           ///< MB of one unit
    /// DVD-Video only: the title sets (one for each picture size and aspect, in the files' order), the
    /// sectors of the information files and their backups, and those of the file system.
    int titleSets = 0;
    std::int64_t ifoSectors = 0;
    std::int64_t fileSystemSectors = 0;

    bool OnDisc() const { return medium != disc::Medium::Hdd; }
    std::int64_t Free() const { return capacity - total; }
    bool Fits() const { return Free() >= 0; }
    /// What a file takes in the medium's units.
    std::int64_t Taken(const CheckedFile& file) const;
    /// A part of the capacity in percent.
    double Share(double part) const;
};

/// Reads and measures every file, each in one pass: for a disc its sectors and what its streams are.
/// Nothing when one cannot be read, or cannot go on the disc; `error` then names the file and why.
std::optional<CheckResult> RunCheck(const CheckOptions& options, std::string& error);

/// Warns on `err`, one line a file, about a stream that is not what the disc takes (its video, its
/// audio, its rate, its packs), then prints the result on `out` as a table or as JSON. Returns the exit
/// code: 0 the files fit, 3 they do not.
int ReportCheck(const CheckOptions& options, const CheckResult& result, std::ostream& out, std::ostream& err);

/// `check [--media-size MB | --media PRESET] [--target vcd|svcd|dvd|hdd] [--json] [--] FILE...`: adds
/// up what encoded files take on the medium: for HDD their bytes against the medium's, for a disc the
/// sectors of the authored image against the disc's. Exit codes: 0 they fit, 1 a file cannot be read
/// (or cannot go on the disc), 2 bad arguments, 3 they do not fit.
int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string CheckUsage();

} // namespace corvane::cli
