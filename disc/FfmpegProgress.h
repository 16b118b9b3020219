#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane::disc {

/// One report of ffmpeg's `-progress pipe:1 -nostats`: the `key=value` lines up to `progress=...`.
struct FfmpegProgressBlock
{
    /// How far the output has come (`out_time_us`), in seconds; none when ffmpeg does not know yet
    /// ("N/A"). A time before the start counts as 0.
    std::optional<double> outSeconds;
    /// How many times faster than playing the encode runs (`speed=1.23x`); none when "N/A".
    std::optional<double> speed;
    /// The bytes written so far (`total_size`); none when "N/A".
    std::optional<std::int64_t> totalBytes;
    /// `progress=end`: the last report of the run.
    bool ended = false;
};

/// Reads ffmpeg's progress output a line at a time.
class FfmpegProgressParser
{
public:
    /// Takes one line (with or without its line end); the block it completes, when it is a
    /// `progress=` line. Lines of other keys, and lines that are no `key=value`, are passed over.
    std::optional<FfmpegProgressBlock> Feed(std::string_view line);

private:
    FfmpegProgressBlock m_block;
};

/// How far a file's encode is, from its probed length.
struct FfmpegEstimate
{
    double percent = 0; ///< 0 to 100; 100 once ended
    /// At the reported speed, in seconds; none while the time or the speed is not known (or the speed is 0).
    std::optional<double> secondsLeft;
};

/// The percent done and the time left of `block` for a file that plays `lengthSeconds` (the probe's
/// length; 0 or less when unknown, when the percent stays 0 until the end).
FfmpegEstimate EstimateProgress(const FfmpegProgressBlock& block, double lengthSeconds);

/// What an ffmpeg log line says went wrong with the rate, if anything.
enum class FfmpegWarning
{
    None,
    RateControl,     ///< the encoder's rate control missed its target ("rc buffer underflow")
    RateControlHint, ///< the advice that follows a miss ("max bitrate possibly too small ...")
    MuxerUnderflow,  ///< the program-stream muxer's "buffer underflow st=..."
};

/// The warning one line of ffmpeg's stderr gives. The message is read after the "[name @ 0x...] "
/// and "[level] " prefixes, so that a file name holding the words does not count.
FfmpegWarning ClassifyFfmpegLine(std::string_view line);

/// The warnings that matter in one encode's log, fed a line at a time.
struct FfmpegWarningCount
{
    /// Pictures whose rate control missed its target: each "rc buffer underflow", and a hint that
    /// follows none (the encoder gives a miss's hint on the next line it logs, for the same picture;
    /// another part's lines may come between). A line ffmpeg logs as repeated counts each time.
    int rateControl = 0;
    int muxerUnderflow = 0;

    void Add(std::string_view line);

private:
    bool m_missAwaitsHint = false;
    FfmpegWarning m_last = FfmpegWarning::None; // what the line before said, for its repeats
};

} // namespace corvane::disc
