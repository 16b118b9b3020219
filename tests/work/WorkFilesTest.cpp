// Work files: loading both forms, saving, the slot table and deletion, through the headless window.
#include "work/WorkFiles.h"

#include "ScriptedPrompts.h"
#include "TemporaryFolder.h"
#include "core/Keys.h"
#include "form/HeadlessForm.h"
#include "settings/CustomSettings.h"
#include "settings/TextFile.h"
#include "work/Commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace corvane::work {
namespace {

using core::MessageAnswer;
using namespace corvane::testing;

// A load that finds no data shows this message.
constexpr const char* kNoSavedData = "保存されたデータがありません。";

// The two-track plan of the format's own example, as its lines.
constexpr const char* kExample = "[HEAD]\r\n"
                                 "TITLE=Demo\r\n"
                                 "MSize=702\r\n"
                                 "AllAudioBit=224\r\n"
                                 "Format=0\r\n"
                                 "Byte=0\r\n"
                                 "Frame=0\r\n"
                                 "MPEG=0\r\n"
                                 "UserConst=1\r\n"
                                 "Number=2\r\n"
                                 "[DATA]\r\n"
                                 "0=0,2035,0,224,1800,0\r\n"
                                 "1=1,1150,0,224,1800,0\r\n";

// Each test works in its own temporary program folder, with a headless window and scripted
// prompts.
class WorkFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The paths must point at the temporary folder before StartUp, so that startup and every
        // save use its data folder.
        form().UsePaths(core::ProgramPaths::ForProgramFolder(folder.Path()));
        std::filesystem::create_directories(form().Paths().DataPath);
        // The language file supplies the texts of the delete and overwrite questions, which the
        // tests then match as "Delete it?" and "Overwrite it?".
        WriteBytes(folder / "language.ini", "[Japanese]\r\nDeleteFile=Delete it?\r\nOverWrite=Overwrite it?\r\n");
        h.StartUp();
    }
    void TearDown() override { EXPECT_TRUE(prompts.AllAnswered()); }

    core::Form1Core& form() { return h.form; }
    core::HeadlessView& view() { return h.view; }
    core::PlanState& plan() { return h.form.Plan(); }
    const core::Track& track(int i) { return plan().Tracks[static_cast<std::size_t>(i)]; }
    // Slot n is the file "work" followed by n and ".dat" in the data folder.
    std::filesystem::path Slot(int n) { return form().Paths().DataPath / ("work" + std::to_string(n) + ".dat"); }
    void WriteSlot(int n, std::string_view bytes) { WriteBytes(Slot(n), bytes); }

    // Loads `bytes` as slot 0.
    void Load(std::string_view bytes)
    {
        WriteSlot(0, bytes);
        LoadWork(form(), "0");
    }

    // Two tracks of 1800 seconds each, with track 1's video fixed at 1150. Track 0's 2035 is
    // calculated, not typed.
    void TypeExamplePlan()
    {
        view().Type("LengthS(0)", "1800");
        view().Type("LengthS(1)", "1800");
        view().Click("VideoCHK(1)");
        view().Replace("VideoBit(1)", "1150");
    }

    TemporaryFolder folder;
    ScriptedPrompts prompts{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    form::HeadlessForm h{prompts};
};

TEST_F(WorkFilesTest, SavesTheFormatsExampleByteForByte)
{
    TypeExamplePlan();
    ASSERT_EQ(track(0).VideoBitrate, 2035);
    // An answer to the title box is the title, a comma, then "True" for OK.
    prompts.Input("Demo,True");
    SaveWork(form(), "0", false);
    EXPECT_EQ(ReadBytes(Slot(0)), kExample);
    EXPECT_EQ(view().Text("LblOpenedName"), "Demo");
    // The caption is the program name, two spaces, and the opened title.
    EXPECT_EQ(view().Text("Form1"), "MPEG Corvane  Demo");
}

TEST_F(WorkFilesTest, LoadsTheExampleAndRecalculates)
{
    Load(kExample);
    EXPECT_EQ(plan().UsedTracks, 2);
    EXPECT_EQ(track(1).VideoFixed, 1.0f);
    EXPECT_EQ(track(1).VideoBitrate, 1150);
    EXPECT_EQ(track(0).VideoBitrate, 2035);
    EXPECT_EQ(view().Text("LengthS(1)"), "1800");
    EXPECT_EQ(view().Text("VideoBit(1)"), "1150");
    EXPECT_TRUE(view().Enabled("VideoBit(1)"));
    EXPECT_EQ(view().Text("UsedLabel"), "2");
    EXPECT_EQ(view().Text("LblOpenedName"), "Demo");
    EXPECT_EQ(view().Text("Form1"), "MPEG Corvane  Demo");
    EXPECT_TRUE(plan().Ready);
}

