/*
 * Draws a two-line live display on a terminal while files are encoded: the current file (its
 * place, name, percent, speed, time left) and the whole set. AuthorProgress keeps each file's
 * playing length, which files are done, and the encoding time spent so far. Calls go StartFile,
 * then Update for each ffmpeg report, then FinishFile. Each returns the text the caller writes:
 * Update moves the cursor back up over the two lines it drew last, and FinishFile erases them.
 * Widths are counted in terminal columns rather than bytes, so that long or wide names are cut to
 * fit.
 */
#include "app/AuthorProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace corvane::cli {

namespace {

// The cursor moves up to the first live line, and the screen is erased from there to its end.
constexpr const char* kUpTwoLines = "\x1b[2A\r";
// Ends each line drawn, so a shorter redraw leaves no characters of the longer line under it.
constexpr const char* kEraseToLineEnd = "\x1b[K";
// Used once a file finishes: clears both live lines, which leaves the cursor where the first one
// began.
constexpr const char* kEraseToScreenEnd = "\x1b[J";
constexpr std::string_view kEllipsis = "...";
// The least time spent encoding before the set's time left is shown.
constexpr double kLeastSecondsForSpeed = 2;

// The bytes of the UTF-8 sequence that starts with `lead`; 1 for anything that starts none.
std::size_t SequenceBytes(unsigned char lead)
{
    // Bytes 0x80 to 0xbf, which only continue a sequence, fall through to 1 like ASCII, so a stray
    // byte is treated as one character.
    if (lead >= 0xf0) {
        return 4;
    }
    if (lead >= 0xe0) {
        return 3;
    }
    if (lead >= 0xc0) {
        return 2;
    }
    return 1;
}

// Masks off the lead byte's length bits and joins 6 bits from each following byte. For 0xc3 0xa9:
// (0x03 << 6) | 0x29 = 0xe9.
char32_t CodePoint(std::string_view sequence)
{
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
    switch (sequence.size()) {
    case 4:
        return (byte(0) & 0x07) << 18 | (byte(1) & 0x3f) << 12 | (byte(2) & 0x3f) << 6 | (byte(3) & 0x3f);
    case 3:
        return (byte(0) & 0x0f) << 12 | (byte(1) & 0x3f) << 6 | (byte(2) & 0x3f);
    case 2:
        return (byte(0) & 0x1f) << 6 | (byte(1) & 0x3f);
    default:
        return byte(0);
    }
}

// The columns a character takes: 0 for a combining mark, 2 for the East Asian wide and full-width
// blocks and most emoji, 1 for the rest.
int Columns(char32_t c)
{
    if ((c >= 0x0300 && c <= 0x036f) || (c >= 0x200b && c <= 0x200f) || (c >= 0xfe00 && c <= 0xfe0f)) {
        return 0;
    }
    const bool wide = (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0x303e) || (c >= 0x3041 && c <= 0x33ff) ||
                      (c >= 0x3400 && c <= 0x4dbf) || (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xa000 && c <= 0xa4cf) ||
                      (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) ||
                      (c >= 0xff00 && c <= 0xff60) || (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x1f300 && c <= 0x1f64f) ||
                      (c >= 0x1f900 && c <= 0x1f9ff) || (c >= 0x20000 && c <= 0x3fffd);
    return wide ? 2 : 1;
}

// The characters of `text`, each with its bytes and columns.
struct Character
{
    // A view into the text handed to Characters, so it is valid only while that text lives.
    std::string_view bytes;
    int columns;
};

std::vector<Character> Characters(std::string_view text)
{
    std::vector<Character> characters;
    while (!text.empty()) {
        // The min stops a sequence cut off at the end of the text from reading past it: a lead
        // byte that promises 3 bytes with only 2 left takes 2.
        const std::size_t size = std::min(SequenceBytes(static_cast<unsigned char>(text.front())), text.size());
        const std::string_view bytes = text.substr(0, size);
        characters.push_back({bytes, Columns(CodePoint(bytes))});
        text.remove_prefix(size);
    }
    return characters;
}

// Shows fewer decimals as the speed rises: 12.34 gives "12x", 1.234 gives "1.2x", 0.056 gives
// "0.06x".
std::string SpeedText(double speed)
{
    char text[32];
    std::snprintf(text, sizeof text, speed >= 10 ? "%.0fx" : speed >= 0.1 ? "%.1fx" : "%.2fx", speed);
    return text;
}

std::string PercentText(double percent)
{
    // Truncates after clamping, so 99.9 shows "99 %" and a negative estimate shows "0 %".
    return std::to_string(static_cast<int>(std::clamp(percent, 0.0, 100.0))) + " %";
}

} // namespace

