// Dropping media files on a row's size box, with a probe that answers from a table.
#include "work/MediaDrop.h"

#include "ScriptedPrompts.h"
#include "TemporaryFolder.h"
#include "core/Keys.h"
#include "core/ProbeAnswer.h"
#include "form/HeadlessForm.h"
#include "platform/ProcessMediaProber.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvane::work {
namespace {

using core::MessageAnswer;
using core::RowName;
using core::modifiers::kCtrl;
using core::modifiers::kShift;
using namespace corvane::testing;

// Each test gets a fresh headless window. The window asks the scripted prompts its questions and
// asks the table-driven prober for media lengths.
class MediaDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures the fixture, so each file the window measures goes through Probe
        // below. The lambda is installed before StartUp.
        prober.probe = [this](const std::string& path) { return Probe(path); };
        h.StartUp();
    }
    // Every answer a test queued must have been used up. An answer scripted for a question that
    // never came fails the test here.
    void TearDown() override { EXPECT_TRUE(prompts.AllAnswered()); }

    // Answers by the file's name; records what the window showed while it measured.
    std::string Probe(const std::string& path)
    {
        // The file order, the caption and the waiting row are recorded at the moment each file is
        // measured, so the tests can check progress as well as results.
        probed.push_back(path);
        captions.push_back(h.view.Text("Form1"));
        std::vector<std::string> waiting;
        for (int r = 0; r < core::kRowCount; ++r) {
            // Only the first row showing "wait..." is kept, and "-" means no row showed it. The
            // report-only mode relies on this to prove that it marks no row.
            if (h.view.Text(RowName("InfoLabel", r)) == "wait...") {
                waiting.push_back(std::to_string(r));
            }
        }
        waitRows.push_back(waiting.empty() ? "-" : waiting.front());
        // The action is moved out before it is called, so it can install a new action for the next
        // file; the close test uses this.
        if (duringProbe) {
            auto action = std::move(duringProbe);
            action();
        }
        const auto it = answers.find(path);
        // A path missing from the table answers kProbeFailed. "/m/nothing.mpg" and "/m/broken.mpg"
        // take this branch.
        return it == answers.end() ? core::kProbeFailed : it->second;
    }

    // The index counts tracks across pages, ten rows to a page, so row 7 of page 6 is track 67.
    float Length(int track) { return h.form.Plan().Tracks[static_cast<std::size_t>(track)].Length; }
    // This is the last text shown, which for a finished drop is the summary of every file.
    const std::string& Report() { return prompts.Asked().back(); }

    // Hands each file of a drop to `probe`, one call per file.
    struct FunctionProber final : core::MediaProber
    {
        std::function<std::string(const std::string&)> probe;
        // The prober is called once per file, with that file's path.
        std::string ProbeMediaLength(const std::string& path) override { return probe(path); }
    };

    // Any question that has no scripted answer becomes a test failure instead of blocking.
    ScriptedPrompts prompts{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    FunctionProber prober;
    // The window is built from the two members above, so they are declared before it and are
    // therefore constructed first.
    form::HeadlessForm h{prompts, prober};
    // Each answer is a length in seconds followed by ",done...". An answer of 0 counts as a failed
    // file.
    std::map<std::string, std::string> answers{{"/m/a.mpg", "60,done..."},
                                               {"/m/b.mpg", "30.5,done..."},
                                               {"/m/c.mpg", "83.48,done..."},
                                               {"/m/zero.mpg", "0,done..."}};
    std::vector<std::string> probed;
    std::vector<std::string> captions;
    std::vector<std::string> waitRows;
    // This action runs while a file is being measured, which is how a test can drop again or ask
    // to close mid-run.
    std::function<void()> duringProbe;
};