TEST_F(WorkFilesTest, SaveAndLoadKeepEveryField)
{
    // The choices are format 1, MPEG mode 2 and page 3, which is saved as Frame=3.
    view().Click("OptFormat(1)");
    view().Click("OptMpeg(2)");
    view().Replace("MSize", "4482.5");
    view().Click("ChangePage(3)");
    view().Click("AudioCHK(2)");
    view().Replace("AudioBit(2)", "96");
    // LengthS(2) and LengthS(5) on page 3 are tracks 32 and 35, so tracks 0 to 35 count as used:
    // 36.
    view().Type("LengthS(2)", "83.48");
    view().Type("LengthS(5)", "600"); // tracks 30..31, 33..34 are gaps
    prompts.Input("Round trip,True");
    SaveWork(form(), "7", false);
    EXPECT_NE(ReadBytes(Slot(7)).find("Frame=3\r\n"), std::string::npos);

    const core::PlanState saved = plan();
    // Clearing first means that every equal field afterwards came from the file.
    view().Click("mnuMenu(0)");
    LoadWork(form(), "7");
    EXPECT_EQ(plan().MediaSize, 4482.5);
    EXPECT_EQ(plan().Format, core::MediaFormat::HDD);
    EXPECT_EQ(plan().Mode, core::MpegMode::User);
    EXPECT_EQ(plan().Page, 3);
    // Row 0 of page 3 is track 30, shown one-based as 31.
    EXPECT_EQ(view().Text("TrackNoLabel(0)"), "31");
    EXPECT_EQ(plan().UsedTracks, 36);
    for (int i = 0; i < core::kTrackCount; ++i) {
        const auto& a = saved.Tracks[static_cast<std::size_t>(i)];
        const auto& b = track(i);
        EXPECT_TRUE(a.VideoFixed == b.VideoFixed && a.VideoBitrate == b.VideoBitrate && a.AudioOwn == b.AudioOwn &&
                    a.AudioBitrate == b.AudioBitrate && a.Length == b.Length && a.SizeMB == b.SizeMB)
            << "track " << i;
    }
}

// The older form is a title line, then head lines of comma-separated values: media size, a second
// value not checked here, format, unit, page and mode.
TEST_F(WorkFilesTest, OlderLineForm)
{
    struct Case
    {
        const char* name;
        const char* file;
        double mediaSize;
        int format;
        int unit;
        int page;
        int mode;
        int usedTracks;
        const char* title;
    };
    const Case cases[] = {
        {"title only: the cleared plan", "Old title\r\n", 702, 0, 0, 0, 0, 0, "Old title"},
        {"empty first line", "\r\n[HEAD]\r\n650\r\n", 650, 0, 0, 0, 0, 0, ""},
        {"five head fields: mode VCD", "T\r\n[HEAD]\r\n650,192,1,1,2\r\n", 650, 1, 1, 2, 0, 0, "T"},
        {"two head fields", "T\r\nskipped\r\n[HEAD]\r\n650,192\r\n", 650, 0, 0, 0, 0, 0, "T"},
        {"six fields, LF only", "T\n[HEAD]\n650,192,1,0,0,4\n", 650, 1, 0, 0, 4, 0, "T"},
        {"an empty head line only resets the mode", "T\r\n[HEAD]\r\n650,192,0,0,0,2\r\n\r\n", 650, 0, 0, 0, 0, 0, "T"},
        {"tracks run on across sections",
         "T\r\n[DATA]\r\n0,0,0,224,100,0\r\n[HEAD]\r\n702,224,0,0,0,1\r\n[DATA]\r\n1,1500,1,128,200,0\r\n", 702, 0, 0,
         0, 1, 2, "T"},
    };
    // Each case loads over the previous one. The older form always gives a mux ratio of 1.0.
    for (const auto& c : cases) {
        Load(c.file);
        EXPECT_EQ(plan().MediaSize, c.mediaSize) << c.name;
        EXPECT_EQ(static_cast<int>(plan().Format), c.format) << c.name;
        EXPECT_EQ(static_cast<int>(plan().Unit), c.unit) << c.name;
        EXPECT_EQ(plan().Page, c.page) << c.name;
        EXPECT_EQ(static_cast<int>(plan().Mode), c.mode) << c.name;
        EXPECT_EQ(plan().UsedTracks, c.usedTracks) << c.name;
        EXPECT_EQ(view().Text("LblOpenedName"), c.title) << c.name;
        EXPECT_EQ(plan().UserMuxRatio, 1.0) << c.name;
    }
    // These are the last case's second data line: fixed video at 1500, its own audio at 128.
    EXPECT_EQ(track(1).VideoFixed, 1.0f);
    EXPECT_EQ(track(1).VideoBitrate, 1500);
    EXPECT_EQ(track(1).AudioOwn, 1);
    EXPECT_EQ(track(1).AudioBitrate, 128.0f);
}

