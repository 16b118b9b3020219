#pragma once

#include "disc/FfmpegProgress.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli {

/// `text` (valid UTF-8 without control characters, as EscapeForTerminal gives it) cut to at most
/// `columns` terminal columns: the middle makes way for "...", so that the start and the end of a file's
/// name (its number, its extension) stay. A wide character (CJK, most emoji) takes two columns.
std::string CutToColumns(std::string_view text, int columns);

/// The terminal columns `text` takes (see CutToColumns).
int TextColumns(std::string_view text);

/// A time left as M:SS, or H:MM:SS from an hour on.
std::string ClockText(double seconds);

/// The progress of `author`'s encodes, fed by the command and written to its stderr. The set's
/// progress counts playing time: a long file weighs more than a short one.
///
/// On a terminal two live lines, the file under way and the whole set, are redrawn in place at most
/// a few times a second. The cursor stays parked at the start of the line below them, so that any
/// message printed between redraws starts on a line of its own; each line ends with an erase to its
/// end, so no tail of a longer line stays, and names are cut so that no line wraps. Without a
/// terminal nothing is written while a file encodes: the command prints a plain line per finished
/// step instead.
class AuthorProgress
{
public:
    /// `lengths`: each file's probed length in seconds (0 when unknown); `columns`: the terminal's.
    AuthorProgress(std::vector<double> lengths, bool terminal, int columns);

    /// File `index` starts encoding at `now` (seconds of a steady clock). `name` is shown as it is
    /// given: escape it first.
    void StartFile(std::size_t index, std::string name, double now);

    /// A report of ffmpeg for the file under way; the text to write: the redrawn lines when a redraw
    /// is due, else nothing.
    std::string Update(const disc::FfmpegProgressBlock& block, double now);

    /// The file under way ended well at `now`; the text that erases the live lines.
    std::string FinishFile(double now);

    /// The live lines as they read now (without cursor moves or erases).
    std::string FileLine() const;
    std::string SetLine() const;

    /// The least time between two redraws, in seconds.
    static constexpr double kRedrawSeconds = 0.25;

private:
    double SetLengthLeft() const;
    std::string LiveLine(const std::string& start, std::string_view name, const std::string& rest) const;

    std::vector<double> m_lengths;
    std::vector<bool> m_finished;
    bool m_terminal;
    int m_columns;
    std::size_t m_index = 0;
    std::string m_name;
    bool m_underWay = false;
    double m_started = 0;
    std::optional<double> m_lastDraw;
    bool m_drawn = false;
    disc::FfmpegProgressBlock m_block;
    double m_playedBefore = 0; // the playing time encoded by finished encodes, retries included
    double m_wallBefore = 0;   // the time those encodes took
    double m_now = 0;
};

/// The warnings of one file's encode that the command reports; empty when there are none. Each
/// rate-control miss of the encoder is a picture that did not get the bits it needed. The
/// program-stream muxer warns of a buffer underflow when the stream's rate is more than its mux rate
/// carries (a VideoCD above the standard's rate: none at the standard's rate, tens to hundreds a
/// second above it), so a player that keeps to the standard's buffer may stall.
std::string FfmpegWarningNote(const disc::FfmpegWarningCount& warnings);

} // namespace corvane::cli
