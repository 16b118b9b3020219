// The slot buttons, their banks, the menu's fixed loads and the mux ratio prompt, in the real window.
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace corvane;

// Every case gets a freshly prepared data folder and a restarted window from init. Cleanup then
// runs the fixture's finishing check, so a case ends with every queued prompt answer already set
// up before the click that needs it.
class SlotsTest : public QObject
{
    Q_OBJECT

private slots:
    // Prepare must succeed before StartAgain. The clicks, hovering and focus checks below rely on
    // the window being exposed first.
    void init()
    {
        QVERIFY(f.Prepare());
        f.StartAgain();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void saveIntoASlotAndLoadItBack();
    void overwriteAsksAndCancelWritesNothing();
    void titleWithACommaSavesNothing();
    void shiftShowsBankTwoUntilTheScan();
    void bankRules();
    void rightClickDeletes();
    void hoveringShowsTheTitle();
    void muxRatioPrompt();
    void menuLoadsTheFixedWorks();

private:
    // The whole text is selected first, so the typed digits replace what the box held instead of
    // being added to it.
    void TypeLength(const char* box, const QString& text)
    {
        auto* edit = f.Find<QLineEdit>(box);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QString Caption(const char* name) { return f.Find<QPushButton>(name)->text(); }
    // A QVERIFY failure here returns from this helper only, and the calling case carries on. The
    // callers pass the modifier state as the event should report it: NoModifier on the press of
    // Shift or Ctrl, and that key's own modifier on its release.
    void KeyToWindow(bool press, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Keys go to the focused control, as the keyboard sends them, one event each (QTest would
        // add presses of the modifier keys of its own).
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(focus, &event);
    }
    // The action is triggered directly by its object name, without opening any menu, so its
    // handler has run by the time the next line executes.
    void Menu(const char* name) { f.window->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }

    testing::WindowFixture f;
};

// The queued input answer is a title, then a comma, then the piece that
// titleWithACommaSavesNothing shows must read "True" for the save to happen. The track number
// label reads "01" after the menu load and "31" after loading slot 3. That shows the slot brought
// back page 3, where LengthS(1) shows the 600 typed there, while track 0 keeps its 3600.
void SlotsTest::saveIntoASlotAndLoadItBack()
{
    TypeLength("LengthS(0)", QStringLiteral("3600"));
    QTest::mouseClick(f.Find<QPushButton>("ChangePage(3)"), Qt::LeftButton);
    TypeLength("LengthS(1)", QStringLiteral("600"));
    f.prompts.Input("Series,True");
    QTest::mouseClick(f.Find<QPushButton>("CmdSave(3)"), Qt::LeftButton);
    QVERIFY(QFile::exists(f.DataFile("work3.dat")));
    QCOMPARE(f.Find<QLabel>("LblOpenedName")->text(), QStringLiteral("Series"));
    QVERIFY(f.Find<QPushButton>("CmdLoad(3)")->isEnabled());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));

    Menu("mnuMenu(0)");
    QCOMPARE(f.Find<QLabel>("TrackNoLabel(0)")->text(), QStringLiteral("01"));
    QTest::mouseClick(f.Find<QPushButton>("CmdLoad(3)"), Qt::LeftButton);
    QCOMPARE(f.Find<QLabel>("TrackNoLabel(0)")->text(), QStringLiteral("31"));
    QCOMPARE(f.Find<QLineEdit>("LengthS(1)")->text(), QStringLiteral("600"));
    QCOMPARE(f.window->Core().Plan().Tracks[0].Length, 3600.0f);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("MPEG Corvane  Series"));
}

// The second click on the same slot asks before overwriting, so it takes a message answer and not
// an input. Cancel leaves the file byte for byte as it was. Ok rewrites it, and although no title
// input is queued for the overwrite, the file still carries TITLE=First.
void SlotsTest::overwriteAsksAndCancelWritesNothing()
{
    TypeLength("LengthS(0)", QStringLiteral("3600"));
    f.prompts.Input("First,True");
    QTest::mouseClick(f.Find<QPushButton>("CmdSave(4)"), Qt::LeftButton);
    const QByteArray first = f.ReadAll(f.DataFile("work4.dat"));

    TypeLength("LengthS(1)", QStringLiteral("60"));
    f.prompts.Answer(core::MessageAnswer::Cancel);
    QTest::mouseClick(f.Find<QPushButton>("CmdSave(4)"), Qt::LeftButton);
    QCOMPARE(f.ReadAll(f.DataFile("work4.dat")), first);

    f.prompts.Answer(core::MessageAnswer::Ok);
    QTest::mouseClick(f.Find<QPushButton>("CmdSave(4)"), Qt::LeftButton);
    QVERIFY(f.ReadAll(f.DataFile("work4.dat")).contains("TITLE=First\r\n"));
    QVERIFY(f.ReadAll(f.DataFile("work4.dat")).contains("Number=2\r\n"));
}