// Three files dropped on row 8 fill tracks 8, 9 and 10. Track 10 is row 0 of the next page.
TEST_F(MediaDropTest, OneTrackPerFileSpillsOntoTheNextPage)
{
    prompts.Answer(MessageAnswer::Ok);
    h.view.Drop("InfoLabel(8)", {"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"});
    EXPECT_EQ(Length(8), 60.0f);
    EXPECT_EQ(Length(9), 30.5f);
    EXPECT_EQ(Length(10), 83.48f);
    // Track 10 shows its wait on row 0 of the page on screen, not on a row of page 1.
    EXPECT_EQ(waitRows, (std::vector<std::string>{"8", "9", "0"})); // progress wraps within the page
    EXPECT_EQ(captions[1], "MPEG Corvane [2/3] /m/b.mpg");
    // Each report line is the path, two spaces, then the length, and ends in "\r".
    EXPECT_EQ(Report(), "/m/a.mpg  60\r/m/b.mpg  30.5\r/m/c.mpg  83.48\r");
    EXPECT_EQ(h.view.Text("Form1"), "MPEG Corvane");
    // The plan is recalculated with the new lengths: tracks 0 to 10 count as used, giving 11.
    EXPECT_EQ(h.form.Plan().UsedTracks, 11) << "recalculated with the new lengths";
    EXPECT_EQ(h.view.Text("LengthS(9)"), "30.5");
    h.view.Click("ChangePage(1)");
    EXPECT_EQ(h.view.Text("LengthS(0)"), "83.48");
}

// Page 6 row 7 is track 67. Four files would need tracks 67 to 70, and the last track index is 69.
TEST_F(MediaDropTest, ADropPastTrackSeventyIsRefusedWholeInEveryMode)
{
    h.view.Click("ChangePage(6)");
    // Every modifier combination checks the fit before any file is measured, so nothing is probed
    // and track 67 stays 0.
    for (int shift : {0, kShift, kCtrl, kShift | kCtrl}) {
        prompts.Answer(MessageAnswer::Ok);
        h.view.Drop("InfoLabel(7)", {"/m/a.mpg", "/m/b.mpg", "/m/c.mpg", "/m/a.mpg"}, shift);
        EXPECT_EQ(Report(), "トラック68からの4個のファイルはトラック70を超えるので、読み取りませんでした。") << shift;
        EXPECT_TRUE(probed.empty()) << shift;
        EXPECT_EQ(Length(67), 0.0f) << shift;
    }
    prompts.Answer(MessageAnswer::Ok);
    h.view.Drop("InfoLabel(7)", {"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"});
    // Three files fill tracks 67, 68 and 69, and the last one takes c.mpg's 83.48.
    EXPECT_EQ(Length(69), 83.48f) << "three files still fit";
}

// With Ctrl the lengths are summed into one row (60 + 30.5 = 90.5) and replace the typed 100. With
// Shift they are added to the row: 100 + 60 + 30.5 = 190.5.
TEST_F(MediaDropTest, CtrlTotalsAndShiftAdds)
{
    h.view.Type("LengthS(2)", "100");
    prompts.Answer(MessageAnswer::Ok);
    h.view.Drop("InfoLabel(2)", {"/m/a.mpg", "/m/b.mpg"}, kCtrl);
    EXPECT_EQ(Length(2), 90.5f);
    // Both files mark row 2 as waiting, because every file lands on the same row.
    EXPECT_EQ(waitRows, (std::vector<std::string>{"2", "2"}));

    h.view.Replace("LengthS(2)", "100");
    prompts.Answer(MessageAnswer::Ok);
    h.view.Drop("InfoLabel(2)", {"/m/a.mpg", "/m/b.mpg"}, kShift);
    EXPECT_EQ(Length(2), 190.5f);
    EXPECT_EQ(h.view.Text("LengthS(2)"), "190.5");
}

// With Shift and Ctrl together, every file is measured and reported, but no row is changed or
// marked as waiting.
TEST_F(MediaDropTest, ShiftAndCtrlOnlyReport)
{
    prompts.Answer(MessageAnswer::Ok);
    h.view.Drop("InfoLabel(0)", {"/m/a.mpg", "/m/nothing.mpg"}, kShift | kCtrl);
    EXPECT_EQ(probed.size(), 2u);
    EXPECT_EQ(Report(), "/m/a.mpg  60\r/m/nothing.mpg  !!!!! Failed !!!!!\r");
    EXPECT_EQ(Length(0), 0.0f);
    EXPECT_EQ(waitRows, (std::vector<std::string>{"-", "-"}));
}

