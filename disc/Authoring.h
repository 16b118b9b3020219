#pragma once

// What the authoring tools are given to make a disc image of encoded files: vcdimager's arguments for
// a VideoCD or an SVCD, dvdauthor's control file and genisoimage's arguments for a DVD-Video. Each
// builder only builds; running the tools is the caller's.

#include "disc/Targets.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvane::disc {

/// The longest ISO 9660 volume label, on every disc.
inline constexpr std::size_t kVolumeLabelLength = 32;
/// The longest album id of a VideoCD's or SVCD's information file.
inline constexpr std::size_t kVcdAlbumIdLength = 16;

/// A tool's arguments (the first is the tool), or why it cannot be called.
struct ToolCall
{
    std::vector<std::string> arguments;
    std::string error; ///< empty when the call can be made; then `arguments` is filled
};

/// The volume label made of the user's `title`, within ISO 9660's rules: at most 32 characters, each
/// an upper-case letter A to Z, a digit or `_` (the only ones vcdimager takes without a warning).
/// Lower-case letters are raised; every other character (a whole UTF-8 sequence counts as one) becomes
/// `_`, runs of `_` become one, and a `_` at either end is dropped. A title left with nothing gives
/// `fallback`.
std::string VolumeLabel(std::string_view title, std::string_view fallback);

/// vcdimager's call for a VideoCD 2.0 (`medium` VideoCD) or an SVCD (`medium` Svcd): one track per
/// file in the order given, no playback control, the image `NAME.bin` described by `NAME.cue` (made in
/// the folder it runs in, so that the cue names the bin without a folder), the volume label and the
/// album id from `title` (`VolumeLabel`, the album id its first 16 characters). `files` are absolute
/// paths, after `--`: none is read as an option. `name` is a plain file name: not empty, no `/`, no
/// `"` (the cue quotes it), no control character and no leading `-`. Another medium, no file, a
/// relative path or a bad name is an error.
ToolCall VcdImagerCall(Medium medium, const std::vector<std::string>& files, std::string_view name,
                       std::string_view title);

/// One file authored as a DVD-Video title.
struct DvdAuthoringTitle
{
    std::string file;     ///< absolute path of its program stream
    double seconds = 0.0; ///< its length
    int titleSet = 0;     ///< its title set, 0 up, as the plan groups them (`DvdDisc::titleSetOfTrack`)
};

/// dvdauthor's control file, or why none can be made.
struct DvdAuthorXml
{
    std::string xml;
    std::string error; ///< empty when `xml` is made
};

/// The control file that makes `titles` (in the order they play) a DVD-Video of `system` without a
/// menu: one title per file, in title sets as `titleSet` says (sets numbered 1 up in the order of
/// their index; a set's titles in the order given), chapters at 0 and every five minutes before the
/// end (`DvdChapterCount`). The first-play chain jumps to the first file's title; each title's last
/// command goes on to the next file's: `jump title N` within a title set, and across sets a call of a
/// command-only manager chain (one for each title entered that way) that jumps to the title's number
/// on the disc; the last title exits. Paths are escaped for XML. No title, more than 99 titles (and so
/// more than 99 sets), a relative path or a control character in a path is an error.
DvdAuthorXml MakeDvdAuthorXml(TvSystem system, const std::vector<DvdAuthoringTitle>& titles);

/// dvdauthor's call: it writes the disc's folders under `folder` (absolute) from the control file
/// `xmlFile` (absolute).
ToolCall DvdAuthorCall(std::string_view folder, std::string_view xmlFile);

/// genisoimage's call that makes the image `NAME.iso`, in the folder it runs in, of the DVD-Video
/// folder `folder` (absolute; it holds VIDEO_TS), labelled from `title` (`VolumeLabel`). `name` as
/// for `VcdImagerCall`.
ToolCall DvdIsoCall(std::string_view folder, std::string_view name, std::string_view title);

} // namespace corvane::disc
