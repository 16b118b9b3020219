// The main window with real widgets, offscreen: typing, keys, spins, start-up and shutdown.
#include "ui/Form1.h"

#include "WindowFixture.h"
#include "core/FixedTexts.h"
#include "settings/ProfileStore.h"
#include "ui/ElidingLabel.h"
#include "ui/FrameMargins.h"
#include "ui/QtView.h"
#include "ui/SessionGuard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace corvane;

class Form1Test : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before and cleanup after every test slot, so each test begins with a
    // prepared fixture and ends with its finish check; a false Prepare fails the test before its
    // body runs.
    void init() { QVERIFY(f.Prepare()); }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void typingAPlanRecalculates();
    void refusedKeysBeepAndChangeNothing();
    void pasteByAnyWayGoesThroughTheFilter();
    void arrowKeysStepTheNumber();
    void spinStepsItsPartner();
    void optionsAndCheckBoxesRecalculate();
    void firstRunCreatesTheDefaultsAndGreets();
    void closingSavesTheLastWorkAndThePlace();
    void theSessionsEndSavesWithoutClosing();
    void laterRunsRestoreThePlace();
    void aRestoredWindowLiesWhollyOnTheScreen();
    void aClickOnABoxWithoutKeysTakesTheFocus();
    void longCaptionsAreShownCutAndKeptWhole();
    void aTitleTooWideForItsLabelEndsInAnEllipsisAndShowsWholeInItsTip();

private:
    // Restarts the window through the fixture and waits until it is exposed, so that key and mouse
    // events reach real, shown widgets; a QVERIFY failure here returns only from this helper, and
    // the failure is still recorded for the calling test.
    void Start()
    {
        f.StartAgain();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    }
    // Controls are looked up by their object names, which for control arrays take the form
    // "Name(index)", as in "LengthS(0)".
    template <typename T>
    T* Find(const char* name)
    {
        return f.Find<T>(name);
    }
    QString DataFile(const char* name) const { return f.DataFile(name); }
    static QByteArray ReadAll(const QString& path) { return testing::WindowFixture::ReadAll(path); }

    testing::WindowFixture f;
};

// Typing one length drives the whole recalculation: the video bitrate, the size, the total time
// and the row numbers all follow from it.
void Form1Test::typingAPlanRecalculates()
{
    Start();
    auto* length = Find<QLineEdit>("LengthS(0)");
    // Selecting first makes the typed text replace the box's text instead of adding to it.
    length->selectAll();
    QTest::keyClicks(length, QStringLiteral("3600"));
    QCOMPARE(Find<QLineEdit>("VideoBit(0)")->text(), QStringLiteral("1593"));
    QCOMPARE(Find<QLineEdit>("InfoLabel(0)")->text(), QStringLiteral("791.4MB"));
    // 3600 seconds is shown as hours, minutes and seconds, here 1:0:0.
    QCOMPARE(Find<QLabel>("LblTime")->text(), QStringLiteral("1:0:0"));
    // Rows are numbered from 1, so the tenth row of the first page reads 10.
    QCOMPARE(Find<QLabel>("TrackNoLabel(9)")->text(), QStringLiteral("10"));
    // The captions come from the language file, every row alike.
    QCOMPARE(Find<QCheckBox>("VideoCHK(7)")->text(), Find<QCheckBox>("VideoCHK(0)")->text());
    QVERIFY(!Find<QCheckBox>("VideoCHK(0)")->text().isEmpty());
}

void Form1Test::refusedKeysBeepAndChangeNothing()
{
    Start();
    auto& view = f.window->View();
    auto* size = Find<QLineEdit>("MSize");
    size->setFocus();
    // The caret goes to the end with no selection, so each key appends to the starting "702".
    size->end(false);
    QTest::keyClick(size, Qt::Key_A);
    // A letter is refused: the text stays as it was and one beep is counted.
    QCOMPARE(size->text(), QStringLiteral("702"));
    QCOMPARE(view.BeepCount(), 1);
    QTest::keyClicks(size, QStringLiteral(".55"));
    QCOMPARE(size->text(), QStringLiteral("702.55"));
    QTest::keyClick(size, Qt::Key_5);
    // With two digits already after the point, a third is refused, which brings the beep count to
    // two.
    QCOMPARE(size->text(), QStringLiteral("702.55"));
    QCOMPARE(view.BeepCount(), 2);

    // The common audio box takes no keys at all, silently.
    auto* audio = Find<QLineEdit>("LblAllABit");
    QTest::keyClick(audio, Qt::Key_9);
    QTest::keyClick(audio, Qt::Key_Backspace);
    QCOMPARE(audio->text(), QStringLiteral("224"));
    // The count stays at two, which shows that this box refuses keys without beeping.
    QCOMPARE(view.BeepCount(), 2);

    // Backspace is never refused.
    QTest::keyClick(size, Qt::Key_Backspace);
    QCOMPARE(size->text(), QStringLiteral("702.5"));
}

