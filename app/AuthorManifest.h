#pragma once

// What a run of `author` has finished, kept in its output folder so that the same command run again
// (after Ctrl+C, a closed terminal, a full disk) keeps the files already encoded instead of encoding
// them again.

#include "disc/Replan.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::cli {

/// The manifest's name in the output folder.
inline constexpr const char* kAuthorManifestName = ".corvane-author";

/// A source file as it was when it was encoded.
struct SourceStamp
{
    std::string path;         ///< as the file system resolves it
    std::int64_t bytes = -1;  ///< its size; -1 when it could not be read
    std::int64_t mtimeNs = 0; ///< its modification time, in nanoseconds since the epoch
};

/// One file encoded and renamed to its output name.
struct FinishedFile
{
    std::size_t position = 0; ///< its place in the set, 0 up
    SourceStamp source;
    std::string output;         ///< the encoded file's name in the output folder
    std::int32_t kbps = 0;      ///< the video rate it was encoded at
    disc::EncodedFile measured; ///< what it takes, as measured once it was renamed
};

/// The whole manifest.
struct AuthorManifest
{
    /// The options that change what is encoded, each as a name and a value, in a fixed order.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> sources; ///< the source files, resolved, in the set's order
    std::vector<FinishedFile> finished;
};

/// The manifest as text: a version line, one line an option, a source or a finished file (fields
/// separated by tabs, a tab, line end or backslash in a name written as \t, \n, \r or \\), and an end
/// line, so that a file cut short is told from a whole one.
std::string WriteAuthorManifest(const AuthorManifest& manifest);

/// Reads a manifest. Gives nothing and sets `error` (naming the line) for another version, an unknown
/// line, a field that is missing or no number, a position past the sources, or a missing end line.
std::optional<AuthorManifest> ReadAuthorManifest(std::string_view text, std::string& error);

/// Which files of the set the last run finished and this one keeps.
struct ResumePlan
{
    /// For each file of the set: what its kept output takes, or nothing when it is encoded (again).
    std::vector<std::optional<disc::EncodedFile>> kept;
    std::vector<std::int32_t> keptKbps; ///< each kept file's rate (0 for the others)
    /// One line for each reason files are encoded again: the options or the list of files changed, or
    /// a file's source, place or output.
    std::vector<std::string> notes;
};

/// Sets the finished files of `last` against this run (`now`: its options and sources, `stamps` each
/// source as it is now, `outputs` each file's output name). A file is kept when the options and the
/// sources are those of the last run, its source has the same path, size and modification time at the
/// same position, and its output has the same name and, as `measure(position)` measures it now, the
/// same bytes, sectors and VOBUs. `measure` gives nothing when the output is missing or unreadable; it
/// is called only for the files the last run finished.
ResumePlan PlanResume(const AuthorManifest& last, const AuthorManifest& now, const std::vector<SourceStamp>& stamps,
                      const std::vector<std::string>& outputs,
                      const std::function<std::optional<disc::EncodedFile>(std::size_t)>& measure);

/// The bytes the rest of a run still writes into its output folder: the files still to encode at their
/// planned sizes (`toEncodeBytes`) and, for a disc, its image of `imageSectors` sectors: a VideoCD's or
/// SVCD's .bin of 2352-byte sectors, or a DVD-Video's VIDEO_TS folder and the .iso made from it, each of
/// 2048-byte sectors, side by side until the folder is removed. A hard disk needs the files alone.
std::int64_t AuthorBytesNeeded(disc::Medium medium, std::int64_t toEncodeBytes, std::int64_t imageSectors);

} // namespace corvane::cli
