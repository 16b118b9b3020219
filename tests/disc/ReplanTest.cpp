// Re-planning the files still to encode around those already encoded: the rate follows what the
// encoded files really take, stays within the standard, and the set lands on its medium.
#include "disc/Replan.h"

#include "core/Plan.h"
#include "disc/DvdPlan.h"
#include "disc/FfmpegArguments.h"
#include "disc/MediaPresets.h"
#include "disc/PlanSummary.h"
#include "disc/Targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace corvane::disc {
namespace {

using Encoded = std::vector<std::optional<EncodedFile>>;

// A plan as calc makes it, with its medium.
struct Target
{
    std::string name;
    core::PlanState plan;
    std::optional<DvdDisc> dvd;
    bool standard = false;

    const DvdDisc* Dvd() const { return dvd ? &*dvd : nullptr; }
    int Tracks() const { return plan.UsedTracks; }
    const core::Track& TrackAt(int i) const { return plan.Tracks[static_cast<std::size_t>(i)]; }
};

// Tracks of `seconds` with 224 kbps of audio; `fixed[i]` > 0 fixes track i at that video rate.
core::PlanState Plan(core::MediaFormat format, core::MpegMode mode, double mediaMB, const std::vector<double>& seconds,
                     const std::vector<int>& fixed = {})
{
    core::PlanState plan;
    plan.Format = format;
    plan.Mode = mode;
    plan.UserMuxRatio = kDvdMuxFactor;
    plan.Unit = core::KbUnit::Bytes1000;
    plan.AllAudioBitrate = 224;
    plan.LastTrackIndex = core::kTrackCount - 1;
    plan.MediaSize = mediaMB;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        plan.Tracks[i].Length = static_cast<float>(seconds[i]);
        plan.Tracks[i].AudioBitrate = 224;
        if (i < fixed.size() && fixed[i] > 0) {
            plan.Tracks[i].VideoFixed = 1;
            plan.Tracks[i].VideoBitrate = fixed[i];
        }
    }
    plan.UsedTracks = static_cast<std::int16_t>(seconds.size());
    core::ComputeBitrates(plan);
    return plan;
}

Target VideoCd(double mediaMB, const std::vector<double>& seconds, bool standard = false,
               core::MpegMode mode = core::MpegMode::VCD)
{
    return {mode == core::MpegMode::SVCD ? "SVCD"
            : standard                   ? "VideoCD --standard"
                                         : "VideoCD",
            Plan(core::MediaFormat::VideoCD, mode, mediaMB, seconds), std::nullopt, standard};
}

Target Dvd(std::int64_t sectors, const std::vector<double>& seconds, const std::vector<int>& titleSets = {})
{
    const DvdDisc disc{sectors, titleSets};
    return {"DVD-Video",
            Plan(core::MediaFormat::HDD, core::MpegMode::User,
                 DvdRoomMB(disc, seconds, core::UnitDivisor(core::KbUnit::Bytes1000), kDvdMuxFactor), seconds),
            disc};
}

Target Hdd(double mediaMB, const std::vector<double>& seconds, const std::vector<int>& fixed = {})
{
    return {"HDD", Plan(core::MediaFormat::HDD, core::MpegMode::Mpeg2, mediaMB, seconds, fixed), std::nullopt};
}

// The targets every behaviour is checked on: four files of different lengths each.
std::vector<Target> Targets()
{
    const std::vector<double> hour{600, 1500, 420, 900};
    return {VideoCd(700, hour), VideoCd(700, {600, 900, 420, 700}, false, core::MpegMode::SVCD),
            Dvd(kDvd5Sectors, {1800, 2700, 1200, 2100}, {0, 0, 1, 0}),
            Hdd(4000, {600, 900, 1200, 800}, {0, 3000, 0, 0})};
}

