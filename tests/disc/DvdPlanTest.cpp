// A DVD-Video planned as files: the room its disc leaves, the image the plan's files make, the rate
// that fills the image exactly.
#include "disc/DvdPlan.h"

#include "core/Plan.h"
#include "disc/Targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::disc {
namespace {

// The plan calc makes for a DVD-Video: files in User mode at the DVD's ratio, in the room of the disc.
core::PlanState DvdPlan(const DvdDisc& disc, const std::vector<double>& seconds, core::KbUnit unit)
{
    core::PlanState plan;
    plan.Format = core::MediaFormat::HDD;
    plan.Mode = core::MpegMode::User;
    plan.UserMuxRatio = kDvdMuxFactor;
    plan.Unit = unit;
    plan.AllAudioBitrate = 224;
    plan.LastTrackIndex = core::kTrackCount - 1;
    plan.MediaSize = DvdRoomMB(disc, seconds, core::UnitDivisor(unit), kDvdMuxFactor);
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        plan.Tracks[i].Length = static_cast<float>(seconds[i]);
        plan.Tracks[i].AudioBitrate = 224;
    }
    plan.UsedTracks = static_cast<std::int16_t>(seconds.size());
    core::ComputeBitrates(plan);
    return plan;
}

TEST(DvdPlan, ThePlannedFilesFillTheDiscAndNeverOverfillIt)
{
    struct Case
    {
        const char* what;
        std::int64_t sectors;
        std::vector<int> titleSets;
        std::vector<double> seconds;
        core::KbUnit unit;
        double leastFill;     // of the image over the disc
        bool standard = true; // the planned rate within 9800 kbps of video and 10080 of the stream
    };
    const std::vector<Case> cases{
        {"a two-hour film on a dvd5", kDvd5Sectors, {}, {7200}, core::KbUnit::Bytes1000, 0.9995},
        {"episodes in two title sets on a dvd9",
         4171712,
         {0, 1, 0, 1, 0, 1},
         {2700, 2700, 2700, 2700, 2700, 2700},
         core::KbUnit::Bytes1024,
         0.9995},
        {"seventy short clips and gaps", kDvd5Sectors, std::vector<int>(70, 0), std::vector<double>(70, 61.5),
         core::KbUnit::Bytes1000, 0.999},
        {"clips on 20 MB", 20 * 512, {}, {12.5, 0, 30.04}, core::KbUnit::Bytes1000, 0.99},
        {"a title over 1 GiB on a small disc", 700 * 512, {}, {3600}, core::KbUnit::Bytes1000, 0.999},
        {"ten minutes on a dvd5: planned above the standard",
         kDvd5Sectors,
         {},
         {600},
         core::KbUnit::Bytes1000,
         0.999,
         false},
    };
    for (const Case& c : cases) {
        DvdDisc disc;
        disc.sectors = c.sectors;
        disc.titleSetOfTrack = c.titleSets;
        const core::PlanState plan = DvdPlan(disc, c.seconds, c.unit);
        const PlanSummary summary = SummarizeDvdPlan(plan, disc);
        ASSERT_TRUE(summary.image) << c.what;
        EXPECT_TRUE(summary.fits) << c.what;
        EXPECT_EQ(summary.image->discSectors, disc.sectors) << c.what;
        EXPECT_LE(summary.image->imageSectors, disc.sectors) << c.what;
        EXPECT_EQ(summary.standard, c.standard) << c.what;
        EXPECT_EQ(summary.aboveTrack, c.standard ? 0 : 1) << c.what;
        EXPECT_GE(static_cast<double>(summary.image->imageSectors), c.leastFill * static_cast<double>(disc.sectors))
            << c.what << ": " << summary.image->imageSectors;

        // Authored exactly, the rate is the last one whose image fits.
        const auto exact = DvdAuthoringExactRate(plan, disc);
        ASSERT_TRUE(exact) << c.what;
        EXPECT_GE(*exact, summary.videoBitrate.value_or(0)) << c.what;
        EXPECT_TRUE(PredictDvdImage(plan, disc, *exact).fits) << c.what;
        EXPECT_FALSE(PredictDvdImage(plan, disc, *exact + 1).fits) << c.what;
    }
}

TEST(DvdPlan, EachTitleSetAndEachTitleCostsItsOwnFiles)
{
    const std::vector<double> seconds{600, 600, 600, 600};
    const DvdDisc oneSet{kDvd5Sectors, {0, 0, 0, 0}};
    const DvdDisc twoSets{kDvd5Sectors, {0, 1, 1, 0}};
    // The plan at the rate of one set: in two sets the same files need more sectors.
    const core::PlanState plan = DvdPlan(oneSet, seconds, core::KbUnit::Bytes1000);
    EXPECT_GT(PredictDvdImage(plan, twoSets).imageSectors, PredictDvdImage(plan, oneSet).imageSectors);
    EXPECT_LT(DvdRoomMB(twoSets, seconds, 1.024, kDvdMuxFactor), DvdRoomMB(oneSet, seconds, 1.024, kDvdMuxFactor));
    // Titles played across title sets go through chains of the disc's manager: 70 titles taking turns
    // in 20 sets cost ten sectors more than in runs in as many sets of as many titles (its information
    // file grows past its 32 sectors' share).
    std::vector<int> turns;
    std::vector<int> runs;
    for (int i = 0; i < 70; ++i) {
        turns.push_back(i % 20);
        runs.push_back(i * 20 / 70);
    }
    const std::vector<double> clips(70, 60);
    const core::PlanState many = DvdPlan({kDvd5Sectors, runs}, clips, core::KbUnit::Bytes1000);
    EXPECT_EQ(PredictDvdImage(many, {kDvd5Sectors, turns}).imageSectors -
                  PredictDvdImage(many, {kDvd5Sectors, runs}).imageSectors,
              10);
    EXPECT_LT(DvdRoomMB({kDvd5Sectors, turns}, clips, 1.0, kDvdMuxFactor),
              DvdRoomMB({kDvd5Sectors, runs}, clips, 1.0, kDvdMuxFactor));
    // A gap is no title, and a set left without titles no set.
    EXPECT_EQ(DvdRoomMB({kDvd5Sectors, {0, 1}}, {600, 0}, 1.024, kDvdMuxFactor),
              DvdRoomMB({kDvd5Sectors, {}}, {600}, 1.024, kDvdMuxFactor));
    // Whatever is asked, the VOBUs counted are never fewer than ffmpeg's GOPs start (1.67 a second).
    for (const double s : {0.5, 5.024, 900.005333, 2200.0}) {
        EXPECT_GE(static_cast<double>(DvdTitleVobus(s)), s * 25 / 15 + 1) << s;
    }
}

} // namespace
} // namespace corvane::disc