int TextColumns(std::string_view text)
{
    int columns = 0;
    for (const Character& c : Characters(text)) {
        columns += c.columns;
    }
    return columns;
}

std::string CutToColumns(std::string_view text, int columns)
{
    if (TextColumns(text) <= columns) {
        return std::string(text);
    }
    // Below 5 columns there is no room for the three-dot mark plus a character on each side.
    if (columns < static_cast<int>(kEllipsis.size()) + 2) {
        // Too narrow for a mark: the start, as much as fits.
        std::string cut;
        int used = 0;
        for (const Character& c : Characters(text)) {
            if (used + c.columns > columns) {
                break;
            }
            cut += c.bytes;
            used += c.columns;
        }
        return cut;
    }
    // The end keeps a third of the room (the extension, an episode's number), the start the rest.
    const std::vector<Character> characters = Characters(text);
    const int room = columns - static_cast<int>(kEllipsis.size());
    const int endRoom = room / 3;
    std::size_t endFrom = characters.size();
    // A wide character that would overshoot endRoom stops the end early, and the columns it leaves
    // unused go to the start.
    for (int used = 0; endFrom > 0 && used + characters[endFrom - 1].columns <= endRoom;) {
        used += characters[--endFrom].columns;
    }
    int startRoom = room;
    for (std::size_t i = endFrom; i < characters.size(); ++i) {
        startRoom -= characters[i].columns;
    }
    std::string cut;
    // A wide character that does not fit ends the start, so the result can be one column narrower
    // than asked.
    for (std::size_t i = 0, used = 0; i < endFrom; ++i) {
        if (static_cast<int>(used) + characters[i].columns > startRoom) {
            break;
        }
        cut += characters[i].bytes;
        used += static_cast<std::size_t>(characters[i].columns);
    }
    cut += kEllipsis;
    for (std::size_t i = endFrom; i < characters.size(); ++i) {
        cut += characters[i].bytes;
    }
    return cut;
}

std::string ClockText(double seconds)
{
    // Rounds to whole seconds and shows negatives as zero: 59.6 gives "1:00", and 3725 gives
    // "1:02:05".
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    }
    return text;
}

AuthorProgress::AuthorProgress(std::vector<double> lengths, bool terminal, int columns)
    : m_lengths(std::move(lengths))
    , m_finished(m_lengths.size(), false)
    , m_terminal(terminal)
    , m_columns(std::max(columns, 1))
{}

void AuthorProgress::StartFile(std::size_t index, std::string name, double now)
{
    // An index past the set is clamped to the last file. The last-draw time is reset so the first
    // report draws at once, and the block is cleared so the previous file's figures are not shown.
    m_index = std::min(index, m_lengths.empty() ? 0 : m_lengths.size() - 1);
    m_name = std::move(name);
    m_underWay = true;
    m_started = now;
    m_now = now;
    m_lastDraw.reset();
    m_block = {};
    // A file encoded again counts as not done until it is.
    if (m_index < m_finished.size()) {
        m_finished[m_index] = false;
    }
}

std::string AuthorProgress::Update(const disc::FfmpegProgressBlock& block, double now)
{
    // The block is kept even when nothing is drawn, so the next drawn lines and the time left use
    // the latest report.
    m_block = block;
    m_now = now;
    if (!m_terminal || !m_underWay) {
        return {};
    }
    // Redraws are limited to one per kRedrawSeconds, but the block that ends an encode is always
    // drawn.
    if (m_lastDraw && now - *m_lastDraw < kRedrawSeconds && !block.ended) {
        return {};
    }
    m_lastDraw = now;
    // The first draw starts wherever the cursor is; each later one goes back up over the two lines
    // it drew.
    std::string text = m_drawn ? kUpTwoLines : "";
    text += FileLine() + kEraseToLineEnd + "\n" + SetLine() + kEraseToLineEnd + "\n";
    m_drawn = true;
    return text;
}