// The file an encode makes of track `i` at `kbps` when it comes out `share` off the size it is aimed
// at: the rate ffmpeg gets from the plan's size, through the format's measured overhead.
EncodedFile Encode(const Target& target, int i, std::int32_t kbps, double share)
{
    const core::PlanState& plan = target.plan;
    const core::Track& t = target.TrackAt(i);
    EncodeTrack track{};
    track.videoKbps = kbps;
    track.audioKbps = t.AudioBitrate;
    track.seconds = t.Length;
    track.plannedBytes =
        static_cast<double>(core::TrackSizeMB(t, kbps, core::UnitDivisor(plan.Unit), core::MuxFactor(plan))) *
        kBytesPerMB;
    const bool kilo1024 = plan.Unit == core::KbUnit::Bytes1024;
    const ModeFacts& format = target.dvd ? kDvdFormat : FactsOfMode(plan.Mode);
    const auto aimed = static_cast<double>(target.dvd ? DvdAimedVideoBits(kilo1024, track)
                                                      : AimedVideoBits(static_cast<int>(plan.Mode), kilo1024, track));
    double bytes = format.rateFactor * (aimed + track.audioKbps * 1000) * track.seconds / 8 + format.fileBytes;
    if (target.dvd) {
        bytes += kDvdSecondBytes * track.seconds;
    }
    bytes *= 1 + share;
    EncodedFile file;
    if (target.dvd) {
        file.bytes = static_cast<std::int64_t>(std::ceil(bytes / kDvdSectorBytes)) * kDvdSectorBytes;
        file.vobus = static_cast<std::int64_t>(std::ceil(track.seconds * 25 / 15)) + 1; // a GOP of 15 at 25
    } else if (plan.Format == core::MediaFormat::VideoCD) {
        // Whole packs of a sector each; a VideoCD's multiplexer pads up to 75 sectors a second.
        const double perSecond = FactsOfMedium(FactsOfDisc(plan.Format, plan.Mode).medium).sectorsPerSecond;
        file.sectors = static_cast<std::int64_t>(
            std::max(std::ceil(bytes / kVcdSectorBytes), std::ceil(track.seconds * perSecond)));
        file.bytes = file.sectors * kVcdSectorBytes;
    } else {
        file.bytes = static_cast<std::int64_t>(std::ceil(bytes));
    }
    return file;
}

// The rate a track is encoded at: a fixed one its own within the standard, an automatic one re-planned.
std::optional<std::int32_t> RateFor(const Target& target, int i, const Encoded& encoded)
{
    const core::Track& t = target.TrackAt(i);
    if (t.VideoFixed == 0) {
        return ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded).videoKbps;
    }
    if (target.dvd) {
        return std::min<std::int32_t>(t.VideoBitrate,
                                      static_cast<std::int32_t>(DvdVideoCapBits(t.AudioBitrate) / 1000));
    }
    return EncodedVideoKbps(target.plan, t, target.standard);
}

TEST(Replan, NothingEncodedGivesTheRateThatFillsTheMediumExactly)
{
    for (const Target& target : Targets()) {
        const Replan replan = ReplanRemaining(target.plan, target.Dvd(), target.standard, {});
        ASSERT_TRUE(replan.videoKbps) << target.name;
        EXPECT_TRUE(replan.fits) << target.name;
        EXPECT_FALSE(replan.atStandardCap) << target.name;
        EXPECT_LE(replan.used, replan.capacity) << target.name;
        // The same rate as planning the image exactly; on a hard disk the calculation's, whose rounding
        // to the nearest kbps may go one over the room.
        if (target.dvd) {
            EXPECT_EQ(replan.videoKbps, DvdAuthoringExactRate(target.plan, *target.dvd)) << target.name;
        } else if (target.plan.Format == core::MediaFormat::VideoCD) {
            EXPECT_EQ(replan.videoKbps, AuthoringExactRate(target.plan, target.standard)) << target.name;
        } else {
            EXPECT_NEAR(*replan.videoKbps, target.TrackAt(0).VideoBitrate, 1) << target.name;
            EXPECT_GT(static_cast<double>(replan.used), 0.9999 * static_cast<double>(replan.capacity));
        }
    }
}

TEST(Replan, AFileOverItsPlanLowersTheRateOfTheRestAndOneUnderRaisesIt)
{
    for (const Target& target : Targets()) {
        const std::int32_t planned = *ReplanRemaining(target.plan, target.Dvd(), target.standard, {}).videoKbps;
        for (const double share : {0.03, -0.03, 0.0}) {
            Encoded encoded(static_cast<std::size_t>(target.Tracks()));
            encoded[0] = Encode(target, 0, planned, share);
            const Replan replan = ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded);
            const std::string what = target.name + " first file " + std::to_string(share);
            ASSERT_TRUE(replan.videoKbps) << what;
            EXPECT_TRUE(replan.fits) << what;
            EXPECT_LE(replan.used, replan.capacity) << what;
            if (share > 0) {
                EXPECT_LT(*replan.videoKbps, planned) << what;
            } else {
                // Aimed below its plan, a file on its aim leaves room for the rest as well.
                EXPECT_GT(*replan.videoKbps, planned) << what;
            }
        }
    }
}