void Form1Test::pasteByAnyWayGoesThroughTheFilter()
{
    Start();
    auto* length = Find<QLineEdit>("LengthS(0)");
    length->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("12a"));
    QTest::keyClick(length, Qt::Key_Insert, Qt::ShiftModifier);
    // Both paste keys are tried with "12a"; the letter makes the filter refuse the whole paste, so
    // the selected "0" stays, and each refusal beeps once.
    QCOMPARE(length->text(), QStringLiteral("0"));
    QTest::keyClick(length, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(length->text(), QStringLiteral("0"));
    QCOMPARE(f.window->View().BeepCount(), 2);

    QGuiApplication::clipboard()->setText(QStringLiteral("42"));
    length->selectAll();
    QTest::keyClick(length, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(length->text(), QStringLiteral("42"));
    // An accepted paste replaces the selection and reaches the plan, exactly as typing does.
    QCOMPARE(f.window->Core().Plan().Tracks[0].Length, 42.0f);

    // Ctrl+A selects; it is no character for the filter.
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(length->selectedText(), QStringLiteral("42"));
    // Dropping text would be another way to paste, so the box takes no drops at all.
    QVERIFY(!length->acceptDrops());
}

void Form1Test::arrowKeysStepTheNumber()
{
    Start();
    auto* length = Find<QLineEdit>("LengthS(2)");
    QTest::keyClick(length, Qt::Key_Up, Qt::ShiftModifier);
    // Arrow keys change the number by steps, and the step depends on the modifier: Ctrl+Up goes
    // from 50 to 60, and a plain Down then goes from 60 to 59.
    QCOMPARE(length->text(), QStringLiteral("50"));
    QTest::keyClick(length, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(length->text(), QStringLiteral("60"));
    QTest::keyClick(length, Qt::Key_Down);
    QCOMPARE(length->text(), QStringLiteral("59"));
    QCOMPARE(f.window->Core().Plan().Tracks[2].Length, 59.0f);
    // Giving the third row a length makes three tracks used.
    QCOMPARE(f.window->Core().Plan().UsedTracks, 3);
}

void Form1Test::spinStepsItsPartner()
{
    Start();
    auto* length = Find<QLineEdit>("LengthS(0)");
    length->selectAll();
    QTest::keyClicks(length, QStringLiteral("83.48"));
    auto* spin = Find<QWidget>("UDLength(0)");
    const auto arrows = spin->findChildren<QToolButton*>();
    QCOMPARE(arrows.size(), 2);
    // The order of the two arrow buttons among the spin's children is not relied on; the up button
    // is picked by its arrow type.
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QTest::mouseClick(up, Qt::LeftButton);
    // One step up from 83.48 adds 1 and keeps the fraction, giving 84.48.
    QCOMPARE(length->text(), QStringLiteral("84.48"));
    QCOMPARE(f.window->Core().Plan().Tracks[0].Length, 84.48f);

    // The common audio bitrate's spin reaches every track without its own.
    const auto common = Find<QWidget>("UDAllAudioBit")->findChildren<QToolButton*>();
    QToolButton* commonUp = common[0]->arrowType() == Qt::UpArrow ? common[0] : common[1];
    QTest::mouseClick(commonUp, Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>("LblAllABit")->text(), QStringLiteral("240"));
    // 224 goes to 240 in one step. Index 69 is the last of the seventy tracks (seven pages of ten,
    // since page 6 starts at track 61), so the common rate reaches even tracks off the current
    // page.
    QCOMPARE(f.window->Core().Plan().Tracks[69].AudioBitrate, 240.0f);
}

void Form1Test::optionsAndCheckBoxesRecalculate()
{
    Start();
    auto* length = Find<QLineEdit>("LengthS(0)");
    length->selectAll();
    QTest::keyClicks(length, QStringLiteral("3600"));
    QTest::mouseClick(Find<QPushButton>("OptFormat(1)"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("OptByte(1)"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("OptMpeg(1)"), Qt::LeftButton);
    // For the same length of 3600, the other format, byte and MPEG options lower the video bitrate
    // from 1593 to 1351.
    QCOMPARE(Find<QLineEdit>("VideoBit(0)")->text(), QStringLiteral("1351"));
    // The MPEG options are exclusive: choosing one clears the one chosen before.
    QVERIFY(!Find<QPushButton>("OptMpeg(0)")->isChecked());

    QTest::mouseClick(Find<QCheckBox>("VideoCHK(0)"), Qt::LeftButton);
    // A row's video bitrate box is disabled until that row's check box is ticked.
    QVERIFY(Find<QLineEdit>("VideoBit(0)")->isEnabled());

    QTest::mouseClick(Find<QPushButton>("ChangePage(6)"), Qt::LeftButton);
    QCOMPARE(Find<QLabel>("TrackNoLabel(0)")->text(), QStringLiteral("61"));
    // After the page changes, row 0 shows track 61 and takes that track's state, so the box that
    // was enabled on page 0 is disabled again.
    QVERIFY(!Find<QLineEdit>("VideoBit(0)")->isEnabled());
}

void Form1Test::firstRunCreatesTheDefaultsAndGreets()
{
    f.prompts.Answer(core::MessageAnswer::Ok); // open the sample
    // The queued answers are taken in the order the prompts come, and the test expects exactly two
    // prompts.
    f.prompts.Answer(core::MessageAnswer::Ok);
    // With no default.ini present, this start is a first run.
    f.StartWindow();
    QVERIFY(QFile::exists(DataFile("default.ini")));
    QCOMPARE(testing::Asked(f.prompts).size(), 2);
    QVERIFY(
        testing::Asked(f.prompts)[0].startsWith(QStringLiteral("MPEG Corvaneをご利用頂きありがとうございます。\r\n")));
    QVERIFY(testing::Asked(f.prompts)[1].contains(QStringLiteral("Tutorial")));
    QVERIFY(Find<QLabel>("LblOpenedName")->text().startsWith(QStringLiteral("サンプル")));
    // The caption is the program name followed by two spaces and the opened work's name.
    QVERIFY(f.window->windowTitle().startsWith(QStringLiteral("MPEG Corvane  ")));
}

void Form1Test::closingSavesTheLastWorkAndThePlace()
{
    Start();
    auto* length = Find<QLineEdit>("LengthS(0)");
    length->selectAll();
    QTest::keyClicks(length, QStringLiteral("3600"));
    f.window->close();
    // Closing the window writes the last work as CRLF text. Track 0's row holds the recalculated
    // 1593, the audio 224 and the typed length 3600.
    const QByteArray saved = ReadAll(DataFile("worksave.dat"));
    QVERIFY(saved.startsWith("[HEAD]\r\nTITLE=LastWork\r\n"));
    QVERIFY(saved.contains("\r\n0=0,1593,0,224,3600,0\r\n"));
    const QByteArray defaults = ReadAll(DataFile("default.ini"));
    // Closing also stores the window's place in default.ini.
    QVERIFY(defaults.contains("\r\nTop="));
    QVERIFY(defaults.contains("\r\nLeft="));
}

void Form1Test::theSessionsEndSavesWithoutClosing()
{
    Start();
    // The queued input answers the save prompt, and its first field becomes the work's title,
    // "Disc 1".
    f.prompts.Input("Disc 1,True");
    QTest::mouseClick(Find<QPushButton>("CmdSave(3)"), Qt::LeftButton);
    auto* length = Find<QLineEdit>("LengthS(0)");
    length->selectAll();
    // This edit comes after the save, so the work differs from the saved "Disc 1" when the session
    // ends.
    QTest::keyClicks(length, QStringLiteral("3600"));
    const QString caption = f.window->windowTitle();

    // What the commit-data request of a session manager runs.
    ui::SessionGuard guard(*f.window);
    guard.CommitData();
    QVERIFY(ReadAll(DataFile("worksave.dat")).contains("\r\n0=0,1593,0,224,3600,0\r\n"));
    const QByteArray defaults = ReadAll(DataFile("default.ini"));
    QVERIFY(defaults.contains("\r\nTop=") && defaults.contains("\r\nLeft="));
    // The window goes on as it was: open, showing the work it showed.
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->ShutDownDone());
    QCOMPARE(f.window->windowTitle(), caption);
    QCOMPARE(Find<QLabel>("LblOpenedName")->text(), QStringLiteral("Disc 1"));
    // Saving the last work neither reloads nor renames the current work: the unsaved length of
    // 3600 is still in the plan.
    QCOMPARE(f.window->Core().Plan().Tracks[0].Length, 3600.0f);
}

void Form1Test::laterRunsRestoreThePlace()
{
    Start();
    f.window->move(45, 60);
    // The frame's corner is read after the move, so the comparison after the restart uses the
    // place the window system actually gave.
    const QPoint place = f.window->frameGeometry().topLeft();
    f.window->close();
    f.StartWindow();
    QCOMPARE(f.window->frameGeometry().topLeft(), place);

    // A top past the bottom of the screen is centred again; the left stays as saved.
    f.window->close();
    const auto ini = DataFile("default.ini").toStdString();
    QVERIFY(settings::WriteIni("HEAD", "Top", "999999", ini));
    QVERIFY(settings::WriteIni("HEAD", "Left", "300", ini));
    f.StartWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The file's values are 15 times the pixels: a saved Left of 300 places the frame at 20, just
    // as 5895 and 4260 below become 393 and 284.
    QCOMPARE(f.window->frameGeometry().left(), 20);
    // A worked case: on a screen 1024 high with a frame 600 high, the top is expected at (1024 -
    // 600) / 2 = 212.
    const int centred = (screen.height() - f.window->frameGeometry().height()) / 2;
    // The size is known only roughly before the window first shows: allow a few pixels.
    QVERIFY2(qAbs(f.window->frameGeometry().top() - centred) <= 3,
             qPrintable(QStringLiteral("top %1, centred %2").arg(f.window->frameGeometry().top()).arg(centred)));
}

// A place saved at scale 1 on a large screen: read back on this screen, or at scale 2 (the CTest entry
// ui.Form1Test.atScaleTwo runs this on a 1280 x 1024 screen so), it would leave most of the window off.
void Form1Test::aRestoredWindowLiesWhollyOnTheScreen()
{
    Start();
    f.window->close();
    const auto ini = DataFile("default.ini").toStdString();
    QVERIFY(settings::WriteIni("HEAD", "Top", "4260", ini));
    QVERIFY(settings::WriteIni("HEAD", "Left", "5895", ini));
    f.StartWindow();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // The window's own screen is used, not the primary one, because the window is clamped against
    // the screen it is on.
    const QRect available = f.window->screen()->availableGeometry();
    // The window as the start placed it: its frame's corner, and the frame the window system said it would
    // draw (the offscreen platform draws one it gives no word of; a window manager's is told).
    const QRect frame(f.window->frameGeometry().topLeft(),
                      f.window->size().grownBy(ui::ExpectedFrameMargins(f.window->windowFlags(), f.window->size())));
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("the window at %1,%2 %3x%4 on %5x%6")
                                                       .arg(frame.left())
                                                       .arg(frame.top())
                                                       .arg(frame.width())
                                                       .arg(frame.height())
                                                       .arg(available.width())
                                                       .arg(available.height())));
    // Moved no further than it takes from the saved place, 393,284 in pixels.
    QCOMPARE(frame.left(), std::min(393, available.right() + 1 - frame.width()));
    QCOMPARE(frame.top(), std::min(284, available.bottom() + 1 - frame.height()));
}

void Form1Test::aClickOnABoxWithoutKeysTakesTheFocus()
{
    Start();
    f.window->activateWindow();
    // Focus only moves between widgets of an active window, so the test waits for activation
    // before it checks where the focus goes.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto* length = Find<QLineEdit>("LengthS(0)");
    for (const char* box : {"LblAllABit", "InfoLabel(4)"}) {
        // Each pass clicks the length box first, giving it the focus again after the previous pass
        // moved it away.
        QTest::mouseClick(length, Qt::LeftButton);
        length->selectAll();
        QTest::keyClicks(length, QStringLiteral("100"));
        QCOMPARE(QApplication::focusWidget(), length);
        // The digit typed after the click must not make the length 1007.
        QTest::mouseClick(Find<QLineEdit>(box), Qt::LeftButton);
        // Both boxes refuse keys, but clicking one must still take the focus away from the length
        // box.
        QVERIFY2(QApplication::focusWidget() != length, box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
        QCOMPARE(length->text(), QStringLiteral("100"));
    }
    // The 7 typed into the common audio box is ignored, so its rate stays at 224.
    QCOMPARE(Find<QLineEdit>("LblAllABit")->text(), QStringLiteral("224"));
}

void Form1Test::longCaptionsAreShownCutAndKeptWhole()
{
    Start();
    // A title of a work file can be of any length: the window shows its beginning, the program keeps
    // it whole (an overwrite stores the title shown in LblOpenedName).
    const QString title = QString(10000, QChar(0x3042));
    auto& view = f.window->View();
    view.SetText("LblOpenedName", title.toStdString());
    view.SetText("Form1", "MPEG Corvane  " + title.toStdString());
    QCOMPARE(Find<QLabel>("LblOpenedName")->text().size(), 4096);
    // The label shows 4096 characters, and the first 4095 of them match the title's beginning.
    QVERIFY(Find<QLabel>("LblOpenedName")->text().startsWith(title.left(4095)));
    QCOMPARE(f.window->windowTitle().size(), 4096);
    // The view keeps the whole title, even though the label shows only its beginning.
    QCOMPARE(QString::fromStdString(view.Text("LblOpenedName")), title);
    view.SetText("LblOpenedName", "Disc 1");
    QCOMPARE(view.Text("LblOpenedName"), std::string("Disc 1"));
    QCOMPARE(Find<QLabel>("LblOpenedName")->text(), QStringLiteral("Disc 1"));
}

void Form1Test::aTitleTooWideForItsLabelEndsInAnEllipsisAndShowsWholeInItsTip()
{
    for (const char* language : {"Japanese", "English"}) {
        // Each pass removes the saved settings, so it starts without the previous pass's
        // default.ini.
        QFile::remove(DataFile("default.ini"));
        f.StartAgain(language);
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // This menu action opens the sample, whose title is compared below with the fixed sample
        // title for the language.
        testing::FindOrFail<QAction>(f.window.get(), "mnuMenu(2)")->trigger();
        auto* label = qobject_cast<ui::ElidingLabel*>(Find<QLabel>("LblOpenedName"));
        QVERIFY(label != nullptr);
        // The sample's title, in the interface language, is wider than the label.
        const QString title = QString::fromStdString(core::FixedTextIn(core::FixedText::SampleTitle, language));
        QCOMPARE(label->text(), title);
        const QString shown = label->Shown();
        // The shown text is a prefix of the title followed by the ellipsis character U+2026, and
        // its width fits the label's contents rectangle.
        QVERIFY2(shown.endsWith(QChar(0x2026)) && title.startsWith(shown.chopped(1)), qPrintable(shown));
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
        // Hovering shows it whole.
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(label, &hover);
        // The tip is compared with the title in HTML-escaped form, so characters such as < in a
        // title cannot act as markup.
        QVERIFY2(QToolTip::text().contains(title.toHtmlEscaped()), qPrintable(QToolTip::text()));
        QToolTip::hideText();

        // A title that fits shows whole, without a tip.
        f.window->View().SetText("LblOpenedName", "Disc <1>");
        // The angle brackets in "Disc <1>" check that a title that fits is shown literally and
        // leaves the tip empty.
        QCOMPARE(label->Shown(), QStringLiteral("Disc <1>"));
        QCOMPARE(label->Tip(), QString());
    }
    // A caption with a fixed tip keeps that tip below the whole text.
    auto* caption = qobject_cast<ui::ElidingLabel*>(Find<QLabel>("Label1(3)"));
    QVERIFY(caption != nullptr);
    caption->setText(QString(80, QLatin1Char('W')));
    // For a caption that has its own tooltip, the tip holds the whole text, then a <br>, then the
    // fixed tooltip.
    QVERIFY(caption->Tip().contains(QString(80, QLatin1Char('W')) + QStringLiteral("<br>") + caption->toolTip()));
}

CORVANE_WINDOW_TEST_MAIN(Form1Test)

#include "Form1Test.moc"
