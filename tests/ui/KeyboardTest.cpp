// The main window without a mouse, offscreen: the Tab chain, Enter on buttons, F1, Ctrl+Q (also during
// a drop), the common audio rate by Up and Down, the slot titles on focus, and the focus sink, which
// neither Tab nor a screen reader finds.
#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

using namespace corvane;

class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(f.Prepare());
        f.StartAgain();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void tabStopsAtEveryControlButTheFocusSink();
    void enterPressesTheButtonWithTheFocus();
    void f1OpensTheHelpAsTheMenuDoes();
    void ctrlQClosesAsAnyCloseDoes();
    void ctrlQDuringADropClosesOnceTheFileAtHandIsDone();
    void upAndDownStepTheCommonAudioRate();
    void aSlotButtonReachedByTabShowsItsTitle();
    void screenReadersDoNotSeeTheFocusSink();

private:
    QWidget* Focus() { return QApplication::focusWidget(); }
    QString FocusName() { return Focus() == nullptr ? QString() : Focus()->objectName(); }
    // One key going down or up at the focused control, as the keyboard sends it (QTest would add presses
    // of the modifier keys of its own).
    void KeyToWindow(bool press, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QVERIFY(Focus() != nullptr);
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(Focus(), &event);
    }
    // Ctrl held, then Q, as a user closes the window.
    void CtrlQ()
    {
        KeyToWindow(true, Qt::Key_Control, Qt::NoModifier);
        KeyToWindow(true, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
    }
    QString Caption(const char* name) { return f.Find<QPushButton>(name)->text(); }
    void TypeLength(const char* box, const QString& text)
    {
        auto* edit = f.Find<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    testing::WindowFixture f;
};

void KeyboardTest::tabStopsAtEveryControlButTheFocusSink()
{
    // From the medium size round to it again. Of an option group Tab stops at the selected option only
    // (the defaults select the first format, the first unit and the mode VCD), and never at a disabled
    // control: here every load button (no slot is saved) and the rows' rates.
    QStringList expected{QStringLiteral("MSize"),      QStringLiteral("LblAllABit"), QStringLiteral("OptFormat(0)"),
                         QStringLiteral("OptByte(0)"), QStringLiteral("OptMpeg(0)"), QStringLiteral("ChkOnTop")};
    for (const char* column : {"VideoCHK", "AudioCHK", "LengthS", "CmdSave"}) {
        for (int row = 0; row < 10; ++row) {
            expected << QStringLiteral("%1(%2)").arg(QLatin1String(column)).arg(row);
        }
    }
    expected << QStringLiteral("ChangePage(0)");

    f.Find<QLineEdit>("MSize")->setFocus();
    QStringList chain;
    do {
        chain << FocusName();
        QTest::keyClick(Focus(), Qt::Key_Tab);
    } while (FocusName() != QStringLiteral("MSize") && chain.size() <= expected.size());
    QCOMPARE(chain, expected);

    // A press on an option still hands the focus to the sink, and Tab goes on from there; the option
    // selected is the group's stop now.
    QTest::mouseClick(f.Find<QPushButton>("OptMpeg(4)"), Qt::LeftButton);
    QCOMPARE(FocusName(), QStringLiteral("Command1"));
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("MSize"));
    for (int stop = 0; stop < 4; ++stop) {
        QTest::keyClick(Focus(), Qt::Key_Tab);
    }
    QCOMPARE(FocusName(), QStringLiteral("OptMpeg(4)"));
}