TEST(Replan, AnEncodedFileCountsAsItsMediumCountsIt)
{
    struct Case
    {
        const char* what;
        std::size_t target; // in Targets()
        EncodedFile change; // added to the file
        bool lower;         // the rest's rate goes down; else it stays
    };
    const std::vector<Case> cases{
        {"a VideoCD track's sectors", 0, {0, 2000, 0}, true},
        {"not its bytes", 0, {50'000'000, 0, 0}, false},
        {"an SVCD track's sectors", 1, {0, 2000, 0}, true},
        {"a DVD-Video title's VOBUs, in its information files", 2, {0, 0, 200'000}, true},
        {"a file's bytes on a hard disk", 3, {5'000'000, 0, 0}, true},
    };
    const std::vector<Target> targets = Targets();
    for (const Case& c : cases) {
        const Target& target = targets[c.target];
        Encoded encoded(static_cast<std::size_t>(target.Tracks()));
        encoded[0] = Encode(target, 0, *RateFor(target, 0, encoded), 0);
        const auto before = ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded).videoKbps;
        encoded[0]->bytes += c.change.bytes;
        encoded[0]->sectors += c.change.sectors;
        encoded[0]->vobus += c.change.vobus;
        const auto after = ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded).videoKbps;
        ASSERT_TRUE(before && after) << c.what;
        if (c.lower) {
            EXPECT_LT(*after, *before) << c.what;
        } else {
            EXPECT_EQ(*after, *before) << c.what;
        }
    }
}

TEST(Replan, RatesStayWithinTheStandardAndTheRestIsFree)
{
    struct Case
    {
        Target target;
        std::int32_t cap; // kbps of 1000 bits with 224 of audio
    };
    const std::vector<Case> cases{
        {VideoCd(700, {600, 900, 1200}, true), 1150},
        {VideoCd(700, {300, 400, 500}, true, core::MpegMode::SVCD), 2778 - 224},
        {Dvd(kDvd5Sectors, {300, 600, 400}), static_cast<std::int32_t>(DvdVideoCapBits(224) / 1000)},
    };
    for (const Case& c : cases) {
        const Target& target = c.target;
        Encoded encoded(static_cast<std::size_t>(target.Tracks()));
        for (const bool firstEncoded : {false, true}) {
            if (firstEncoded) {
                encoded[0] = Encode(target, 0, c.cap, -0.05);
            }
            const Replan replan = ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded);
            ASSERT_TRUE(replan.videoKbps) << target.name;
            EXPECT_EQ(*replan.videoKbps, c.cap) << target.name;
            EXPECT_TRUE(replan.atStandardCap) << target.name;
            EXPECT_TRUE(replan.fits) << target.name;
            EXPECT_LT(static_cast<double>(replan.used), 0.9 * static_cast<double>(replan.capacity)) << target.name;
        }
        // Without --standard a VideoCD or SVCD fills the disc above it.
        if (!target.dvd) {
            const auto free = ReplanRemaining(target.plan, nullptr, false, {});
            EXPECT_GT(free.videoKbps.value_or(0), c.cap) << target.name;
            EXPECT_FALSE(free.atStandardCap) << target.name;
        }
    }
}

TEST(Replan, FixedTracksKeepTheirRateWhetherEncodedOrNot)
{
    const std::vector<double> seconds{600, 900, 1200};
    const auto rate = [&](const Target& target, const Encoded& encoded) {
        return ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded).videoKbps.value_or(-1);
    };
    for (const bool vcd : {true, false}) {
        const auto make = [&](const std::vector<int>& fixed) {
            if (vcd) {
                Target target = VideoCd(700, seconds);
                target.plan = Plan(core::MediaFormat::VideoCD, core::MpegMode::VCD, 700, seconds, fixed);
                return target;
            }
            return Hdd(3000, seconds, fixed);
        };
        const Target low = make({0, 1000, 0});
        const Target high = make({0, 3000, 0});
        // Not yet encoded, a fixed track is counted at its own rate: a higher one leaves less for the rest.
        EXPECT_GT(rate(low, {}), rate(high, {})) << low.name;
        if (vcd) {
            EXPECT_EQ(rate(high, {}), AuthoringExactRate(high.plan)) << high.name;
        }
        // Encoded, at what it takes, whatever rate the plan gave it.
        Encoded encoded(seconds.size());
        encoded[1] = Encode(low, 1, 1000, 0);
        EXPECT_EQ(rate(low, encoded), rate(high, encoded)) << low.name;
        // Every track fixed: nothing to plan, the set as it stands.
        const Target allFixed = make({1000, 1000, 1000});
        const Replan none = ReplanRemaining(allFixed.plan, nullptr, false, {});
        EXPECT_FALSE(none.videoKbps) << allFixed.name;
        EXPECT_TRUE(none.fits) << allFixed.name;
        EXPECT_GT(none.used, 0) << allFixed.name;
    }
}

