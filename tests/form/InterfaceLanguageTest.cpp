// Every notice and question the window can show without the language file, walked in both interface
// languages: each comes in the language of the interface, the English ones without a Japanese character.
#include "JapaneseText.h"
#include "ScriptedPrompts.h"
#include "TemporaryFolder.h"
#include "core/FixedTexts.h"
#include "core/Keys.h"
#include "core/Languages.h"
#include "form/HeadlessForm.h"
#include "settings/Language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace corvane;
using core::FixedText;
using core::FixedTextIn;
using core::MessageAnswer;
using corvane::testing::FirstJapaneseCharacter;
using corvane::testing::ScriptedPrompts;
using corvane::testing::TemporaryFolder;

TEST(InterfaceLanguage, EveryFixedNoticeAndQuestionSpeaksTheInterfaceLanguage)
{
    for (const std::string_view language : {core::kJapanese, core::kEnglish}) {
        SCOPED_TRACE(std::string(language));
        TemporaryFolder folder;
        const std::filesystem::path resources = CORVANE_RESOURCES_DIR;
        std::filesystem::copy_file(resources / "language.ini", folder / "language.ini");
        std::filesystem::copy_file(resources / "worksample.dat", folder / "worksample.dat");
        // Slot 3's name is taken by a folder: a save there fails. The help document is missing.
        std::filesystem::create_directories(folder / "data" / "work3.dat");

        ScriptedPrompts prompts{[](const std::string& problem) { ADD_FAILURE() << problem; }};
        core::NoMediaProber prober; // every dropped file fails
        form::HeadlessForm h{prompts, prober};
        ASSERT_TRUE(h.StartUp({folder.Path(), std::string(language), nullptr}));
        const auto fileText = [&](const settings::LanguageKey& key) {
            return settings::ReadLanguageText(language, key, folder / "language.ini");
        };
        const std::string muxRatioPrompt = fileText(settings::LanguageKeyNamed("MuxRatioInput"));
        const auto fixed = [&](FixedText id, std::initializer_list<std::string_view> arguments = {}) {
            return FixedTextIn(id, language, arguments);
        };

        // The greetings of the first run; OK loads the sample, whose title shows in the language too.
        prompts.Answer(MessageAnswer::Ok);
        prompts.Answer(MessageAnswer::Ok);
        h.logic.FinishStartUp(true);
        EXPECT_EQ(h.view.Text("LblOpenedName"), fixed(FixedText::SampleTitle));
        // The menu: no last work yet, no help document.
        prompts.Answer(MessageAnswer::Ok);
        h.logic.RunMenuCommand(core::MenuCommand::LastWork);
        prompts.Answer(MessageAnswer::Ok);
        h.logic.RunMenuCommand(core::MenuCommand::Help);
        // The User mode's mux ratio: a ratio below 1, then Cancel.
        prompts.Input("0,True");
        prompts.Answer(MessageAnswer::Ok);
        prompts.Input(",False");
        h.view.MouseDown("OptMpeg(2)", core::mouse::kRight);
        // A save over the slot that cannot be written.
        prompts.Answer(MessageAnswer::Ok);
        prompts.Answer(MessageAnswer::Ok);
        h.view.Click("CmdSave(3)");
        // Adding a file that cannot be measured, then a drop that runs past the last track.
        prompts.Answer(MessageAnswer::No);
        prompts.Answer(MessageAnswer::Ok);
        h.view.Drop("InfoLabel(0)", {"/m/broken.mpg"}, core::modifiers::kShift);
        h.view.Click("ChangePage(6)");
        prompts.Answer(MessageAnswer::Ok);
        h.view.Drop("InfoLabel(7)", {"/m/a.mpg", "/m/b.mpg", "/m/c.mpg", "/m/d.mpg"});

        const std::vector<std::string> expected{
            fixed(FixedText::Welcome),
            fixed(FixedText::ReadTheTutorial),
            fixed(FixedText::NoSavedData),
            fixed(FixedText::NoHelpFile),
            muxRatioPrompt,
            fixed(FixedText::MuxRatioAtLeastOne),
            muxRatioPrompt,
            fileText(settings::LanguageKeyNamed("OverWrite")),
            fixed(FixedText::SavingFailed),
            fixed(FixedText::ContinueAfterFailure, {"/m/broken.mpg"}),
            "/m/broken.mpg  !!!!! Failed !!!!!\r",
            fixed(FixedText::DropPastLastTrack, {"68", "4"}),
        };
        EXPECT_EQ(prompts.Asked(), expected);
        EXPECT_TRUE(prompts.AllAnswered());
        if (language == core::kEnglish) {
            for (const std::string& asked : prompts.Asked()) {
                EXPECT_EQ(FirstJapaneseCharacter(asked), "") << asked;
            }
        }
    }
}

} // namespace
