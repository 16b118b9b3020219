// The window's behaviour without a window: the menu reaches its dialogs through the form's
// collaborator, and a drop's files go to the prober as one run.
#include "ScriptedPrompts.h"
#include "TemporaryFolder.h"
#include "core/Keys.h"
#include "form/HeadlessForm.h"
#include "settings/CustomSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::form {
namespace {

using corvane::testing::ScriptedPrompts;
using corvane::testing::TemporaryFolder;

// Records what the menu asked of it; Custom Settings closes with OK on English.
class RecordingDialogs final : public Dialogs
{
public:
    CustomSettingsOutcome ShowCustomSettings(const core::ProgramPaths&, const std::string& language) override
    {
        shown.push_back("custom " + language);
        return {true, std::string("English")};
    }
    void ShowAbout(const core::ProgramPaths& paths, const std::string& language) override
    {
        shown.push_back("about " + language + " " + paths.AppPath.filename().string());
    }

    std::vector<std::string> shown;
};

TEST(FormLogic, TheMenuOpensTheDialogsOfTheFormAndReadsTheDefaultsAgain)
{
    TemporaryFolder folder;
    ScriptedPrompts prompts{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    core::EventRouter events;
    core::HeadlessView view{events};
    RecordingDialogs dialogs;
    core::NoMediaProber prober;
    FormLogic logic(view, events, prompts, dialogs, prober);
    logic.StartUp({folder.Path(), std::nullopt, nullptr});
    EXPECT_EQ(logic.Core().Defaults().DefaultMediaSize, 702) << "the created defaults file";

    settings::CustomSettings custom;
    custom.MediaSize = "4482";
    custom.English = true; // what OK in the dialog stores
    ASSERT_EQ(settings::SaveCustomSettings(custom, logic.Core().Paths().DefaultIniPath), std::error_code());
    view.Click("mnuMenu(6)");
    EXPECT_EQ(logic.Core().Defaults().DefaultMediaSize, 4482) << "read again after the dialog closed";
    EXPECT_EQ(logic.Core().CurrentLanguage(), "English") << "the file's language wins, as the dialog stored it";
    EXPECT_EQ(view.Text("MSize"), "702") << "the plan on screen stays";

    view.Click("mnuMenu(12)");
    EXPECT_EQ(dialogs.shown,
              (std::vector<std::string>{"custom Japanese", "about English " + folder.Path().filename().string()}));

    // Without a window there is no dialog: nothing is read again.
    HeadlessForm h;
    h.StartUp();
    h.form.Defaults().DefaultMediaSize = 1;
    h.view.Click("mnuMenu(6)");
    h.view.Click("mnuMenu(12)");
    EXPECT_EQ(h.form.Defaults().DefaultMediaSize, 1);
}

// Answers a whole drop as one run, in the order of the files.
class StreamingProber final : public core::MediaProber
{
public:
    std::string ProbeMediaLength(const std::string& path) override
    {
        ADD_FAILURE() << "probed alone: " << path;
        return core::kProbeFailed;
    }
    std::unique_ptr<core::MediaProbeRun> StartDrop(std::vector<std::string> files) override
    {
        drops.push_back(files);
        return std::make_unique<Run>(answers);
    }

    std::vector<std::vector<std::string>> drops;
    std::vector<std::string> answers{"60,done...", "30.5,done..."};

private:
    class Run final : public core::MediaProbeRun
    {
    public:
        explicit Run(std::vector<std::string> answers)
            : m_answers(std::move(answers))
        {}
        std::string Next() override { return m_answers.at(m_next++); }

    private:
        std::vector<std::string> m_answers;
        std::size_t m_next = 0;
    };
};

// The window's numeric boxes take their key handlers from the field rules: each refuses a letter, and
// Up steps exactly the boxes whose rule steps.
TEST(FormLogic, NumericBoxesTakeTheirKeysAsTheirRulesSay)
{
    HeadlessForm h;
    h.StartUp();
    h.view.Click("VideoCHK(0)"); // the row's own rates take keys
    h.view.Click("AudioCHK(0)");
    struct Case
    {
        const char* box;
        bool steps;
    };
    for (const Case& c :
         {Case{"MSize", true}, Case{"LengthS(0)", true}, Case{"VideoBit(0)", true}, Case{"AudioBit(0)", false}}) {
        const std::string before = h.view.Text(c.box);
        h.view.Keystroke(c.box, core::keys::kUp);
        EXPECT_EQ(h.view.Text(c.box) != before, c.steps) << c.box << " after Up: " << h.view.Text(c.box);
        const int beeps = h.view.BeepCount();
        h.view.Type(c.box, "x");
        EXPECT_EQ(h.view.BeepCount(), beeps + 1) << c.box << " took a letter: " << h.view.Text(c.box);
    }
}

// The window's place at start, in twips. A place saved at scale 1 and read at scale 2 (or on a smaller
// screen) is moved as little as it takes to lie wholly on the part of the screen that windows may take.
TEST(FormLogic, TheRestoredWindowLiesWhollyOnTheAvailableArea)
{
    // A 491 x 436 pixel window; the screen of 1280 x 1024 pixels at scale 2 is 640 x 512.
    constexpr double kWidth = 491 * 15;
    constexpr double kHeight = 436 * 15;
    constexpr double kScreenWidth = 640 * 15;
    constexpr double kScreenHeight = 512 * 15;
    const ScreenArea whole{0, 0, kScreenWidth, kScreenHeight};
    struct Case
    {
        const char* what;
        const char* top;
        const char* left;
        ScreenArea available;
        double expectedTop;
        double expectedLeft;
    };
    const Case cases[] = {
        {"saved at scale 1, read at scale 2", "4260", "5895", whole, kScreenHeight - kHeight, kScreenWidth - kWidth},
        {"wholly on the screen: as saved", "300", "450", whole, 300, 450},
        {"not saved: centred", "", "", whole, (kScreenHeight - kHeight) / 2, (kScreenWidth - kWidth) / 2},
        {"past the bottom: centred again", "20000", "300", whole, (kScreenHeight - kHeight) / 2, 300},
        {"above and left of the screen", "-3000", "-45", whole, 0, 0},
        {"under a panel at the top", "0", "300", {0, 450, kScreenWidth, kScreenHeight - 450}, 450, 300},
        {"larger than the area: its top left corner", "600", "600", {15, 30, 6000, 6000}, 30, 15},
    };
    for (const Case& c : cases) {
        HeadlessForm h;
        h.form.SetSavedPlace({c.top, c.left});
        const WindowPosition place =
            h.logic.RestoredWindowPosition(kScreenWidth, kScreenHeight, kWidth, kHeight, c.available);
        EXPECT_EQ(place.top, c.expectedTop) << c.what;
        EXPECT_EQ(place.left, c.expectedLeft) << c.what;
    }
}

// F1 and Ctrl+Q are the window's own keys: it takes them before the control with the focus, which never
// sees them.
TEST(FormLogic, F1OpensTheHelpAndCtrlQClosesFromAnyControl)
{
    ScriptedPrompts prompts{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    HeadlessForm h(prompts);
    h.StartUp();
    // Without a help document the menu's Help says so; F1 takes the same way.
    prompts.Answer(core::MessageAnswer::Ok);
    h.view.Click("mnuMenu(10)");
    prompts.Answer(core::MessageAnswer::Ok);
    h.view.Keystroke("LengthS(0)", core::keys::kF1);
    ASSERT_EQ(prompts.Asked().size(), 2u);
    EXPECT_EQ(prompts.Asked()[1], prompts.Asked()[0]);

    h.view.Replace("LengthS(0)", "60");
    EXPECT_FALSE(h.view.Closed());
    // Ctrl comes down first and shows bank 1; the window closes with bank 0 shown.
    h.view.Keystroke("LengthS(0)", 'Q', core::modifiers::kCtrl);
    EXPECT_TRUE(h.view.Closed());
    EXPECT_FALSE(h.form.BankSwitched());
    EXPECT_EQ(h.view.Text("CmdLoad(3)"), "3");
    EXPECT_EQ(h.view.Text("LengthS(0)"), "60");
    EXPECT_EQ(h.view.BeepCount(), 0) << "the box saw neither key";
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST(FormLogic, ADropIsOneRunOfTheProberWhenItFits)
{
    ScriptedPrompts prompts{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    StreamingProber prober;
    HeadlessForm h(prompts, prober);
    h.StartUp();

    prompts.Answer(core::MessageAnswer::Ok); // the report
    h.view.Drop("InfoLabel(2)", {"/m/a.mpg", "/m/b.mpg"});
    EXPECT_EQ(prober.drops, (std::vector<std::vector<std::string>>{{"/m/a.mpg", "/m/b.mpg"}}));
    EXPECT_EQ(h.form.Plan().Tracks[2].Length, 60.0f);
    EXPECT_EQ(h.form.Plan().Tracks[3].Length, 30.5f);
    EXPECT_FALSE(h.form.DropRunning());

    // A drop past the last track starts no run at all.
    h.view.Click("ChangePage(6)");
    prompts.Answer(core::MessageAnswer::Ok);
    h.view.Drop("InfoLabel(9)", {"/m/a.mpg", "/m/b.mpg"});
    EXPECT_EQ(prober.drops.size(), 1U);
    EXPECT_TRUE(prompts.AllAnswered());
}

} // namespace
} // namespace corvane::form