void KeyboardTest::enterPressesTheButtonWithTheFocus()
{
    TypeLength("LengthS(0)", QStringLiteral("3600"));
    f.prompts.Input("Keyboard,True");
    f.Find<QPushButton>("CmdSave(3)")->setFocus();
    QTest::keyClick(Focus(), Qt::Key_Return);
    QVERIFY(QFile::exists(f.DataFile("work3.dat")));
    QCOMPARE(FocusName(), QStringLiteral("CmdSave(3)"));

    // A page button shows its page and gives the focus away, as a click does.
    f.Find<QPushButton>("ChangePage(2)")->setFocus();
    QTest::keyClick(Focus(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f.Find<QLabel>("TrackNoLabel(0)")->text(), QStringLiteral("21"));
    QCOMPARE(FocusName(), QStringLiteral("Command1"));

    f.Find<QPushButton>("CmdLoad(3)")->setFocus();
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("MPEG Corvane  Keyboard"));
    QCOMPARE(f.Find<QLabel>("TrackNoLabel(0)")->text(), QStringLiteral("01"));

    // A check box is no button: Enter leaves it, Space toggles it.
    auto* fixed = f.Find<QCheckBox>("VideoCHK(1)");
    fixed->setFocus();
    QTest::keyClick(fixed, Qt::Key_Return);
    QVERIFY(!fixed->isChecked());
    QTest::keyClick(fixed, Qt::Key_Space);
    QVERIFY(fixed->isChecked());
}

void KeyboardTest::f1OpensTheHelpAsTheMenuDoes()
{
    // The program folder has no help document: the menu's Help says so, and F1 takes the same way.
    f.prompts.Answer(core::MessageAnswer::Ok);
    f.window->findChild<QAction*>(QStringLiteral("mnuMenu(10)"))->trigger();
    TypeLength("LengthS(0)", QStringLiteral("60"));
    f.prompts.Answer(core::MessageAnswer::Ok);
    QTest::keyClick(Focus(), Qt::Key_F1);
    const QStringList asked = testing::Asked(f.prompts);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1], asked[0]);
    QCOMPARE(f.Find<QLineEdit>("LengthS(0)")->text(), QStringLiteral("60"));
    QCOMPARE(f.window->View().BeepCount(), 0);
}

void KeyboardTest::ctrlQClosesAsAnyCloseDoes()
{
    TypeLength("LengthS(0)", QStringLiteral("3600"));
    KeyToWindow(true, Qt::Key_Control, Qt::NoModifier);
    QCOMPARE(Caption("CmdLoad(4)"), QStringLiteral("14"));
    KeyToWindow(true, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
    QVERIFY(f.window->ShutDownDone());
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.ReadAll(f.DataFile("worksave.dat")).contains("\r\n0=0,1593,0,224,3600,0\r\n"));
    QVERIFY(f.ReadAll(f.DataFile("default.ini")).contains("\r\nTop="));
    QCOMPARE(Caption("CmdLoad(4)"), QStringLiteral("4"));
    QCOMPARE(f.Find<QLineEdit>("LengthS(0)")->text(), QStringLiteral("3600"));
    QCOMPARE(f.window->View().BeepCount(), 0);
}

void KeyboardTest::ctrlQDuringADropClosesOnceTheFileAtHandIsDone()
{
    f.prober.answers = {{"one.wav", "3,done..."}, {"two.wav", "5,done..."}, {"three.wav", "2,done..."}};
    bool closedAtOnce = true;
    QString bankAfterwards;
    f.Find<QLineEdit>("LengthS(0)")->setFocus();
    f.prober.whileMeasuring = [&](const std::string& path) {
        if (path.ends_with("/two.wav")) {
            CtrlQ();
            closedAtOnce = f.window->ShutDownDone() || !f.window->isVisible();
            bankAfterwards = Caption("CmdLoad(4)");
        }
    };
    QVERIFY(testing::DropFiles(f.Find<QLineEdit>("InfoLabel(0)"),
                               {f.ProgramFile("one.wav"), f.ProgramFile("two.wav"), f.ProgramFile("three.wav")}));
    QTRY_VERIFY_WITH_TIMEOUT(f.window->ShutDownDone(), 10000);
    QVERIFY2(!closedAtOnce, "the window closed in the middle of the drop");
    QCOMPARE(bankAfterwards, QStringLiteral("4"));
    QCOMPARE(f.prober.probed.size(), std::size_t{2});
    // What was measured before the close stays, and is saved as the last work.
    const QByteArray saved = f.ReadAll(f.DataFile("worksave.dat"));
    QVERIFY(saved.contains("\r\nNumber=1\r\n") && saved.contains(",224,3,0\r\n"));
}