TEST_F(WorkFilesTest, SectionedFormWithoutTracksOrMuxRatio)
{
    // A sectioned file without a ratio key takes the default ratio, here 1.25.
    form().Defaults().DefaultUserMuxRatio = 1.25;
    view().Type("LengthS(0)", "60");
    // Number=0 clears the typed 60. Frame=3 selects page 3, whose row 9 is track 39, shown as 40.
    Load("[HEAD]\r\nTITLE=Empty\r\nMSize=650\r\nFrame=3\r\nMPEG=2\r\nNumber=0\r\n");
    EXPECT_EQ(plan().UsedTracks, 0);
    EXPECT_EQ(track(0).Length, 0.0f);
    EXPECT_EQ(plan().UserMuxRatio, 1.25);
    EXPECT_EQ(plan().MediaSize, 650);
    EXPECT_TRUE(view().Selected("ChangePage(3)"));
    EXPECT_EQ(view().Text("TrackNoLabel(9)"), "40");
    EXPECT_EQ(view().Text("MSize"), "650");
}

TEST_F(WorkFilesTest, ShiftJisFileWithAJapaneseTitle)
{
    // The data file is stored in code page 932, and its title reads back as UTF-8.
    Load(ReadBytes(DataFile("work_cp932.dat")));
    EXPECT_EQ(view().Text("LblOpenedName"), "連続ドラマ 第１話～第３話");
    EXPECT_EQ(track(0).Length, 1800.0f);
    ScanWorkSlots(form());
    // The scan reads the same title from the slot.
    EXPECT_EQ(form().WorkSlots()[0].Title, "連続ドラマ 第１話～第３話");
}

TEST_F(WorkFilesTest, MalformedFilesLoadAsFarAsTheyCanBeRead)
{
    // The count of 500 is beyond the 80 lines given, and both are past 70.
    std::string manyTracks = "[HEAD]\r\nNumber=500\r\n[DATA]\r\n";
    for (int t = 0; t < 80; ++t) {
        manyTracks += std::to_string(t) + "=0,0,0,224,10,0\r\n";
    }
    struct Case
    {
        const char* name;
        std::string file;
        int usedTracks;
    };
    const Case cases[] = {
        {"count missing: keys that follow each other",
         "[HEAD]\r\n[DATA]\r\n0=0,0,0,224,10\r\n1=0,0,0,224,20\r\n3=x\r\n", 2},
        {"count not a number", "[HEAD]\r\nNumber=two\r\n[DATA]\r\n0=0,0,0,224,10\r\n", 1},
        {"count past 70", manyTracks, 70},
        {"negative count", "[HEAD]\r\nNumber=-4\r\n[DATA]\r\n0=0,0,0,224,10\r\n", 0},
        {"short track value", "[HEAD]\r\nNumber=1\r\n[DATA]\r\n0=1,1800\r\n", 0},
        {"out of range",
         "[HEAD]\r\nFormat=5\r\nByte=-1\r\nFrame=9\r\nMPEG=-2\r\nNumber=1\r\n[DATA]\r\n0=7,-5,3,1e9,1e99\r\n", 0},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\xff\xfe[HEAD]\x80\x81", 18), 0},
        {"older form, too many tracks", "T\r\n[DATA]\r\n" + std::string(100 * 12, 'x'), 0},
    };
    // Whatever the file holds, the load finishes ready and not calculating, with the page inside 0
    // to 6.
    for (const auto& c : cases) {
        Load(c.file);
        EXPECT_TRUE(plan().Ready) << c.name;
        EXPECT_FALSE(plan().Calculating) << c.name;
        EXPECT_EQ(plan().UsedTracks, c.usedTracks) << c.name;
        EXPECT_GE(plan().Page, 0) << c.name;
        EXPECT_LE(plan().Page, 6) << c.name;
    }
    // Values out of range are held to the nearest valid one.
    Load(cases[5].file);
    EXPECT_EQ(plan().Format, core::MediaFormat::HDD);
    EXPECT_EQ(plan().Unit, core::KbUnit::Bytes1000);
    EXPECT_EQ(plan().Page, 6);
    EXPECT_EQ(plan().Mode, core::MpegMode::VCD);
    EXPECT_EQ(track(0).VideoFixed, 1.0f);
    EXPECT_EQ(track(0).AudioOwn, 1);
    EXPECT_EQ(track(0).VideoBitrate, 0) << "a track without length past the last used one";
}

