#pragma once

#include "app/FitCommand.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace corvane::cli {

/// What `author` takes: the options of `fit` (without --ffmpeg and --out-dir) and its own.
struct AuthorArguments
{
    FitArguments fit;
    std::string outDir = "."; ///< --out: where the encoded files, their logs and the image go
    std::string title;        ///< --title: the disc's volume label, made valid for it
    bool force = false;       ///< --force: an existing image may be replaced
};

/// Reads the arguments after "author". A --target is needed (vcd, svcd, dvd or hdd). On a bad
/// argument returns nothing and sets `error` to a one-line message naming it.
std::optional<AuthorArguments> ParseAuthorArguments(const std::vector<std::string>& args, std::string& error);

/// The most times the last file is encoded again when the set came out over the medium.
inline constexpr int kAuthorRetries = 2;

/// `author --target vcd|svcd|dvd|hdd [fit's options] [--out DIR] [--title T] [--force] [--] FILE...`:
/// plans the files as `fit` does, encodes them one after the other with ffmpeg into DIR (each under a
/// temporary name renamed once complete, ffmpeg's messages in a log per file), plans the files still
/// to encode again after each one from what the encoded ones really take, authors the disc image
/// (vcdimager for a VideoCD or SVCD, dvdauthor and genisoimage for a DVD-Video; the files themselves
/// for a hard disk) and checks it against the disc. Exit codes: 0 the image fits, 1 a file cannot be
/// measured or a tool failed or is missing, 2 bad arguments, 3 the plan or the image does not fit.
int RunAuthorCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* AuthorUsage();

} // namespace corvane::cli