TEST_F(MediaDropTest, FailedFilesAndTheContinuePrompt)
{
    // One track per file: a failed file gets length 0 and the run goes on without a question.
    h.view.Type("LengthS(1)", "50");
    prompts.Answer(MessageAnswer::Ok);
    // Rows 0 to 2 take the three files. The zero-length answer counts as failed and overwrites row
    // 1's typed 50 with 0.
    h.view.Drop("InfoLabel(0)", {"/m/a.mpg", "/m/zero.mpg", "/m/c.mpg"});
    EXPECT_EQ(Length(1), 0.0f);
    EXPECT_EQ(Length(2), 83.48f);
    EXPECT_EQ(Report(), "/m/a.mpg  60\r/m/zero.mpg  !!!!! Failed !!!!!\r/m/c.mpg  83.48\r");

    // Adding: No at file 2 of 4 cancels the rest; what file 1 added stays.
    h.view.Replace("LengthS(5)", "10");
    // The first answer is No to the continue question after broken.mpg. The second answer is OK to
    // the report.
    prompts.Answer(MessageAnswer::No);
    prompts.Answer(MessageAnswer::Ok);
    h.view.Drop("InfoLabel(5)", {"/m/a.mpg", "/m/broken.mpg", "/m/b.mpg", "/m/c.mpg"}, kShift);
    const auto& asked = prompts.Asked();
    EXPECT_EQ(asked[asked.size() - 2], "取得に失敗しました \r/m/broken.mpg\r続けますか？");
    EXPECT_EQ(Report(), "/m/a.mpg  60\r/m/broken.mpg  !!!!! Failed !!!!!\r/m/b.mpg  !!!!! Canceled !!!!!\r"
                        "/m/c.mpg  !!!!! Canceled !!!!!\r");
    // Only a.mpg was added before the No: 10 + 60 = 70.
    EXPECT_EQ(Length(5), 70.0f);
}

TEST_F(MediaDropTest, OneRunAtATimeAndACloseEndsItAfterTheFileAtHand)
{
    // The user drops again while the first file is measured: the second drop is refused.
    duringProbe = [this] { h.view.Drop("InfoLabel(4)", {"/m/c.mpg"}); };
    prompts.Answer(MessageAnswer::Ok);
    h.view.Drop("InfoLabel(0)", {"/m/a.mpg", "/m/b.mpg"});
    EXPECT_EQ(probed, (std::vector<std::string>{"/m/a.mpg", "/m/b.mpg"}));
    EXPECT_EQ(Length(4), 0.0f);
    EXPECT_FALSE(h.view.Closed());

    // A close asked for while the second file is measured (a signal cuts its probe short): that answer
    // is not stored, no further file is measured, no report waits for an answer, and the window closes.
    probed.clear();
    h.view.Replace("LengthS(4)", "50");
    h.view.Replace("LengthS(5)", "100");
    // The outer action runs during a.mpg and installs the inner one. The inner one requests the
    // close during b.mpg, so a.mpg's 60 is stored but b.mpg's answer is not.
    duringProbe = [this] { duringProbe = [this] { h.form.RequestClose(); }; };
    h.view.Drop("InfoLabel(3)", {"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"});
    EXPECT_EQ(probed, (std::vector<std::string>{"/m/a.mpg", "/m/b.mpg"}));
    EXPECT_EQ(Length(3), 60.0f);
    EXPECT_EQ(Length(4), 50.0f) << "the answer that came after the close is not stored";
    EXPECT_EQ(Length(5), 100.0f);
    EXPECT_EQ(h.view.Text("Form1"), "MPEG Corvane");
    EXPECT_TRUE(h.view.Closed());
    // No answer was queued for this drop, so the teardown check also shows that no report was
    // asked for.
    EXPECT_FALSE(h.form.DropRunning());

    // The teardown check and the scripted prompts fail if an empty drop asks anything.
    h.view.Drop("InfoLabel(0)", {}); // no files: nothing at all
}