TEST_F(WorkFilesTest, MissingWorkTellsTheUserAndChangesNothing)
{
    // The typed 60 must survive both failed loads.
    view().Type("LengthS(0)", "60");
    prompts.Answer(MessageAnswer::Ok);
    LoadLastWork(form());
    EXPECT_EQ(prompts.Asked().back(), kNoSavedData);
    EXPECT_EQ(track(0).Length, 60.0f);

    prompts.Answer(MessageAnswer::Ok);
    LoadSample(form());
    EXPECT_EQ(prompts.Asked().back(), kNoSavedData);
    // A missing sample leaves the work folder at the data folder.
    EXPECT_EQ(form().Paths().WorkFolder, form().Paths().DataPath);
}

TEST_F(WorkFilesTest, SampleComesFromTheProgramFolder)
{
    // The sample is read from the program folder itself, not from the data folder.
    WriteBytes(folder / "worksample.dat", kExample);
    LoadSample(form());
    EXPECT_EQ(view().Text("LblOpenedName"), "Demo");
    EXPECT_EQ(form().Paths().WorkFolder, form().Paths().DataPath);
}

TEST_F(WorkFilesTest, SaveQuestionsAndTheirAnswers)
{
    struct Case
    {
        const char* answer;
        bool saved;
        const char* title;
    };
    // The title is the text before the first comma, and the next field must be exactly "True".
    // Extra fields after it are ignored.
    const Case cases[] = {
        {"Series,True", true, "Series"},      {",True", true, ""}, // OK with nothing typed
        {"Se,ries,True", false, nullptr},                          // the text after the first comma must be "True"
        {"Series,True,more", true, "Series"}, {"Series,true", false, nullptr}, // letter case counts
        {"Series,False", false, nullptr},     {",False", false, nullptr},      // closed by its close button
    };
    view().Type("LengthS(0)", "60");
    for (const auto& c : cases) {
        // Removing the slot each time keeps the overwrite question out of the way.
        std::filesystem::remove(Slot(3));
        view().SetText("LblOpenedName", "before");
        prompts.Input(c.answer);
        SaveWork(form(), "3", false);
        EXPECT_EQ(std::filesystem::exists(Slot(3)), c.saved) << c.answer;
        // When nothing is saved, the opened name keeps its old text.
        EXPECT_EQ(view().Text("LblOpenedName"), c.saved ? c.title : "before") << c.answer;
    }
}

TEST_F(WorkFilesTest, OverwritingAsksAndLeavesNothingOfTheFormerWork)
{
    TypeExamplePlan();
    prompts.Input("Two tracks,True");
    SaveWork(form(), "4", false);
    ScanWorkSlots(form());
    ASSERT_TRUE(view().Enabled("CmdLoad(4)"));

    // After the scan the slot counts as occupied, so the next save asks first.
    view().Click("mnuMenu(0)"); // Clear: empty plan, empty opened name
    prompts.Answer(MessageAnswer::Cancel);
    SaveWork(form(), "4", false);
    EXPECT_EQ(prompts.Asked().back(), "Overwrite it?");
    EXPECT_NE(ReadBytes(Slot(4)).find("[DATA]"), std::string::npos) << "Cancel writes nothing";

    prompts.Answer(MessageAnswer::Ok);
    SaveWork(form(), "4", false);
    // OK replaces the whole file: no data section of the former two tracks remains.
    EXPECT_EQ(ReadBytes(Slot(4)),
              "[HEAD]\r\nTITLE=\r\nMSize=702\r\nAllAudioBit=224\r\nFormat=0\r\nByte=0\r\nFrame=0\r\n"
              "MPEG=0\r\nUserConst=1\r\nNumber=0\r\n");
}

