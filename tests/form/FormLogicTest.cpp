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