void KeyboardTest::upAndDownStepTheCommonAudioRate()
{
    f.Find<QLineEdit>("MSize")->setFocus();
    QTest::keyClick(Focus(), Qt::Key_Tab);
    auto* audio = f.Find<QLineEdit>("LblAllABit");
    QCOMPARE(Focus(), audio);
    QTest::keyClick(audio, Qt::Key_Up);
    QCOMPARE(audio->text(), QStringLiteral("240"));
    QCOMPARE(f.window->Core().Plan().Tracks[69].AudioBitrate, 240.0f);
    QTest::keyClick(audio, Qt::Key_9);
    QTest::keyClick(audio, Qt::Key_Down);
    QTest::keyClick(audio, Qt::Key_Down);
    QCOMPARE(audio->text(), QStringLiteral("208"));
    QCOMPARE(f.Find<QLineEdit>("AudioBit(0)")->text(), QStringLiteral("208"));
    QCOMPARE(f.window->View().BeepCount(), 0);
}

void KeyboardTest::aSlotButtonReachedByTabShowsItsTitle()
{
    auto* save = f.Find<QPushButton>("CmdSave(2)");
    const auto description = [save] {
        return QAccessible::queryAccessibleInterface(save)->text(QAccessible::Description);
    };
    // A screen reader reads the slot's title, then the button's balloon text.
    const QString balloon = description();
    QVERIFY(!balloon.isEmpty());
    const QString titled = QStringLiteral("Disc 2\n") + balloon;
    f.prompts.Input("Disc 2,True");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(description(), titled);
    QVERIFY(QAccessible::queryAccessibleInterface(f.Find<QPushButton>("CmdLoad(2)"))
                ->text(QAccessible::Description)
                .startsWith(QStringLiteral("Disc 2\n")));

    f.Find<QPushButton>("CmdSave(1)")->setFocus();
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QCOMPARE(Focus(), save);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Disc 2"));

    // Ctrl brings up slot 12 in the column, which is empty: its tip goes, and comes back with slot 2.
    KeyToWindow(true, Qt::Key_Control, Qt::NoModifier);
    QCOMPARE(save->text(), QStringLiteral("12"));
    QCOMPARE(description(), balloon);
    QTRY_VERIFY(!QToolTip::isVisible());
    KeyToWindow(false, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(description(), titled);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Disc 2"));
}

void KeyboardTest::screenReadersDoNotSeeTheFocusSink()
{
    QStringList seen;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (node->object() != nullptr) {
            seen << node->object()->objectName();
        }
        for (int i = 0; i < node->childCount(); ++i) {
            if (QAccessibleInterface* child = node->child(i)) {
                QCOMPARE(node->indexOfChild(child), i);
                walk(child);
            }
        }
    };
    walk(QAccessible::queryAccessibleInterface(f.window.get()));
    for (const char* control : {"MSize", "LblAllABit", "OptMpeg(2)", "CmdLoad(9)", "ChangePage(6)"}) {
        QVERIFY2(seen.contains(QLatin1String(control)), control);
    }
    QVERIFY(!seen.contains(QStringLiteral("Command1")));
    // Asked about directly, as when it has the focus, it is nothing to read.
    QAccessibleInterface* sink = QAccessible::queryAccessibleInterface(f.Find<QPushButton>("Command1"));
    QVERIFY(sink->state().invisible);
    QCOMPARE(sink->text(QAccessible::Name), QString());
}

CORVANE_WINDOW_TEST_MAIN(KeyboardTest)

#include "KeyboardTest.moc"
