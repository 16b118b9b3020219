// The main window's logic, driven through the headless view as a user would drive the window.
#include "core/Keys.h"
#include "core/NumericEditing.h"
#include "form/HeadlessForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace corvane::core {
namespace {

class Form1Test : public ::testing::Test
{
protected:
    void SetUp() override { h.StartUp(); }

    HeadlessView& view() { return h.view; }
    PlanState& plan() { return h.form.Plan(); }
    const Track& track(int index) { return plan().Tracks[static_cast<std::size_t>(index)]; }
    std::string text(const std::string& name) { return h.view.Text(name); }

    void Retype(const std::string& name, const std::string& newText) { h.view.Replace(name, newText); }

    std::vector<std::string> TrackNumbers()
    {
        std::vector<std::string> numbers;
        for (int k = 0; k < kRowCount; ++k) {
            numbers.push_back(text(RowName("TrackNoLabel", k)));
        }
        return numbers;
    }

    form::HeadlessForm h;
};

TEST_F(Form1Test, StartShowsAnEmptyPlanWithTheDefaults)
{
    EXPECT_EQ(TrackNumbers(), (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}));
    EXPECT_EQ(text("Form1"), "MPEG Corvane");
    EXPECT_EQ(text("MSize"), "702");
    EXPECT_EQ(text("LblAllABit"), "224");
    EXPECT_TRUE(view().Selected("OptFormat(0)"));
    EXPECT_TRUE(view().Selected("OptByte(0)"));
    EXPECT_TRUE(view().Selected("OptMpeg(0)")); // the default VCD, not the designed Mpeg1
    EXPECT_FALSE(view().Selected("OptMpeg(3)"));
    EXPECT_TRUE(view().Selected("ChangePage(0)"));
    EXPECT_EQ(text("LblTime"), "0:0:0");
    EXPECT_EQ(text("SumtimeLabel"), "0");
    EXPECT_EQ(text("UsedLabel"), "0");
    EXPECT_EQ(text("AudioVolLabel"), "0.0MB");
    EXPECT_EQ(text("InfoLabel(9)"), "0.0MB");
    EXPECT_EQ(text("AudioBit(3)"), "224");
    EXPECT_FALSE(view().Enabled("AudioBit(3)"));
    EXPECT_FALSE(view().Enabled("VideoBit(3)"));
    EXPECT_TRUE(plan().Ready);
    EXPECT_EQ(plan().LastTrackIndex, 69);
}

TEST_F(Form1Test, OneHourOnAVideoCdFillsItAsComputedByHand)
{
    view().Type("LengthS(0)", "3600");

    EXPECT_EQ(plan().AvailableKB, 810275.0399999999);
    EXPECT_EQ(track(0).VideoBitrate, 1593); // 1592.766 before rounding
    EXPECT_EQ(track(0).SizeMB, 791.3856811523438f);
    EXPECT_EQ(plan().AudioSizeMB, 96.13037109375f);
    EXPECT_EQ(plan().VideoSizeKB, 700048.8125f);
    EXPECT_EQ(plan().UsedTracks, 1);

    EXPECT_EQ(text("VideoBit(0)"), "1593");
    EXPECT_EQ(text("InfoLabel(0)"), "791.4MB");
    EXPECT_EQ(text("AudioVolLabel"), "96.1MB");
    EXPECT_EQ(text("VideoVolLabel"), "683.6MB");
    EXPECT_EQ(text("VideoAudioVolLabel"), "791.4MB");
    EXPECT_EQ(text("UsedLabel"), "1");
    EXPECT_EQ(text("SumtimeLabel"), "3600");
    EXPECT_EQ(text("LblTime"), "1:0:0");
}

// A plan typed into the window; expected figures worked out by hand from the formulas.
struct CalcCase
{
    const char* name;
    const char* mediaSize;
    const char* format; // option to click, or nullptr
    const char* unit;
    const char* mode;
    struct Row
    {
        const char* length;
        const char* ownAudio; // nullptr: the common 224
        const char* fixedVideo;
    };
    std::vector<Row> rows;
    double availableKB;
    std::int32_t commonBitrate;
    std::vector<float> sizes;
    int usedTracks;
};