void SlotsTest::titleWithACommaSavesNothing()
{
    // Because the flag piece is not "True", no work file is written at all.
    f.prompts.Input("Se,ries,True"); // the piece after the first comma is "ries", not "True"
    QTest::mouseClick(f.Find<QPushButton>("CmdSave(1)"), Qt::LeftButton);
    QVERIFY(!QFile::exists(f.DataFile("work1.dat")));
}

// Holding Shift shows bank 2, where slot button 3 reads 23, and saving with Shift held writes
// work23.dat (bank 2 times 10 plus 3). Right after the save the captions fall back to bank 0,
// where slot 3 is empty, so its load button is disabled. Pressing Shift again shows bank 2 with
// slot 23 now filled and titled.
void SlotsTest::shiftShowsBankTwoUntilTheScan()
{
    KeyToWindow(true, Qt::Key_Shift, Qt::NoModifier);
    QCOMPARE(Caption("CmdSave(3)"), QStringLiteral("23"));
    QCOMPARE(Caption("CmdLoad(3)"), QStringLiteral("23"));
    f.prompts.Input("Bank two,True");
    QTest::mouseClick(f.Find<QPushButton>("CmdSave(3)"), Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(QFile::exists(f.DataFile("work23.dat")));
    // The scan after the save brings bank 0 back although Shift is still held.
    QCOMPARE(Caption("CmdSave(3)"), QStringLiteral("3"));
    QVERIFY(!f.Find<QPushButton>("CmdLoad(3)")->isEnabled());
    KeyToWindow(false, Qt::Key_Shift, Qt::ShiftModifier);
    QCOMPARE(Caption("CmdSave(3)"), QStringLiteral("3"));

    KeyToWindow(true, Qt::Key_Shift, Qt::NoModifier);
    QVERIFY(f.Find<QPushButton>("CmdLoad(3)")->isEnabled());
    QCOMPARE(f.window->Core().WorkSlots()[23].Title, std::string("Bank two"));
    KeyToWindow(false, Qt::Key_Shift, Qt::ShiftModifier);
}

// Ctrl alone shows bank 1, so button 0 reads 10 until Ctrl is released. With Shift held, button 9
// reads 29, which is 2 times 10 plus 9.
void SlotsTest::bankRules()
{
    KeyToWindow(true, Qt::Key_Control, Qt::NoModifier);
    QCOMPARE(Caption("CmdLoad(0)"), QStringLiteral("10"));
    KeyToWindow(false, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(Caption("CmdLoad(0)"), QStringLiteral("0"));

    // A key pressed with Shift and Ctrl both held switches nothing.
    KeyToWindow(true, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(Caption("CmdLoad(0)"), QStringLiteral("0"));
    KeyToWindow(false, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);

    // With bank 2 shown, Ctrl changes nothing; its release brings bank 0 back while Shift is held.
    KeyToWindow(true, Qt::Key_Shift, Qt::NoModifier);
    QCOMPARE(Caption("CmdLoad(9)"), QStringLiteral("29"));
    KeyToWindow(true, Qt::Key_Control, Qt::ShiftModifier);
    QCOMPARE(Caption("CmdLoad(9)"), QStringLiteral("29"));
    KeyToWindow(false, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(Caption("CmdLoad(9)"), QStringLiteral("9"));
    KeyToWindow(false, Qt::Key_Shift, Qt::ShiftModifier);
    QCOMPARE(Caption("CmdLoad(9)"), QStringLiteral("9"));
}

// A right click on an enabled load button asks before deleting. Cancel keeps work5.dat, and Ok
// removes it and disables the button.
void SlotsTest::rightClickDeletes()
{
    f.prompts.Input("Doomed,True");
    QTest::mouseClick(f.Find<QPushButton>("CmdSave(5)"), Qt::LeftButton);
    auto* load = f.Find<QPushButton>("CmdLoad(5)");
    QVERIFY(load->isEnabled());

    f.prompts.Answer(core::MessageAnswer::Cancel);
    QTest::mouseClick(load, Qt::RightButton);
    QVERIFY(QFile::exists(f.DataFile("work5.dat")));

    f.prompts.Answer(core::MessageAnswer::Ok);
    QTest::mouseClick(load, Qt::RightButton);
    QVERIFY(!QFile::exists(f.DataFile("work5.dat")));
    QVERIFY(!load->isEnabled());
    // The opened title stays although its file is gone; a disabled button reacts to nothing.
    QCOMPARE(f.Find<QLabel>("LblOpenedName")->text(), QStringLiteral("Doomed"));
    // No answer is queued for this click.
    QTest::mouseClick(load, Qt::RightButton);
}

// Hovering the load button of a saved slot puts its title in LblSaveName, and hovering the save
// button of the empty slot 6 clears the label. QTRY is used because the label changes while events
// are processed.
void SlotsTest::hoveringShowsTheTitle()
{
    f.prompts.Input("Hover me,True");
    QTest::mouseClick(f.Find<QPushButton>("CmdSave(2)"), Qt::LeftButton);
    QTest::mouseMove(f.Find<QPushButton>("CmdLoad(2)"));
    QTRY_COMPARE(f.Find<QLabel>("LblSaveName")->text(), QStringLiteral("Hover me"));
    QTest::mouseMove(f.Find<QPushButton>("CmdSave(6)"));
    QTRY_COMPARE(f.Find<QLabel>("LblSaveName")->text(), QString());
}

// OptMpeg(2) is the button whose right click opens the ratio prompt; OptMpeg(4) stays the selected
// mode throughout. Three answers are queued in order: 0.5 is refused with a message, then 1.2 is
// accepted.
void SlotsTest::muxRatioPrompt()
{
    auto* user = f.Find<QPushButton>("OptMpeg(2)");
    QTest::mouseClick(f.Find<QPushButton>("OptMpeg(4)"), Qt::LeftButton);
    f.window->Core().Plan().UserMuxRatio = 1.0119;

    f.prompts.Input("0.5,True");
    f.prompts.Answer(core::MessageAnswer::Ok); // "１以上を指定してください"
    f.prompts.Input("1.2,True");
    QTest::mouseClick(user, Qt::RightButton);
    // Both input boxes start from 1.0119, so the refused 0.5 is not offered again. The refusal
    // message is the second prompt asked, between the two input boxes.
    QCOMPARE(testing::ToQStringList(f.prompts.InitialTexts()),
             (QStringList{QStringLiteral("1.0119"), QStringLiteral("1.0119")}));
    QCOMPARE(testing::Asked(f.prompts)[1], QStringLiteral("１以上を指定してください"));
    QCOMPARE(f.window->Core().Plan().UserMuxRatio, 1.2);
    QVERIFY(f.Find<QPushButton>("OptMpeg(4)")->isChecked()); // the mode stays

    // A comma typed into the field splits the answer early: Cancel still sets 1.
    f.prompts.Input("1,5,False");
    QTest::mouseClick(user, Qt::RightButton);
    QCOMPARE(f.window->Core().Plan().UserMuxRatio, 1.0);

    // With the flag piece False the ratio keeps the 1.0 set just before.
    f.prompts.Input("2,False");
    QTest::mouseClick(user, Qt::RightButton);
    QCOMPARE(f.window->Core().Plan().UserMuxRatio, 1.0);

    // A left click selects the mode and asks nothing.
    QTest::mouseClick(user, Qt::LeftButton);
    QVERIFY(user->isChecked());
}

// Menu entry 4, with no saved work present, only reports that through a message answered Ok. Entry
// 2 opens a fixed sample work and points the work folder at the data path.
void SlotsTest::menuLoadsTheFixedWorks()
{
    f.prompts.Answer(core::MessageAnswer::Ok);
    Menu("mnuMenu(4)");
    QCOMPARE(testing::Asked(f.prompts).back(), QStringLiteral("保存されたデータがありません。"));

    Menu("mnuMenu(2)");
    QVERIFY(f.Find<QLabel>("LblOpenedName")->text().startsWith(QStringLiteral("サンプル")));
    QCOMPARE(f.window->Core().Paths().WorkFolder, f.window->Core().Paths().DataPath);
}

CORVANE_WINDOW_TEST_MAIN(SlotsTest)

#include "SlotsTest.moc"
