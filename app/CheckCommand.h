#pragma once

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
    bool vcd = true; ///< the VideoCD's sectors; otherwise the bytes of a hard disk
    bool json = false;
    std::vector<std::string> files;
};

/// Reads the arguments after "check". On a bad argument returns nothing and sets `error` to a
/// one-line message naming it.
std::optional<CheckOptions> ParseCheckArguments(const std::vector<std::string>& args, std::string& error);

/// One file as `check` measured it.
struct CheckedFile
{
    std::string path;
    std::int64_t bytes = 0;
    std::int64_t sectors = 0;      ///< VideoCD only: the sectors of its packs
    std::optional<double> seconds; ///< VideoCD only: its playing time, when it could be measured
};

/// What the files take on the medium, in its units: sectors for a VideoCD, bytes for a disk.
struct CheckResult
{
    bool vcd = true;
    std::vector<CheckedFile> files;
    std::int64_t total = 0; ///< with each track's and the disc's own sectors on a VideoCD
    std::int64_t capacity = 0;
    std::int64_t totalBytes = 0; ///< the files' bytes
    double unitMB = 0;           ///< MB of one unit

    std::int64_t Free() const { return capacity - total; }
    bool Fits() const { return Free() >= 0; }
    /// What a file takes in the medium's units.
    std::int64_t Taken(const CheckedFile& file) const;
    /// A part of the capacity in percent.
    double Share(double part) const;
};

/// Reads and measures every file. Nothing when one cannot be read, or cannot go on a VideoCD; `error`
/// then names the file and why.
std::optional<CheckResult> RunCheck(const CheckOptions& options, std::string& error);

/// Warns on `err` about a file above the standard VideoCD rate, then prints the result on `out` as a
/// table or as JSON. Returns the exit code: 0 the files fit, 3 they do not.
int ReportCheck(const CheckOptions& options, const CheckResult& result, std::ostream& out, std::ostream& err);

/// `check [--media-size MB | --media PRESET] [--target vcd|hdd] [--json] [--] FILE...`: adds up what
/// encoded files take on the medium: for HDD their bytes against the medium's, for a VideoCD the
/// sectors of the authored image against the disc's. Exit codes: 0 they fit, 1 a file cannot be read
/// (or cannot go on a VideoCD), 2 bad arguments, 3 they do not fit.
int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string CheckUsage();

} // namespace corvane::cli
