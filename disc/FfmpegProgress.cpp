/*
 * Turns ffmpeg's output into numbers a caller can show or judge. FfmpegProgressParser gathers the
 * key=value lines of one progress report into a block and hands it back at each progress= line,
 * then starts a fresh block. EstimateProgress turns such a block and the file's probed length into
 * a percent and a time left. On the log side, ClassifyFfmpegLine reads a stderr line past its
 * bracketed prefixes, and FfmpegWarningCount remembers the class of the line before so that
 * ffmpeg's repeat notices count against it.
 */
#include "disc/FfmpegProgress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace corvane::disc {

namespace {

std::string_view Trimmed(std::string_view text)
{
    // Only these four characters count as space, so a line read with its "\r\n" or "\n" still
    // matches its key.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole of `text` as a number; none for "N/A" or anything else.
template <typename Number>
std::optional<Number> Parse(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text with anything after the number, as in "1.5x", or no number at all, as in "N/A", gives
    // none rather than a partial value.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars also reads "inf" and "nan"; they are refused here so that only finite numbers
        // reach a block.
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

} // namespace

std::optional<FfmpegProgressBlock> FfmpegProgressParser::Feed(std::string_view line)
{
    line = Trimmed(line);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (key == "out_time_us") {
        const auto micros = Parse<std::int64_t>(value);
        // Microseconds to seconds, with a negative value clamped first: -40000 becomes 0 s,
        // 2500000 becomes 2.5 s.
        m_block.outSeconds = micros
                                 ? std::optional<double>(static_cast<double>(std::max<std::int64_t>(*micros, 0)) / 1e6)
                                 : std::nullopt;
    } else if (key == "speed") {
        // The speed must end in 'x': "1.23x" gives 1.23, while "N/A" or a bare "1.23" gives none.
        m_block.speed = value.ends_with('x') ? Parse<double>(value.substr(0, value.size() - 1)) : std::nullopt;
    } else if (key == "total_size") {
        m_block.totalBytes = Parse<std::int64_t>(value);
    } else if (key == "progress") {
        // The block is handed out whole and the parser starts empty, so a key missing from the
        // next report stays none instead of keeping an old value; any progress value but "end"
        // leaves ended false.
        FfmpegProgressBlock done = m_block;
        done.ended = value == "end";
        m_block = {};
        return done;
    }
    return std::nullopt;
}

FfmpegEstimate EstimateProgress(const FfmpegProgressBlock& block, double lengthSeconds)
{
    FfmpegEstimate estimate;
    if (block.ended) {
        estimate.percent = 100;
        estimate.secondsLeft = 0;
        return estimate;
    }
    // Without an output time, or with a length that is 0, negative or NaN, the percent stays 0 and
    // no time left is given.
    if (!block.outSeconds || !(lengthSeconds > 0)) {
        return estimate;
    }
    // Example: 30 s written of 120 s at speed 2 gives 25 % and (120 - 30) / 2 = 45 s left; a time
    // past the length caps at 100 % and 0 s.
    estimate.percent = std::clamp(*block.outSeconds / lengthSeconds * 100, 0.0, 100.0);
    if (block.speed && *block.speed > 0) {
        estimate.secondsLeft = std::max(0.0, lengthSeconds - *block.outSeconds) / *block.speed;
    }
    return estimate;
}

FfmpegWarning ClassifyFfmpegLine(std::string_view line)
{
    // "[mpeg1video @ 0x55d1c2a0] [warning] rc buffer underflow": the prefixes name the part of ffmpeg
    // that speaks and, with `-loglevel level`, how loud.
    line = Trimmed(line);
    // Strips each leading "[...] " in turn; a bracket with no closing "] " after it stops the
    // stripping, and the line is read as it stands.
    while (StartsWith(line, "[")) {
        const std::size_t close = line.find("] ");
        if (close == std::string_view::npos) {
            break;
        }
        line.remove_prefix(close + 2);
    }
    if (StartsWith(line, "rc buffer underflow")) {
        return FfmpegWarning::RateControl;
    }
    if (StartsWith(line, "max bitrate possibly too small")) {
        return FfmpegWarning::RateControlHint;
    }
    if (StartsWith(line, "buffer underflow")) {
        return FfmpegWarning::MuxerUnderflow;
    }
    return FfmpegWarning::None;
}

void FfmpegWarningCount::Add(std::string_view line)
{
    // ffmpeg logs a line that repeats the one before it as "Last message repeated N times".
    constexpr std::string_view repeated = "Last message repeated ";
    // A repeat notice adds its count to the last classified line and leaves m_last unchanged, so a
    // second notice for the same message still counts toward it; after a line of no interest it
    // adds nothing.
    if (const std::string_view trimmed = Trimmed(line); StartsWith(trimmed, repeated)) {
        const std::string_view rest = trimmed.substr(repeated.size());
        // The count is the text up to the next space, or the whole rest when there is none.
        const auto times = Parse<int>(rest.substr(0, rest.find(' ')));
        if (times && *times > 0) {
            if (m_last == FfmpegWarning::RateControl || m_last == FfmpegWarning::RateControlHint) {
                // Misses each, or hints that follow no miss.
                rateControl += *times;
            } else if (m_last == FfmpegWarning::MuxerUnderflow) {
                muxerUnderflow += *times;
            }
        }
        return;
    }
    m_last = ClassifyFfmpegLine(line);
    switch (m_last) {
    case FfmpegWarning::RateControl:
        ++rateControl;
        // The flag survives unrelated lines in between, so a later hint is matched to this miss: a
        // miss then its hint counts 1, and a lone hint also counts 1.
        m_missAwaitsHint = true;
        break;
    case FfmpegWarning::RateControlHint:
        if (!m_missAwaitsHint) {
            ++rateControl;
        }
        m_missAwaitsHint = false;
        break;
    case FfmpegWarning::MuxerUnderflow:
        ++muxerUnderflow;
        break;
    case FfmpegWarning::None:
        break;
    }
}

} // namespace corvane::disc