// A failing case shows its name, not its bytes.
void PrintTo(const CalcCase& c, std::ostream* out)
{
    *out << c.name;
}

class CalcCases : public Form1Test, public ::testing::WithParamInterface<CalcCase>
{};

TEST_P(CalcCases, CommonBitrateFillsTheRoom)
{
    const CalcCase& c = GetParam();
    for (const char* option : {c.format, c.unit, c.mode}) {
        if (option != nullptr) {
            view().Click(option);
        }
    }
    Retype("MSize", c.mediaSize);
    for (int r = 0; r < static_cast<int>(c.rows.size()); ++r) {
        const auto& row = c.rows[static_cast<std::size_t>(r)];
        if (row.ownAudio != nullptr) {
            view().Click(RowName("AudioCHK", r));
            Retype(RowName("AudioBit", r), row.ownAudio);
        }
        Retype(RowName("LengthS", r), row.length);
        if (row.fixedVideo != nullptr) {
            view().Click(RowName("VideoCHK", r));
            Retype(RowName("VideoBit", r), row.fixedVideo);
        }
    }

    EXPECT_EQ(plan().AvailableKB, c.availableKB);
    EXPECT_EQ(plan().UsedTracks, c.usedTracks);
    for (int i = 0; i < static_cast<int>(c.rows.size()); ++i) {
        const auto& row = c.rows[static_cast<std::size_t>(i)];
        const std::int32_t expected = row.fixedVideo != nullptr ? std::stoi(row.fixedVideo) : c.commonBitrate;
        EXPECT_EQ(track(i).VideoBitrate, i < c.usedTracks ? expected : 0) << "track " << i;
        if (i < static_cast<int>(c.sizes.size())) {
            EXPECT_EQ(track(i).SizeMB, c.sizes[static_cast<std::size_t>(i)]) << "track " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, CalcCases,
    ::testing::Values(CalcCase{"HddSvcd1024",
                               "702",
                               "OptFormat(1)",
                               "OptByte(1)",
                               "OptMpeg(1)",
                               {{"3600", nullptr, nullptr}},
                               718848,
                               1351,
                               {702.1746826171875f},
                               1},
                      // 1000-byte kilos to 1024: the common rate is divided by 1.024 before rounding; the size
                      // changes only by that rounding.
                      CalcCase{"VcdWith1024ByteKilos",
                               "702",
                               nullptr,
                               "OptByte(1)",
                               nullptr,
                               {{"3600", nullptr, nullptr}},
                               810275.0399999999,
                               1555,
                               {791.0903930664062f},
                               1},
                      CalcCase{"FixedMiddleTrack",
                               "702",
                               nullptr,
                               nullptr,
                               nullptr,
                               {{"600", nullptr, nullptr}, {"1200", nullptr, "2000"}, {"900", nullptr, nullptr}},
                               809915.0399999999,
                               2358,
                               {187.26580810546875f, 322.7098693847656f, 280.8987121582031f},
                               3},
                      // A gap counts as a used track (180 KB on a VideoCD) but adds nothing to the audio
                      // term, which weighs each automatic track's audio by its length.
                      CalcCase{"GapBetweenTracks",
                               "702",
                               nullptr,
                               nullptr,
                               nullptr,
                               {{"1800", nullptr, nullptr}, {"0", nullptr, nullptr}, {"1200", "128", nullptr}},
                               809915.0399999999,
                               1996,
                               {483.1962890625f, 0.0f, 307.9010314941406f},
                               3},
                      // Exact halves before rounding go to the even neighbour.
                      CalcCase{"HalfToEvenDown",
                               "1350.5",
                               "OptFormat(1)",
                               "OptByte(1)",
                               "OptMpeg(2)",
                               {{"8192", "0", nullptr}},
                               1382912,
                               1350,
                               {1350.0f},
                               1},
                      CalcCase{"HalfToEvenUp",
                               "1351.5",
                               "OptFormat(1)",
                               "OptByte(1)",
                               "OptMpeg(2)",
                               {{"8192", "0", nullptr}},
                               1383936,
                               1352,
                               {1352.0f},
                               1},
                      // Below zero too: a fixed track over the room leaves -1350.5 for the other,
                      // which goes to -1350, not away from zero to -1351.
                      CalcCase{"HalfToEvenBelowZero",
                               "0.5",
                               "OptFormat(1)",
                               "OptByte(1)",
                               "OptMpeg(2)",
                               {{"8192", "0", "1351"}, {"8192", "0", nullptr}},
                               512,
                               -1350,
                               {1351.0f, -1350.0f},
                               2},
                      // Far beyond the 32-bit range: the common rate stops at its end.
                      CalcCase{"CommonRateClamped",
                               "9999999.99",
                               "OptFormat(1)",
                               "OptByte(1)",
                               "OptMpeg(2)",
                               {{"0.01", "0", nullptr}},
                               10239999989.76,
                               std::numeric_limits<std::int32_t>::max(),
                               {},
                               1},
                      // A fixed track past the last track with a length is not used: its rate becomes 0.
                      CalcCase{"FixedTrackPastTheLast",
                               "702",
                               nullptr,
                               nullptr,
                               nullptr,
                               {{"3600", nullptr, nullptr}, {"0", nullptr, "2000"}},
                               810275.0399999999,
                               1593,
                               {791.3856811523438f, 0.0f},
                               1}),
    [](const auto& param) { return std::string(param.param.name); });

// Tracks with audio of their own and different lengths: the plan fills the room up to what the
// rounding of the common rate can move, 0.5 / a x L x m / 8 KB, whichever track carries which audio.
TEST_F(Form1Test, MixedAudioFillsTheRoomUpToTheRounding)
{
    struct Mixed
    {
        const char* format;
        const char* unit;
        const char* mode;
        const char* mediaSize;
        std::vector<std::pair<const char*, const char*>> rows; // length, own audio (nullptr: common)
    };
    const std::vector<Mixed> plans = {
        {"OptFormat(0)", "OptByte(0)", "OptMpeg(0)", "702", {{"3600", nullptr}, {"1800", "128"}}},
        {"OptFormat(0)", "OptByte(0)", "OptMpeg(0)", "702", {{"3600", "128"}, {"1800", nullptr}}},
        {"OptFormat(1)", "OptByte(1)", "OptMpeg(4)", "4482", {{"7200", "384"}, {"1500.5", "64"}, {"1230", nullptr}}},
        {"OptFormat(1)", "OptByte(0)", "OptMpeg(1)", "4482", {{"60", "32"}, {"0", nullptr}, {"5400", "448"}}},
    };
    for (const auto& p : plans) {
        h.form.Clear();
        for (const char* option : {p.format, p.unit, p.mode}) {
            view().Click(option);
        }
        Retype("MSize", p.mediaSize);
        double lengthSum = 0;
        for (int r = 0; r < static_cast<int>(p.rows.size()); ++r) {
            const auto& [length, audio] = p.rows[static_cast<std::size_t>(r)];
            if (audio != nullptr) {
                view().Click(RowName("AudioCHK", r));
                Retype(RowName("AudioBit", r), audio);
            }
            Retype(RowName("LengthS", r), length);
            lengthSum += std::stod(length);
        }
        const double a = plan().Unit == KbUnit::Bytes1000 ? 1.024 : 1.0;
        const double roundingMB = 0.5 / a * lengthSum * MuxFactor(plan()) / 8 / 1024;
        const double roomMB = plan().AvailableKB / 1024;
        // The sizes are 32-bit floats: allow their last bits on top of the rounding.
        EXPECT_NEAR(StreamSizeMB(plan()), roomMB, roundingMB + 0.001)
            << p.mediaSize << " MB, first track " << p.rows[0].first;
    }
}

TEST_F(Form1Test, WithoutLengthsEverythingIsZeroButTheRoom)
{
    Retype("MSize", "702"); // any edit calculates
    EXPECT_EQ(plan().UsedTracks, 0);
    EXPECT_EQ(plan().AvailableKB, 810455.0399999999); // 702 x 1024 x 1.13 - 1843.2
    EXPECT_EQ(track(0).VideoBitrate, 0);
    EXPECT_EQ(text("VideoAudioVolLabel"), "0.0MB");
    EXPECT_EQ(text("LblTime"), "0:0:0");
}

TEST_F(Form1Test, AFixedRowWithoutLengthShowsZeroAfterEveryKeystroke)
{
    view().Click("VideoCHK(2)");
    ASSERT_TRUE(view().Enabled("VideoBit(2)"));
    Retype("VideoBit(2)", "1500");
    EXPECT_EQ(text("VideoBit(2)"), "0");
    EXPECT_EQ(track(2).VideoBitrate, 0);
}

TEST_F(Form1Test, AnEmptiedVideoBoxMarksTheRowNotTheTrack)
{
    view().Click("ChangePage(3)");
    view().Type("LengthS(4)", "100");
    view().Type("LengthS(5)", "100");
    view().Click("VideoCHK(4)");
    Retype("VideoBit(4)", "1500");
    ASSERT_EQ(track(34).VideoBitrate, 1500);
    const std::int32_t neighbour = track(35).VideoBitrate;

    Retype("VideoBit(4)", ""); // delete every digit
    EXPECT_EQ(text("VideoBit(4)"), "");
    EXPECT_EQ(track(34).VideoBitrate, 0);
    EXPECT_TRUE(plan().VideoBoxEmpty[4]);
    EXPECT_NE(track(35).VideoBitrate, neighbour); // the room of track 34 went to the others
    EXPECT_EQ(track(33).VideoBitrate, track(35).VideoBitrate);

    // The mark stays with row 4 on another page, and across Clear.
    view().Click("ChangePage(0)");
    EXPECT_EQ(text("VideoBit(4)"), "");
    view().Click("mnuMenu(0)");
    EXPECT_EQ(text("VideoBit(4)"), "");
    EXPECT_TRUE(plan().VideoBoxEmpty[4]);

    // Typing a number into the row's video box of a fixed track removes it.
    view().Click("VideoCHK(4)");
    view().Type("LengthS(4)", "60");
    view().Type("VideoBit(4)", "900");
    EXPECT_FALSE(plan().VideoBoxEmpty[4]);
    EXPECT_EQ(text("VideoBit(4)"), "900");
}

TEST(ShortOfRoom, ATrackThatDoesNotFitIsMarkedWithItsRate)
{
    for (const std::string_view language : {kJapanese, kEnglish}) {
        SCOPED_TRACE(std::string(language));
        form::HeadlessForm h;
        h.form.SetLanguage(std::string(language));
        h.StartUp();
        HeadlessView& view = h.view;
        // A 23866.25 MB disk, two automatic tracks and a fixed one at 999999 kbps that takes all the room.
        view.Click("OptFormat(1)");
        view.Replace("MSize", "23866.25");
        view.Replace("LengthS(0)", "10825.48");
        view.Replace("LengthS(1)", "1418.25");
        view.Click("VideoCHK(2)");
        view.Replace("LengthS(2)", "11681.4");
        view.Replace("VideoBit(2)", "999999");

        for (const char* row : {"0", "1"}) {
            const std::string video = std::string("VideoBit(") + row + ")";
            const std::string size = std::string("InfoLabel(") + row + ")";
            EXPECT_EQ(view.Text(video), "-938360");
            EXPECT_TRUE(view.Warned(video));
            // The size stays the plan's figure; the mark tells it apart.
            EXPECT_EQ(view.Text(size),
                      SizeLabelText(h.form.Plan().Tracks[static_cast<std::size_t>(row[0] - '0')].SizeMB));
            EXPECT_TRUE(view.Warned(size));
        }
        // The fixed track and a row without length show as always.
        EXPECT_EQ(view.Text("VideoBit(2)"), "999999");
        EXPECT_EQ(view.Text("InfoLabel(2)"), "1409424.4MB");
        for (const char* name : {"VideoBit(2)", "InfoLabel(2)", "VideoBit(3)", "InfoLabel(3)"}) {
            EXPECT_FALSE(view.Warned(name)) << name;
        }
        // Another page has no such tracks; back on the first, the marks are there again.
        view.Click("ChangePage(1)");
        EXPECT_FALSE(view.Warned("VideoBit(0)"));
        EXPECT_EQ(view.Text("InfoLabel(0)"), "0.0MB");
        view.Click("ChangePage(0)");
        EXPECT_TRUE(view.Warned("VideoBit(0)"));

        // Once the tracks fit, the rate and the size read as figures again.
        view.Replace("VideoBit(2)", "2000");
        EXPECT_GT(h.form.Plan().Tracks[0].VideoBitrate, 0);
        EXPECT_FALSE(view.Warned("VideoBit(0)"));
        EXPECT_EQ(view.Text("InfoLabel(0)"), SizeLabelText(h.form.Plan().Tracks[0].SizeMB));
        EXPECT_FALSE(view.Warned("InfoLabel(0)"));
    }
}

TEST_F(Form1Test, PagesShowTheirTracks)
{
    view().Click("ChangePage(6)");
    EXPECT_EQ(TrackNumbers(), (std::vector<std::string>{"61", "62", "63", "64", "65", "66", "67", "68", "69", "70"}));
    view().Type("LengthS(5)", "83.48");
    EXPECT_EQ(track(65).Length, 83.48f);
    EXPECT_EQ(plan().UsedTracks, 66);

    view().Click("ChangePage(0)");
    EXPECT_EQ(text("LengthS(5)"), "0");
    view().Click("ChangePage(6)");
    EXPECT_EQ(text("LengthS(5)"), "83.48");
    EXPECT_EQ(view().Focus(), "Command1");
}

TEST_F(Form1Test, AFullRefreshOfAnotherPageRunsThePageSwitch)
{
    // A loaded work brings its page: the refresh selects its option, whose click shows the page.
    plan().Page = 3;
    h.form.RefreshDisplay(true);
    EXPECT_TRUE(view().Selected("ChangePage(3)"));
    EXPECT_EQ(TrackNumbers(), (std::vector<std::string>{"31", "32", "33", "34", "35", "36", "37", "38", "39", "40"}));
    EXPECT_TRUE(plan().Ready);
}

TEST_F(Form1Test, CommonAudioBitrateReachesEveryTrackWithoutItsOwn)
{
    view().Click("AudioCHK(1)");
    Retype("AudioBit(1)", "128");
    view().Type("LengthS(0)", "600");

    view().PressSpin("UDAllAudioBit", true);
    EXPECT_EQ(text("LblAllABit"), "240");
    EXPECT_EQ(plan().AllAudioBitrate, 240);
    EXPECT_EQ(track(0).AudioBitrate, 240);
    EXPECT_EQ(track(69).AudioBitrate, 240); // a hidden page
    EXPECT_EQ(track(1).AudioBitrate, 128);
    EXPECT_EQ(text("AudioBit(0)"), "240");
    EXPECT_EQ(track(0).VideoBitrate, 10687) << "it recalculated"; // 600 s with audio 240

    // Unchecking a row's own audio brings back the common rate at once.
    view().Click("AudioCHK(1)");
    EXPECT_EQ(text("AudioBit(1)"), "240");
    EXPECT_FALSE(view().Enabled("AudioBit(1)"));
    EXPECT_EQ(track(1).AudioBitrate, 240);
}

TEST_F(Form1Test, KeysGoThroughTheFieldRules)
{
    Retype("MSize", "1234567.555");
    EXPECT_EQ(text("MSize"), "1234567.55");
    EXPECT_EQ(view().BeepCount(), 1);

    view().Type("LblAllABit", "9");
    view().Type("InfoLabel(0)", "9");
    EXPECT_EQ(text("LblAllABit"), "224");
    EXPECT_EQ(view().BeepCount(), 1) << "boxes that take no keys swallow them silently";

    view().Type("VideoBit(0)", "5"); // disabled while the row's rate is computed
    EXPECT_EQ(text("VideoBit(0)"), "0");

    view().SetClipboardText("42");
    Retype("LengthS(0)", "");
    view().PressKey("LengthS(0)", keys::kPaste);
    EXPECT_EQ(text("LengthS(0)"), "42");
    EXPECT_EQ(track(0).Length, 42.0f);

    view().KeyDown("LengthS(0)", keys::kUp, modifiers::kShift);
    EXPECT_EQ(text("LengthS(0)"), "92");
    EXPECT_EQ(track(0).Length, 92.0f) << "a step recalculates like typing";
}

TEST_F(Form1Test, RetypingAValueThatStartsWithTheTextShownKeepsEveryKey)
{
    // A key typed over the selection leaves the caret after it, even where the text stays the same.
    Retype("LengthS(0)", "0.5");
    EXPECT_EQ(track(0).Length, 0.5f);
    EXPECT_EQ(view().CaretPosition("LengthS(0)"), 3);
    EXPECT_EQ(view().SelectionLength("LengthS(0)"), 0);
    Retype("LengthS(1)", "05");
    EXPECT_EQ(track(1).Length, 5.0f);

    view().Click("AudioCHK(2)");
    Retype("AudioBit(2)", "2");
    Retype("AudioBit(2)", "24");
    EXPECT_EQ(track(2).AudioBitrate, 24.0f);
    EXPECT_EQ(text("AudioBit(2)"), "24");
}

TEST_F(Form1Test, AClickOnABoxWithoutKeysTakesTheFocusFromTheBoxLeft)
{
    // The next digit must not land in the length typed before the click.
    for (const char* box : {"LblAllABit", "InfoLabel(0)", "InfoLabel(9)"}) {
        Retype("LengthS(0)", "100");
        ASSERT_EQ(view().Focus(), "LengthS(0)");
        view().Click(box);
        EXPECT_EQ(view().Focus(), "Command1") << box;
    }
    view().DoubleClick("InfoLabel(2)");
    EXPECT_EQ(view().Focus(), "LengthS(2)") << "a double-click still clears the row and goes to its length";
}

// Without a mouse: Space on the control with the focus does what a click does, and Enter does it on an
// option or a button.
TEST_F(Form1Test, SpaceAndEnterActivateTheFocusedControl)
{
    struct Case
    {
        const char* control;
        int key;
        const char* shown; ///< the control whose state tells
        int expected;      ///< its value or selection afterwards
    };
    const Case cases[] = {
        {"VideoCHK(3)", keys::kSpace, "VideoCHK(3)", 1},      {"VideoCHK(4)", keys::kReturn, "VideoCHK(4)", 0},
        {"OptMpeg(4)", keys::kSpace, "OptMpeg(4)", 1},        {"OptFormat(1)", keys::kReturn, "OptFormat(1)", 1},
        {"ChangePage(2)", keys::kReturn, "ChangePage(2)", 1},
    };
    for (const Case& c : cases) {
        view().Keystroke(c.control, c.key, 0, static_cast<char32_t>(c.key));
        const int state = MainWindowControl(c.shown).kind == ControlKind::CheckBox
                              ? view().Value(c.shown)
                              : static_cast<int>(view().Selected(c.shown));
        EXPECT_EQ(state, c.expected) << c.control << " key " << c.key;
    }
    EXPECT_EQ(plan().Mode, MpegMode::Mpeg2);
    EXPECT_EQ(plan().Format, MediaFormat::HDD);
    EXPECT_EQ(TrackNumbers().front(), "21");
    EXPECT_EQ(view().Focus(), "Command1") << "a page shown moves the focus away, as by a click";
    EXPECT_EQ(view().BeepCount(), 0);
}

// The common audio box takes no typed key, but Up and Down step it as its spin does.
TEST_F(Form1Test, UpAndDownStepTheCommonAudioRate)
{
    view().Type("LengthS(0)", "600");
    view().Keystroke("LblAllABit", keys::kUp);
    EXPECT_EQ(text("LblAllABit"), "240");
    EXPECT_EQ(track(69).AudioBitrate, 240);
    EXPECT_EQ(track(0).VideoBitrate, 10687) << "it recalculated";
    view().Keystroke("LblAllABit", keys::kDown);
    view().Keystroke("LblAllABit", keys::kDown);
    EXPECT_EQ(text("LblAllABit"), "208");
    view().Type("LblAllABit", "5");
    EXPECT_EQ(text("LblAllABit"), "208");
    EXPECT_EQ(view().BeepCount(), 0);
}

TEST_F(Form1Test, SpinsStepTheirPartnersWithinTheirRanges)
{
    view().PressSpin("UDLength(3)", true);
    EXPECT_EQ(text("LengthS(3)"), "1");
    EXPECT_EQ(plan().UsedTracks, 4);
    const std::string computed = text("VideoBit(3)");
    view().PressSpin("UDVideoBit(3)", true); // disabled with its box
    EXPECT_EQ(text("VideoBit(3)"), computed);
    view().PressSpin("UpDown1", true);
    EXPECT_EQ(text("MSize"), "703");
    Retype("MSize", "999999");
    view().PressSpin("UpDown1", true);
    EXPECT_EQ(text("MSize"), "999999");
}

TEST_F(Form1Test, OptionsAndCheckBoxesReachThePlan)
{
    view().Click("OptMpeg(4)");
    EXPECT_EQ(plan().Mode, MpegMode::Mpeg2);
    EXPECT_FALSE(view().Selected("OptMpeg(0)"));
    EXPECT_EQ(view().Focus(), "Command1");
    view().Click("OptFormat(1)");
    EXPECT_EQ(plan().Format, MediaFormat::HDD);
    view().Click("OptByte(1)");
    EXPECT_EQ(plan().Unit, KbUnit::Bytes1024);

    view().Click("ChkOnTop");
    EXPECT_EQ(view().TopMost(), 1);
    view().Click("ChkOnTop");
    EXPECT_EQ(view().TopMost(), 0);
}

TEST_F(Form1Test, ClearResetsThePlanFromTheDefaults)
{
    view().Click("OptFormat(1)");
    view().Click("AudioCHK(0)");
    Retype("AudioBit(0)", "96");
    view().Type("LengthS(0)", "1200");
    view().Click("ChangePage(2)");
    view().Type("LengthS(2)", "300");
    view().SetText("LblOpenedName", "Series");
    view().SetText("Form1", "MPEG Corvane  Series");

    h.form.Defaults().DefaultMediaSize = 650;
    h.form.Defaults().DefaultAudioBitrate = 192;
    h.form.Defaults().DefaultMode = 4;
    view().Click("mnuMenu(0)");

    for (int i = 0; i < kTrackCount; ++i) {
        ASSERT_EQ(track(i).Length, 0) << i;
        ASSERT_EQ(track(i).AudioBitrate, 192) << i;
        ASSERT_EQ(track(i).AudioOwn, 0) << i;
    }
    EXPECT_EQ(TrackNumbers()[0], "01");
    EXPECT_TRUE(view().Selected("ChangePage(0)"));
    EXPECT_TRUE(view().Selected("OptFormat(0)"));
    EXPECT_TRUE(view().Selected("OptMpeg(4)"));
    EXPECT_EQ(text("MSize"), "650");
    EXPECT_EQ(text("LblAllABit"), "192");
    EXPECT_EQ(text("AudioBit(0)"), "192");
    EXPECT_EQ(text("LblOpenedName"), "");
    EXPECT_EQ(text("Form1"), "MPEG Corvane");
    // No calculation: the figures stay at zero until the next edit although the medium is not 0.
    EXPECT_EQ(text("UsedLabel"), "0");
    EXPECT_EQ(text("AudioVolLabel"), "0.0MB");
    EXPECT_TRUE(plan().Ready);
}

} // namespace
} // namespace corvane::core