// A double-click resets the row's checks and bitrates to the values read here and empties its
// length. Focus moves to the length box, and no track counts as used.
TEST_F(MediaDropTest, DoubleClickClearsTheRow)
{
    h.view.Click("VideoCHK(3)");
    h.view.Type("LengthS(3)", "300");
    h.view.Replace("VideoBit(3)", "2000");
    h.view.Click("AudioCHK(3)");
    h.view.Replace("AudioBit(3)", "96");
    h.view.DoubleClick("InfoLabel(3)");
    EXPECT_EQ(h.view.Value("VideoCHK(3)"), 0);
    EXPECT_EQ(h.view.Value("AudioCHK(3)"), 0);
    EXPECT_EQ(h.view.Text("VideoBit(3)"), "0");
    EXPECT_EQ(h.view.Text("AudioBit(3)"), "224");
    EXPECT_EQ(h.view.Text("LengthS(3)"), "0");
    EXPECT_EQ(h.view.Focus(), "LengthS(3)");
    EXPECT_EQ(h.form.Plan().UsedTracks, 0);
}

// The drop through real helper processes that break: each break costs its file, and the run goes on.
TEST_F(MediaDropTest, AHelperThatCrashesHangsOrBabblesCostsOneFile)
{
    TemporaryFolder folder;
    const auto helper = folder / "helper";
    // The script skips its first four arguments and treats the rest as files. It kills itself,
    // sleeps ten minutes, prints a line with no NUL-separated pair, or prints the path and its
    // answer each followed by NUL.
    WriteBytes(helper, R"(#!/bin/bash
shift 4
for f; do
  case "$f" in
  *crash*) kill -SEGV $$ ;;
  *hang*) sleep 600 ;;
  *babble*) echo "Segmentation fault" ;;
  *) printf '%s\0%s\0' "$f" 60,done... ;;
  esac
done
)");
    // The owner gets execute permission so the prober can run the script.
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    // The 1000 ms passed here is far shorter than the hanging file's sleep.
    platform::ProcessMediaProber processes(helper, std::chrono::milliseconds(1000));
    form::HeadlessForm w{prompts, processes};
    w.StartUp();

    prompts.Answer(MessageAnswer::Ok);
    w.view.Drop("InfoLabel(0)", {"/m/1.mpg", "/m/crash.mpg", "/m/2.mpg", "/m/hang.mpg", "/m/babble.mpg", "/m/3.mpg"});
    std::vector<std::string> rows;
    for (int r = 0; r < 6; ++r) {
        rows.push_back(w.view.Text(RowName("LengthS", r)));
    }
    // Each failed file gets a length of 0, and the files after it are still measured.
    EXPECT_EQ(rows, (std::vector<std::string>{"60", "0", "60", "0", "0", "60"}));
    EXPECT_EQ(Report(),
              "/m/1.mpg  60\r/m/crash.mpg  !!!!! Failed !!!!!\r/m/2.mpg  60\r/m/hang.mpg  !!!!! Failed !!!!!\r"
              "/m/babble.mpg  !!!!! Failed !!!!!\r/m/3.mpg  60\r");

    // No helper at all: every file fails, none hangs the drop.
    platform::ProcessMediaProber missing(folder / "missing");
    form::HeadlessForm m{prompts, missing};
    m.StartUp();
    prompts.Answer(MessageAnswer::Ok);
    m.view.Drop("InfoLabel(0)", {"/m/1.mpg", "/m/2.mpg"});
    EXPECT_EQ(Report(), "/m/1.mpg  !!!!! Failed !!!!!\r/m/2.mpg  !!!!! Failed !!!!!\r");
}

} // namespace
} // namespace corvane::work
