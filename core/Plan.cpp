#include "core/Plan.h"

#include "core/NumberText.h"

namespace corvane::core {

double MuxFactor(const PlanState& plan)
{
    return plan.Mode == MpegMode::User ? plan.UserMuxRatio : StandardMuxFactor(plan.Mode);
}

double UnitDivisor(KbUnit unit)
{
    return unit == KbUnit::Bytes1000 ? 1.024 : 1.0;
}

void ComputeBitrates(PlanState& plan)
{
    const int used = plan.UsedTracks;

    plan.TotalSeconds = 0;
    plan.AudioSizeMB = 0;
    for (int i = 0; i < used; ++i) {
        const Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        plan.TotalSeconds = static_cast<float>(static_cast<double>(plan.TotalSeconds) + t.Length);
        // The audio total divides by the 1000-byte kilo's 1.024, whatever the unit: audio bitrates are always
        // kilobits of 1000 bits, and kbit/s / 8 * s / 1024 / 1.024 is the size in MiB. The kilo option is for
        // video alone.
        plan.AudioSizeMB = static_cast<float>(static_cast<double>(plan.AudioSizeMB) +
                                              static_cast<double>(t.AudioBitrate) / 8 * t.Length / 1024 /
                                                  UnitDivisor(KbUnit::Bytes1000));
    }

    // A VideoCD holds 1.13 times its nominal size in Mode 2 sectors, less 180 KB a track and a
    // fixed 1843.2 KB of disc structures.
    if (plan.Format == MediaFormat::VideoCD) {
        plan.AvailableKB = plan.MediaSize * 1024 * 1.13 - (used * 180 + 1.8 * 1024);
    } else {
        plan.AvailableKB = plan.MediaSize * 1024;
    }

    plan.FixedKB = 0;
    const double a = UnitDivisor(plan.Unit);
    const double m = MuxFactor(plan);
    for (int i = 0; i < used; ++i) {
        const Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        if (t.VideoFixed == 1) {
            plan.FixedKB += (t.VideoBitrate / a + t.AudioBitrate) / 8 * t.Length * m;
        }
    }
    plan.RemainingKB = plan.AvailableKB - plan.FixedKB;

    // The automatic tracks share what remains. Their audio takes its share by length: the audio
    // term is the length-weighted mean of their audio bitrates, so tracks with audio of their own
    // fill the room exactly as the others do. n still counts gaps; it only guards the division.
    int n = 0;
    double lengthSum = 0;
    double audioWeight = 0;
    for (int i = 0; i < used; ++i) {
        const Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        if (t.VideoFixed == 0) {
            ++n;
            lengthSum += static_cast<double>(t.Length);
            audioWeight += static_cast<double>(t.AudioBitrate) * static_cast<double>(t.Length);
        }
    }
    std::int32_t v = 0;
    if (plan.TotalSeconds != 0 && n != 0 && lengthSum != 0) {
        const double videoShare = ((8 * plan.RemainingKB) / lengthSum) / m * a;
        const double audioShare = (audioWeight / lengthSum) * a;
        v = RoundToInt32(videoShare - audioShare);
    }
    for (int i = 0; i < used; ++i) {
        Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        if (t.VideoFixed == 0) {
            t.VideoBitrate = v;
        }
    }
    for (int i = used; i <= plan.LastTrackIndex && i < kTrackCount; ++i) {
        Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        t.VideoBitrate = 0;
        t.SizeMB = 0;
    }

    plan.VideoSizeKB = 0;
    for (int i = 0; i < used; ++i) {
        Track& t = plan.Tracks[static_cast<std::size_t>(i)];
        t.SizeMB = TrackSizeMB(t, t.VideoBitrate, a, m);
        plan.VideoSizeKB = static_cast<float>(plan.VideoSizeKB + t.VideoBitrate / 8.0 / a * t.Length);
    }
}

float TrackSizeMB(const Track& t, std::int32_t videoKbps, double unitDivisor, double muxFactor)
{
    if (t.Length == 0) {
        return 0;
    }
    return static_cast<float>((videoKbps / 8.0 / unitDivisor + t.AudioBitrate / 8.0) * t.Length / 1024 * muxFactor);
}

double MuxRatioFromText(std::string_view text, double missing)
{
    if (!IsNumber(text)) {
        return missing;
    }
    const double ratio = ReadNumber(text);
    return ratio > 0 ? ratio : missing;
}

double StreamSizeMB(const PlanState& plan)
{
    double sum = 0;
    for (int i = 0; i < plan.UsedTracks; ++i) {
        sum += plan.Tracks[static_cast<std::size_t>(i)].SizeMB;
    }
    return sum;
}

} // namespace corvane::core