std::string AuthorProgress::FinishFile(double now)
{
    // Only an encode that is under way adds its length and time, so a second call for the same
    // file adds nothing.
    if (m_underWay) {
        m_playedBefore += m_index < m_lengths.size() ? m_lengths[m_index] : 0;
        m_wallBefore += std::max(0.0, now - m_started);
        if (m_index < m_finished.size()) {
            m_finished[m_index] = true;
        }
    }
    m_underWay = false;
    m_now = now;
    // Nothing is on screen, so there is nothing to erase.
    if (!m_drawn) {
        return {};
    }
    m_drawn = false;
    return std::string(kUpTwoLines) + kEraseToScreenEnd;
}

std::string AuthorProgress::LiveLine(const std::string& start, std::string_view name, const std::string& rest) const
{
    // The last column stays free: a character written there makes some terminals wrap at once.
    const int room = m_columns - 1;
    // The name gets what start and rest leave (plus one column for the space before it); the whole
    // line is then cut once more in case start and rest alone are wider than the room.
    const int nameRoom = room - TextColumns(start) - TextColumns(rest) - (name.empty() ? 0 : 1);
    std::string line = start;
    if (!name.empty() && nameRoom > 0) {
        line += " " + CutToColumns(name, nameRoom);
    }
    return CutToColumns(line + rest, room);
}

std::string AuthorProgress::FileLine() const
{
    const double length = m_index < m_lengths.size() ? m_lengths[m_index] : 0;
    const disc::FfmpegEstimate estimate = disc::EstimateProgress(m_block, length);
    std::string rest = "  " + PercentText(estimate.percent);
    if (m_block.speed) {
        rest += "  " + SpeedText(*m_block.speed);
    }
    if (estimate.secondsLeft) {
        rest += "  " + ClockText(*estimate.secondsLeft) + " left";
    }
    // For example "3/10 name  45 %  2.3x  4:10 left", with the name cut to fit the columns.
    return LiveLine(std::to_string(m_index + 1) + "/" + std::to_string(m_lengths.size()), m_name, rest);
}

double AuthorProgress::SetLengthLeft() const
{
    double left = 0;
    // Sums the lengths of the files not yet done, then takes off what the current file has
    // encoded, capped at its length so a report past its end cannot take off more than the file.
    for (std::size_t i = 0; i < m_lengths.size(); ++i) {
        if (!m_finished[i]) {
            left += m_lengths[i];
        }
    }
    if (m_underWay && m_block.outSeconds && m_index < m_lengths.size()) {
        left -= std::min(*m_block.outSeconds, m_lengths[m_index]);
    }
    return std::max(0.0, left);
}

std::string AuthorProgress::SetLine() const
{
    double total = 0;
    for (const double length : m_lengths) {
        total += length;
    }
    const double left = SetLengthLeft();
    const auto done = std::count(m_finished.begin(), m_finished.end(), true);
    std::string line = "set " + std::to_string(done) + "/" + std::to_string(m_lengths.size()) + " done  " +
                       PercentText(total > 0 ? (total - left) / total * 100 : 0);
    // The speed seen so far: the playing time encoded over the time the encodes took.
    const double current = m_underWay && m_block.outSeconds ? *m_block.outSeconds : 0;
    const double played = m_playedBefore + current;
    const double wall = m_wallBefore + (m_underWay ? std::max(0.0, m_now - m_started) : 0);
    // The first moments of an encode (the tool starting, its first report) say little of its speed.
    if (played > 0 && wall >= kLeastSecondsForSpeed) {
        // The set's time left grows in proportion to the playing time still to encode: 600 s
        // encoded in 300 s of encoding, with 1200 s left, gives "10:00 left".
        line += "  " + ClockText(left * wall / played) + " left";
    }
    return LiveLine(line, {}, {});
}

std::string FfmpegWarningNote(const disc::FfmpegWarningCount& warnings)
{
    // Empty when ffmpeg reported neither warning, so the caller can test it for being empty;
    // otherwise the two parts are joined by a comma.
    std::string note;
    if (warnings.rateControl > 0) {
        note = "rate control missed its target in " + std::to_string(warnings.rateControl) + " picture(s)";
    }
    if (warnings.muxerUnderflow > 0) {
        note += (note.empty() ? "" : ", ") + std::to_string(warnings.muxerUnderflow) +
                " muxer buffer underflow(s): the rate is more than the disc's mux rate carries, a player may stall";
    }
    return note;
}

} // namespace corvane::cli