TEST_F(WorkFilesTest, LastWorkIsWrittenWithoutQuestions)
{
    view().Type("LengthS(0)", "60");
    // The second save replaces the file without a question, and the title is always LastWork.
    SaveWork(form(), "save", true);
    SaveWork(form(), "save", true);
    const std::string saved = ReadBytes(form().Paths().DataPath / "worksave.dat");
    EXPECT_EQ(saved.rfind("[HEAD]\r\nTITLE=LastWork\r\n", 0), 0u);
    EXPECT_NE(saved.find("0=0,"), std::string::npos);
    EXPECT_TRUE(prompts.Asked().empty());
}

TEST_F(WorkFilesTest, FailedSaveIsReportedOnceAndKeepsTheFormerFile)
{
    // A folder where the file should be: the replace cannot succeed, whoever runs the test.
    std::filesystem::create_directories(Slot(6) / "occupied");
    prompts.Input("Lost,True");
    prompts.Answer(MessageAnswer::Ok);
    SaveWork(form(), "6", false);
    // Only two texts are asked: the title box and one "Saving Failed".
    ASSERT_EQ(prompts.Asked().size(), 2u);
    EXPECT_EQ(prompts.Asked()[1], "Saving Failed");
    EXPECT_TRUE(std::filesystem::is_directory(Slot(6) / "occupied"));
    // The typed title is kept on screen even though the save failed.
    EXPECT_EQ(view().Text("LblOpenedName"), "Lost");
}