TEST(Replan, NothingFitsGivesNoRate)
{
    for (const Target& target : Targets()) {
        const std::int32_t planned = *ReplanRemaining(target.plan, target.Dvd(), target.standard, {}).videoKbps;
        struct Case
        {
            const char* what;
            double share;  // the first file off its aim
            double length; // the last track's new length, 0: as planned
        };
        // A first file that takes the whole medium; a last track whose audio alone outgrows what is left.
        for (const Case& c : {Case{"first file too large", 10, 0}, Case{"audio alone too large", 0, 400000}}) {
            Target changed = target;
            if (c.length > 0) {
                changed.plan.Tracks[static_cast<std::size_t>(target.Tracks() - 1)].Length =
                    static_cast<float>(c.length);
            }
            Encoded encoded(static_cast<std::size_t>(target.Tracks()));
            encoded[0] = Encode(target, 0, planned, c.share);
            const Replan replan = ReplanRemaining(changed.plan, changed.Dvd(), changed.standard, encoded);
            EXPECT_FALSE(replan.videoKbps) << target.name << ": " << c.what;
            EXPECT_FALSE(replan.fits) << target.name << ": " << c.what;
            EXPECT_GT(replan.used, replan.capacity) << target.name << ": " << c.what;
        }
    }
}

TEST(Replan, TheRetryOfTheLastFileTakesTheRoomItsOvershootLeaves)
{
    for (const Target& target : Targets()) {
        const int last = target.Tracks() - 1;
        Encoded encoded(static_cast<std::size_t>(target.Tracks()));
        for (int i = 0; i < last; ++i) {
            encoded[static_cast<std::size_t>(i)] = Encode(target, i, *RateFor(target, i, encoded), 0);
        }
        const std::int32_t rate = *RateFor(target, last, encoded);
        // 4 % over its aim: the set is over; the retry at the rate for the real overshoot fits and fills.
        encoded[static_cast<std::size_t>(last)] = Encode(target, last, rate, 0.04);
        ASSERT_FALSE(ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded).fits) << target.name;
        const Replan retry = RetryRate(target.plan, target.Dvd(), target.standard, encoded, last, rate);
        ASSERT_TRUE(retry.videoKbps) << target.name;
        EXPECT_LT(*retry.videoKbps, rate) << target.name;
        encoded[static_cast<std::size_t>(last)] = Encode(target, last, *retry.videoKbps, 0.04);
        const Replan after = ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded);
        EXPECT_TRUE(after.fits) << target.name << ": " << after.used << " of " << after.capacity;
        EXPECT_GE(static_cast<double>(after.used), 0.99 * static_cast<double>(after.capacity)) << target.name;

        // Under its plan: it already fits, at the rate it had.
        encoded[static_cast<std::size_t>(last)] = Encode(target, last, rate, -0.01);
        EXPECT_EQ(RetryRate(target.plan, target.Dvd(), target.standard, encoded, last, rate).videoKbps, rate)
            << target.name;
        // Nothing to retry: a track not encoded, one out of the plan, a fixed one.
        encoded[static_cast<std::size_t>(last)].reset();
        std::vector<int> refused{last, -1, target.Tracks()};
        if (target.TrackAt(1).VideoFixed != 0) {
            refused.push_back(1);
        }
        for (const int track : refused) {
            EXPECT_FALSE(RetryRate(target.plan, target.Dvd(), target.standard, encoded, track, rate).videoKbps)
                << target.name << " track " << track;
        }
    }
}