TEST_F(WorkFilesTest, ScanFillsTheSlotTableAndEnablesTheLoadButtons)
{
    WriteSlot(0, "[HEAD]\r\nTITLE=Sectioned\r\nNumber=0\r\n");
    WriteSlot(2, "Older form\r\n[HEAD]\r\n702\r\n");
    // Lowercase section and key names still give the title.
    WriteSlot(17, "[head]\r\ntitle=Bank one\r\n");
    // Whatever stands at a slot's name holds the slot, readable or not.
    std::filesystem::create_directories(Slot(5));
    // A FIFO is used because a plain open for reading would block with no writer.
    ASSERT_EQ(::mkfifo(Slot(6).c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "nowhere.dat", Slot(7));
    WriteSlot(3, "[HEAD]\r\nTITLE=Unreadable\r\n");
    const settings::InjectedReadFailure failure(Slot(3));
    // A large file: only its head is read for the title.
    std::string large = "[HEAD]\r\nTITLE=Large\r\n[DATA]\r\n";
    // 8 MiB of data follow the title.
    large.append(8 * 1024 * 1024, 'x');
    WriteSlot(9, large);

    // Showing bank 1 first shows that the scan returns the display to bank 0.
    form().ShowSlotBank(1);
    ASSERT_TRUE(form().BankSwitched());
    ScanWorkSlots(form());

    const auto& slots = form().WorkSlots();
    EXPECT_EQ(slots[0].Title, "Sectioned");
    EXPECT_EQ(slots[2].Title, "Older form");
    EXPECT_EQ(slots[9].Title, "Large");
    EXPECT_EQ(slots[17].Title, "Bank one");
    for (int n : {3, 5, 6, 7}) {
        EXPECT_TRUE(slots[static_cast<std::size_t>(n)].Exists) << n;
        EXPECT_EQ(slots[static_cast<std::size_t>(n)].Title, "") << n;
    }
    EXPECT_FALSE(slots[1].Exists);
    EXPECT_FALSE(form().BankSwitched());
    for (int k = 0; k < 10; ++k) {
        // Slots 1, 4 and 8 have no file. Each button is labelled with its own slot number.
        EXPECT_EQ(view().Enabled(core::RowName("CmdLoad", k)), k != 1 && k != 4 && k != 8) << k;
        EXPECT_EQ(view().Text(core::RowName("CmdLoad", k)), std::to_string(k));
    }
    form().ShowSlotBank(1);
    // Bank 1 puts slot 10 + k on button k: button 7 holds slot 17, and button 0's slot 10 is
    // empty.
    EXPECT_EQ(view().Text("CmdSave(7)"), "17");
    EXPECT_TRUE(view().Enabled("CmdLoad(7)"));
    EXPECT_FALSE(view().Enabled("CmdLoad(0)"));
}

// What hovering shows of a slot, its title, each slot button carries as its description for the
// keyboard and screen readers: for the slot of the bank shown, and anew after each scan.
TEST_F(WorkFilesTest, EachSlotButtonIsDescribedByTheTitleOfItsSlot)
{
    WriteSlot(3, "[HEAD]\r\nTITLE=Disc 3\r\n");
    WriteSlot(13, "[HEAD]\r\nTITLE=Bank one\r\n");
    ScanWorkSlots(form());
    EXPECT_EQ(view().Description("CmdSave(3)"), "Disc 3");
    EXPECT_EQ(view().Description("CmdLoad(3)"), "Disc 3");
    EXPECT_EQ(view().Description("CmdSave(4)"), "");

    // Holding Ctrl shows bank 1, so button 3 describes slot 13. Releasing Ctrl returns to bank 0.
    view().KeyDown("Form1", core::keys::kCtrlKey, core::modifiers::kCtrl);
    EXPECT_EQ(view().Description("CmdSave(3)"), "Bank one");
    EXPECT_EQ(view().Description("CmdLoad(3)"), "Bank one");
    view().KeyUp("Form1", core::keys::kCtrlKey, 0);
    EXPECT_EQ(view().Description("CmdLoad(3)"), "Disc 3");

    prompts.Input("Disc 4,True");
    // Clicking a save button saves and then refreshes both descriptions.
    view().Click("CmdSave(4)");
    EXPECT_EQ(view().Description("CmdSave(4)"), "Disc 4");
    EXPECT_EQ(view().Description("CmdLoad(4)"), "Disc 4");
}

// A slot whose file cannot be read is still taken: it is offered for loading, which tells that there is
// no data, and a save asks before it replaces the file.
TEST_F(WorkFilesTest, AnUnreadableSlotIsOccupied)
{
    WriteSlot(2, kExample);
    const settings::InjectedReadFailure failure(Slot(2));
    ScanWorkSlots(form());
    EXPECT_TRUE(view().Enabled("CmdLoad(2)"));

    view().Type("LengthS(0)", "60");
    prompts.Answer(MessageAnswer::Ok);
    // Loading an unreadable slot reports no data and leaves the typed plan as it was.
    LoadWork(form(), "2");
    EXPECT_EQ(prompts.Asked().back(), kNoSavedData);
    EXPECT_EQ(track(0).Length, 60.0f);

    prompts.Answer(MessageAnswer::Cancel);
    SaveWork(form(), "2", false);
    EXPECT_EQ(prompts.Asked().back(), "Overwrite it?");
    EXPECT_EQ(ReadBytes(Slot(2)), kExample);
    prompts.Answer(MessageAnswer::Ok);
    SaveWork(form(), "2", false);
    // OK after the question replaces the file that could not be read.
    EXPECT_NE(ReadBytes(Slot(2)), kExample);
}

// Links in the data folder that point outside it: every write replaces the link itself, and the files
// they point to stay byte for byte as they were.
TEST_F(WorkFilesTest, WritesReplaceLinksAndLeaveTheirTargets)
{
    const auto outside = folder / "outside";
    std::filesystem::create_directories(outside);
    const auto& data = form().Paths().DataPath;
    const std::string targets[][2] = {
        {"work0.dat", "[HEAD]\r\nTITLE=Elsewhere\r\nNumber=0\r\n"},
        {"worksave.dat", "someone else's file\n"},
        {"default.ini", "[HEAD]\r\nMSize=650\r\nAudioBit=192\r\n"},
    };
    // Each of the three files the program writes becomes a link to a file outside the data folder.
    for (const auto& [name, bytes] : targets) {
        WriteBytes(outside / name, bytes);
        std::filesystem::create_symlink(outside / name, data / name);
    }
    ScanWorkSlots(form());
    ASSERT_TRUE(view().Enabled("CmdLoad(0)"));
    EXPECT_EQ(form().WorkSlots()[0].Title, "Elsewhere"); // reading goes through the link

    TypeExamplePlan();
    view().SetText("LblOpenedName", "Mine");
    prompts.Answer(MessageAnswer::Ok); // the overwrite question
    SaveWork(form(), "0", false);
    // The exit writes the last work and the window place into default.ini.
    h.logic.ShutDown({120, 240}); // the last work, then Top and Left
    settings::CustomSettings custom;
    custom.MediaSize = "4482";
    ASSERT_EQ(settings::SaveCustomSettings(custom, data / "default.ini"), std::error_code());

    for (const auto& [name, bytes] : targets) {
        EXPECT_EQ(ReadBytes(outside / name), bytes) << name;
        EXPECT_FALSE(std::filesystem::is_symlink(data / name)) << name;
    }
    // Exactly the three targets remain outside, so no extra file was written beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), std::filesystem::directory_iterator()), 3);
    EXPECT_NE(ReadBytes(data / "work0.dat").find("TITLE=Mine\r\n"), std::string::npos);
    EXPECT_NE(ReadBytes(data / "worksave.dat").find("TITLE=LastWork\r\n"), std::string::npos);
    EXPECT_NE(ReadBytes(data / "default.ini").find("MSize=4482\r\n"), std::string::npos);
}

// The exit stores the window's place in the defaults file, and every other byte of the file stays: a
// hand-edited line of code page 932, line ends, keys nobody reads.
TEST_F(WorkFilesTest, TheExitChangesOnlyThePlaceInTheDefaultsFile)
{
    const auto ini = form().Paths().DefaultIniPath;
    // The file mixes LF and CRLF line ends, has a code page 932 memo, and has a Top key but no
    // Left key.
    const std::string before = "[HEAD]\nMSize=650\nMemo=\x93\xFA\x96\x7B\nTop=1\n\n[Version]\r\nVer=1.8.0";
    WriteBytes(ini, before);
    h.logic.ShutDown({1500, -30});
    // Top is rewritten in place. The missing Left is added right after it with CRLF, and every
    // other byte stays.
    EXPECT_EQ(ReadBytes(ini),
              "[HEAD]\nMSize=650\nMemo=\x93\xFA\x96\x7B\nTop=1500\nLeft=-30\r\n\n[Version]\r\nVer=1.8.0");

    // A file that cannot be read is not written at all.
    WriteBytes(ini, before);
    // With the read failing, the second exit leaves the file untouched.
    const settings::InjectedReadFailure failure(ini);
    h.logic.ShutDown({1500, -30});
    EXPECT_EQ(ReadBytes(ini), before);
}

// The title box takes no more than a slot gives back: what was typed is saved, loaded and saved again
// whole.
TEST_F(WorkFilesTest, ATitleComesBackAsTyped)
{
    std::string typed;
    // 100 "題" of 3 bytes each plus "abc" make 303 bytes of UTF-8.
    for (int i = 0; i < 100; ++i) {
        typed += "題";
    }
    typed += "abc";
    const std::string kept = typed.substr(0, 66 * 3) + "a"; // 199 bytes: 66 characters and one more byte
    TypeExamplePlan();
    prompts.Input(typed + ",True");
    SaveWork(form(), "5", false);
    EXPECT_EQ(view().Text("LblOpenedName"), kept);

    view().Click("mnuMenu(0)");
    LoadWork(form(), "5");
    EXPECT_EQ(view().Text("LblOpenedName"), kept);
    const std::string saved = ReadBytes(Slot(5));
    ScanWorkSlots(form());
    EXPECT_EQ(form().WorkSlots()[5].Title, kept);
    prompts.Answer(MessageAnswer::Ok);
    // Saving the loaded title again writes the same bytes as the first save.
    SaveWork(form(), "5", false);
    EXPECT_EQ(ReadBytes(Slot(5)), saved);
}

// A title from a file of the older program, longer than 199 bytes of UTF-8 but within them in code page
// 932, is saved in code page 932 when the slot is overwritten, and so comes back whole.
TEST_F(WorkFilesTest, ALongCodePage932TitleIsOverwrittenWhole)
{
    // 99 "題" are 297 bytes in UTF-8 but 198 in code page 932.
    std::string title;
    for (int i = 0; i < 99; ++i) {
        title += "題";
    }
    const auto stored = settings::EncodeCp932(title);
    ASSERT_TRUE(stored.has_value());
    WriteSlot(8, "[HEAD]\r\nTITLE=" + *stored + "\r\nNumber=0\r\n");
    ScanWorkSlots(form());
    LoadWork(form(), "8");
    EXPECT_EQ(view().Text("LblOpenedName"), title);

    prompts.Answer(MessageAnswer::Ok);
    SaveWork(form(), "8", false);
    // The file begins with the same code page 932 title bytes as before.
    EXPECT_EQ(ReadBytes(Slot(8)).rfind("[HEAD]\r\nTITLE=" + *stored + "\r\nMSize=", 0), 0u);
    view().Click("mnuMenu(0)");
    LoadWork(form(), "8");
    EXPECT_EQ(view().Text("LblOpenedName"), title);
}

// A UTF-8 work file with one line of code page 932 in it: each line reads in its own encoding.
TEST_F(WorkFilesTest, OneStrayCodePage932LineLeavesTheOtherTextsWhole)
{
    // The memo line is code page 932 inside a UTF-8 file.
    Load("[HEAD]\r\nTITLE=連続ドラマ 第１話\r\nMemo=\x93\xFA\x96\x7B\r\nMSize=650\r\nNumber=0\r\n");
    EXPECT_EQ(view().Text("LblOpenedName"), "連続ドラマ 第１話");
    EXPECT_EQ(plan().MediaSize, 650);
}

// Of a work file longer than the read cap, the lines within the cap load; a first line longer than the cap
// loads as an empty title.
TEST_F(WorkFilesTest, FilesPastTheCapLoadTheirStart)
{
    {
        std::ofstream out(Slot(0), std::ios::binary);
        out << kExample << "[PADDING]\r\n";
        // Each line is 96 bytes, and lines are written until the cap is passed. A later head with
        // its own title then lies past the cap.
        const std::string line = "key=" + std::string(90, 'x') + "\r\n";
        for (std::size_t written = 0; written <= settings::kTextFileCap; written += line.size()) {
            out << line;
        }
        out << "[HEAD]\r\nTITLE=Behind the cap\r\n";
    }
    LoadWork(form(), "0");
    // The title behind the cap is never read, so the first title stays.
    EXPECT_EQ(view().Text("LblOpenedName"), "Demo");
    EXPECT_EQ(plan().UsedTracks, 2);

    // The first line alone is longer than the cap, so the head after it is not read and the size
    // stays at 702.
    WriteSlot(1, std::string(settings::kTextFileCap + 1, 'x') + "\r\n[HEAD]\r\n650\r\n");
    LoadWork(form(), "1");
    EXPECT_EQ(view().Text("LblOpenedName"), "");
    EXPECT_EQ(plan().MediaSize, 702);
    EXPECT_TRUE(plan().Ready);
}

TEST_F(WorkFilesTest, DeletionAsksFirst)
{
    WriteSlot(1, kExample);
    ScanWorkSlots(form());
    // Cancel keeps the file. OK removes it and disables its load button.
    prompts.Answer(MessageAnswer::Cancel);
    DeleteWorkSlot(form(), 1);
    EXPECT_TRUE(std::filesystem::exists(Slot(1)));
    EXPECT_EQ(prompts.Asked().back(), "Delete it?");

    prompts.Answer(MessageAnswer::Ok);
    DeleteWorkSlot(form(), 1);
    EXPECT_FALSE(std::filesystem::exists(Slot(1)));
    EXPECT_FALSE(view().Enabled("CmdLoad(1)"));
}

// A deletion that cannot be done (a folder with a file in it stands at the slot's name, which no one can
// remove as a file) leaves the slot whole and still offered; nothing else is asked or told.
TEST_F(WorkFilesTest, AFailedDeletionLeavesTheSlotTaken)
{
    std::filesystem::create_directories(Slot(1));
    WriteBytes(Slot(1) / "inside.dat", kExample);
    ScanWorkSlots(form());
    prompts.Answer(MessageAnswer::Ok);
    DeleteWorkSlot(form(), 1);
    // Only the confirmation was shown.
    EXPECT_EQ(prompts.Asked().size(), 1u);
    EXPECT_EQ(ReadBytes(Slot(1) / "inside.dat"), kExample);
    EXPECT_TRUE(form().WorkSlots()[1].Exists);
    EXPECT_TRUE(view().Enabled("CmdLoad(1)"));
}

TEST_F(WorkFilesTest, HelpOpensTheDocumentBesideTheProgram)
{
    WriteBytes(folder / "MPEGCorvane.html", "<!DOCTYPE html>");
    OpenHelp(form());
    // The window records each document it opens, and help opens exactly one: the HTML file in the
    // program folder.
    ASSERT_EQ(view().OpenedDocuments().size(), 1u);
    EXPECT_EQ(view().OpenedDocuments()[0], (folder / "MPEGCorvane.html").string());
}

} // namespace
} // namespace corvane::work