TEST(Replan, TheRaiseOfTheLastFileTakesTheRoomItsUndershootLeaves)
{
    std::vector<Target> targets = Targets();
    targets.push_back(VideoCd(700, {600, 900, 1200, 500}, true));
    for (const Target& target : targets) {
        const int last = target.Tracks() - 1;
        const auto at = static_cast<std::size_t>(last);
        Encoded encoded(static_cast<std::size_t>(target.Tracks()));
        for (int i = 0; i < last; ++i) {
            encoded[static_cast<std::size_t>(i)] = Encode(target, i, *RateFor(target, i, encoded), 0);
        }
        const std::int32_t rate = *RateFor(target, last, encoded);
        encoded[at] = Encode(target, last, rate, -0.06);
        const Replan under = ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded);
        ASSERT_TRUE(under.fits) << target.name;
        const Replan raise = RaiseRate(target.plan, target.Dvd(), target.standard, encoded, last, rate);
        ASSERT_TRUE(raise.videoKbps) << target.name;
        if (target.standard) {
            // Every file at the standard's rate already: nothing to gain, whatever is free.
            EXPECT_EQ(*raise.videoKbps, rate) << target.name;
            EXPECT_TRUE(raise.atStandardCap) << target.name;
            continue;
        }
        EXPECT_LT(static_cast<double>(under.used), 0.99 * static_cast<double>(under.capacity)) << target.name;
        EXPECT_GT(*raise.videoKbps, rate) << target.name;
        // Encoded again at that rate, as far under its aim: within the medium, and filling it.
        encoded[at] = Encode(target, last, *raise.videoKbps, -0.06);
        const Replan after = ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded);
        EXPECT_TRUE(after.fits) << target.name << ": " << after.used << " of " << after.capacity;
        EXPECT_GE(static_cast<double>(after.used), 0.99 * static_cast<double>(after.capacity)) << target.name;
        // Not encoded, or a file already over: none, or no higher rate.
        encoded[at].reset();
        EXPECT_FALSE(RaiseRate(target.plan, target.Dvd(), target.standard, encoded, last, rate).videoKbps)
            << target.name;
        encoded[at] = Encode(target, last, rate, 0.04);
        const auto over = RaiseRate(target.plan, target.Dvd(), target.standard, encoded, last, rate).videoKbps;
        EXPECT_TRUE(!over || *over < rate) << target.name;
    }
}

// Each file is encoded at the rate re-planned before it and comes out k % off its aim, k from a fixed
// list in turn; the last file is encoded again, up to three times, while the set is over. The image
// never exceeds the disc and fills 99 % of it, or with --standard of what the standard's rates fill.
TEST(Replan, FilesOffTheirAimStillLandTheSetOnTheMedium)
{
    const std::vector<double> offsets{-0.015, -0.01, -0.005, 0, 0.005, 0.01, 0.015};
    std::vector<std::vector<double>> runs{std::vector<double>(8, -0.015), std::vector<double>(8, 0.015)};
    for (std::size_t r = 0; r < offsets.size(); ++r) {
        std::vector<double> run;
        for (std::size_t i = 0; i < 8; ++i) {
            run.push_back(offsets[(i + r) % offsets.size()]);
        }
        runs.push_back(run);
    }
    std::vector<Target> targets = Targets();
    targets.push_back(VideoCd(700, {600, 900, 1200, 500}, true));
    for (const Target& target : targets) {
        const Replan start = ReplanRemaining(target.plan, target.Dvd(), target.standard, {});
        // What the set can fill: the disc, or with every rate at the standard's what those rates fill.
        const double reachable =
            static_cast<double>(start.atStandardCap ? std::min(start.used, start.capacity) : start.capacity);
        double leastFill = 1;
        for (const std::vector<double>& run : runs) {
            Encoded encoded(static_cast<std::size_t>(target.Tracks()));
            std::vector<std::int32_t> rates(static_cast<std::size_t>(target.Tracks()));
            int last = -1;
            for (int i = 0; i < target.Tracks(); ++i) {
                const auto rate = RateFor(target, i, encoded);
                ASSERT_TRUE(rate) << target.name << " track " << i;
                rates[static_cast<std::size_t>(i)] = *rate;
                encoded[static_cast<std::size_t>(i)] = Encode(target, i, *rate, run[static_cast<std::size_t>(i)]);
                last = target.TrackAt(i).VideoFixed == 0 ? i : last;
            }
            Replan set = ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded);
            for (int retry = 0; retry < 3 && !set.fits; ++retry) {
                const auto at = static_cast<std::size_t>(last);
                const Replan again = RetryRate(target.plan, target.Dvd(), target.standard, encoded, last, rates[at]);
                ASSERT_TRUE(again.videoKbps) << target.name;
                rates[at] = *again.videoKbps;
                encoded[at] = Encode(target, last, rates[at], run[at]);
                set = ReplanRemaining(target.plan, target.Dvd(), target.standard, encoded);
            }
            EXPECT_TRUE(set.fits) << target.name;
            EXPECT_LE(set.used, set.capacity) << target.name;
            leastFill = std::min(leastFill, static_cast<double>(set.used) / reachable);
        }
        EXPECT_GE(leastFill, 0.99) << target.name;
    }
}

} // namespace
} // namespace corvane::disc
