// The program's questions as the real boxes show them: a text of any length is cut for display, line by
// line, while the answer handed back stays whole; the buttons speak the interface language.
#include "ui/QtPrompts.h"

#include "WindowFixture.h"
#include "core/FixedTexts.h"
#include "ui/AboutBox.h"
#include "ui/CustomSettingsDialog.h"
#include "ui/QtTranslation.h"
#include "ui/SystemInfo.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <string>

using namespace corvane;

namespace {

// The single-character horizontal ellipsis, U+2026, ends every text cut for display; the tests
// compare against it directly.
const QChar kEllipsis(0x2026);

// What a text of more than 4096 characters shows: its first 4095 and an ellipsis.
QString Cut(const QString& text)
{
    // A 5000-character line thus shows as 4095 of its characters and the ellipsis, 4096 in all;
    // the whole text never reaches the box.
    return text.left(4095) + kEllipsis;
}

// The prompts take std::string, and QString::toStdString gives UTF-8, so a hiragana line of 5000
// characters arrives as 15000 bytes yet must still be cut by characters.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// Hands the next modal box to `look` once it is open; `look` closes it.
class NextBox
{
public:
    // The prompt's call blocks in the modal box's own event loop, so nothing after it can reach
    // the box; this timer fires inside that loop every 10 ms until a QDialog is the active modal
    // widget.
    explicit NextBox(std::function<void(QDialog&)> look)
        : m_look(std::move(look))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // Stopping before `look` runs keeps the same box, or one opened later, from being
                // handed over twice.
                m_timer.stop();
                m_seen = true;
                m_look(*box);
            }
        });
        m_timer.start(10);
    }
    // A call that shows no box returns without running `look`, leaving the captured texts empty;
    // each test checks this after the blocking call before comparing what was seen.
    bool Seen() const { return m_seen; }

private:
    const testing::ExpectModalBoxes m_expected;
    std::function<void(QDialog&)> m_look;
    // Declared after `m_look`, the timer is destroyed first, so no timeout can call a destroyed
    // function or reach a destroyed NextBox.
    QTimer m_timer;
    bool m_seen = false;
};

QString TextOf(QDialog& box, const char* name)
{
    return testing::FindOrFail<QLabel>(&box, name)->text();
}

void Click(QDialog& box, const char* name)
{
    testing::FindOrFail<QPushButton>(&box, name)->click();
}

// The text of a message box and the captions of its buttons, OK or Yes first.
QStringList TextAndButtons(QDialog& box)
{
    QStringList seen{TextOf(box, "MessageText")};
    auto* buttons = box.findChild<QDialogButtonBox*>();
    // This fixed order, not the button box's layout, orders the captions: a Yes/No box always
    // yields Yes before No.
    for (const auto which :
         {QDialogButtonBox::Ok, QDialogButtonBox::Yes, QDialogButtonBox::Cancel, QDialogButtonBox::No}) {
        if (QPushButton* button = buttons->button(which)) {
            seen.push_back(button->text());
        }
    }
    return seen;
}

} // namespace

class QtPromptsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(f.Prepare()); }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void aMessageShowsEachLineCutAndAtMostItsLimitInAll();
    void inputAndTwoButtonBoxesShowTheirTextsCutButAnswerWhole();
    void aDropReportShowsALongPathCut();
    void buttonsSpeakTheLanguageOfTheirPrompts();
    void theWindowAndItsDialogsAskInTheInterfaceLanguage();
    void qtsOwnTextsFollowTheWindowsLanguage();

private:
    testing::WindowFixture f;
};

void QtPromptsTest::aMessageShowsEachLineCutAndAtMostItsLimitInAll()
{
    ui::QtPrompts prompts(nullptr);
    const QString latin(5000, QLatin1Char('x'));
    const QString japanese(5000, QChar(0x3042));
    QString shown;
    NextBox box([&](QDialog& b) {
        shown = TextOf(b, "MessageText");
        b.reject();
    });
    // Both a lone \r and a \r\n end a line, each line is cut on its own, and the short middle line
    // passes unchanged; all shown line ends are \n.
    prompts.MsgBox(Utf8(latin + QStringLiteral("\rshort\r\n") + japanese), core::MessageButtons::Ok);
    QVERIFY(box.Seen());
    QCOMPARE(shown, Cut(latin) + QStringLiteral("\nshort\n") + Cut(japanese));

    // Twenty such lines: 65536 characters in all, the last of them the ellipsis.
    QString many;
    // Each of these lines would show 4096 characters and a newline, 81940 in all, so the total
    // limit of 65536 cuts the text again, inside its sixteenth line.
    for (int i = 0; i < 20; ++i) {
        many += latin + QLatin1Char('\r');
    }
    NextBox tall([&](QDialog& b) {
        shown = TextOf(b, "MessageText");
        b.reject();
    });
    prompts.MsgBox(Utf8(many), core::MessageButtons::Ok);
    QVERIFY(tall.Seen());
    QCOMPARE(shown.size(), 65536);
    // The first two lines, 4097 characters each, show the per-line cut still holds before the
    // total one.
    QCOMPARE(shown.left(2 * 4097), QString(Cut(latin) + QLatin1Char('\n')).repeated(2));
    QCOMPARE(shown.back(), kEllipsis);
}

void QtPromptsTest::inputAndTwoButtonBoxesShowTheirTextsCutButAnswerWhole()
{
    ui::QtPrompts prompts(nullptr);
    const QString caption(5000, QLatin1Char('c'));
    const QString message(5000, QLatin1Char('m'));
    const QString initial(5000, QLatin1Char('i'));
    QStringList shown;
    NextBox input([&](QDialog& b) {
        shown = QStringList{b.windowTitle(), TextOf(b, "LblMessage"),
                            testing::FindOrFail<QLineEdit>(&b, "InputBox")->text()};
        Click(b, "CmdButton(0)");
    });
    // The initial text fills the input line whole, uncut, and clicking CmdButton(0) answers with
    // that text followed by ",True".
    const std::string answer = prompts.fInputBox(Utf8(caption), Utf8(message), Utf8(initial), "", 0);
    QVERIFY(input.Seen());
    QCOMPARE(shown, (QStringList{Cut(caption), Cut(message), initial}));
    QCOMPARE(QString::fromStdString(answer), initial + QStringLiteral(",True"));

    const QString first(5000, QLatin1Char('1'));
    const QString second(5000, QLatin1Char('2'));
    NextBox twoButtons([&](QDialog& b) {
        shown = QStringList{b.windowTitle(), TextOf(b, "Label1"),
                            testing::FindOrFail<QPushButton>(&b, "Command1(0)")->text(),
                            testing::FindOrFail<QPushButton>(&b, "Command1(1)")->text()};
        Click(b, "Command1(1)");
    });
    // Clicking Command1(1) makes the call return 1, while the two button captions, like the
    // caption and message, are shown cut.
    QCOMPARE(prompts.fOrgMsgBox(Utf8(caption), Utf8(message), Utf8(first), Utf8(second)), 1);
    QVERIFY(twoButtons.Seen());
    QCOMPARE(shown, (QStringList{Cut(caption), Cut(message), Cut(first), Cut(second)}));
}

void QtPromptsTest::aDropReportShowsALongPathCut()
{
    f.StartAgain("Japanese", true, false);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // No file by that name: the report lists it as failed.
    const QString path = QStringLiteral("/") + QString(5000, QLatin1Char('d')) + QStringLiteral("/a.mpg");
    QString shown;
    NextBox report([&](QDialog& b) {
        shown = TextOf(b, "MessageText");
        b.reject();
    });
    QVERIFY(testing::DropFiles(f.Find<QLineEdit>("InfoLabel(0)"), {path}));
    // The drop is reported asynchronously, so both the box and the end of the drop are awaited,
    // for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(report.Seen() && !f.window->Core().DropRunning(), 10000);
    QCOMPARE(shown, Cut(path + QStringLiteral("  !!!!! Failed !!!!!")) + QLatin1Char('\n'));
    // The prober was handed the whole path exactly once: cutting touches only what the report
    // shows.
    QCOMPARE(f.prober.probed, std::vector<std::string>{Utf8(path)});
}

void QtPromptsTest::buttonsSpeakTheLanguageOfTheirPrompts()
{
    struct Case
    {
        const char* language;
        core::MessageButtons buttons;
        QStringList captions;
    };
    // Japanese OK stays "OK", and an unknown language such as Klingon gets the Japanese captions.
    const Case cases[] = {
        {"Japanese", core::MessageButtons::Ok, {QStringLiteral("OK")}},
        {"Japanese", core::MessageButtons::OkCancel, {QStringLiteral("OK"), QStringLiteral("キャンセル")}},
        {"Japanese", core::MessageButtons::YesNo, {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}},
        {"English", core::MessageButtons::OkCancel, {QStringLiteral("OK"), QStringLiteral("Cancel")}},
        {"English", core::MessageButtons::YesNo, {QStringLiteral("&Yes"), QStringLiteral("&No")}},
        {"Klingon", core::MessageButtons::YesNo, {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}},
    };
    for (const auto& c : cases) {
        // The language is handed over as a function returning it, captured per case, rather than
        // as a fixed string.
        ui::QtPrompts prompts(nullptr, [&c] { return std::string(c.language); });
        QStringList seen;
        NextBox box([&](QDialog& b) {
            seen = TextAndButtons(b);
            b.reject();
        });
        prompts.MsgBox("?", c.buttons);
        QVERIFY(box.Seen());
        QCOMPARE(seen, QStringList{QStringLiteral("?")} + c.captions);
    }
    // Without a language, the Japanese interface's.
    ui::QtPrompts unset(nullptr);
    QStringList seen;
    NextBox box([&](QDialog& b) {
        seen = TextAndButtons(b);
        b.reject();
    });
    // A QtPrompts built without a language function shows the Japanese captions.
    unset.MsgBox("?", core::MessageButtons::OkCancel);
    QCOMPARE(seen, (QStringList{QStringLiteral("?"), QStringLiteral("OK"), QStringLiteral("キャンセル")}));
}

void QtPromptsTest::theWindowAndItsDialogsAskInTheInterfaceLanguage()
{
    for (const char* language : {"Japanese", "English"}) {
        QFile::remove(f.DataFile("default.ini"));
        f.StartAgain(language, true);
        // Each box checked here shows a fixed text and a single OK button, both expected in the
        // interface language of the window started above.
        const auto expected = [language](core::FixedText text) {
            return QStringList{QString::fromStdString(core::FixedTextIn(text, language)),
                               QString::fromStdString(core::FixedTextIn(core::FixedText::ButtonOk, language))};
        };
        QStringList seen;
        const auto look = [&seen](QDialog& b) {
            seen = TextAndButtons(b);
            b.reject();
        };

        // The main window: no last work yet.
        NextBox noWork(look);
        testing::FindOrFail<QAction>(f.window.get(), "mnuMenu(4)")->trigger();
        QVERIFY(noWork.Seen());
        QCOMPARE(seen, expected(core::FixedText::NoSavedData));

        // Custom Settings: the restart notice of the Japanese button.
        ui::CustomSettingsDialog settings(f.window->Core().Paths(), language);
        testing::ExpectModal(&settings);
        settings.show();
        NextBox restart(look);
        QTest::mousePress(testing::FindOrFail<QPushButton>(&settings, "OptLang(0)"), Qt::LeftButton);
        QVERIFY(restart.Seen());
        QCOMPARE(seen, expected(core::FixedText::RestartForJapanese));

        // The About box: no system information program on an empty search path.
        ui::DesktopServices nothing({QStringLiteral("/nonexistent")});
        ui::AboutBox about(f.window->Core().Paths().AppPath, nothing);
        about.SetLanguage(language);
        testing::ExpectModal(&about);
        about.show();
        NextBox noSystemInfo(look);
        testing::FindOrFail<QPushButton>(&about, "cmdSysInfo")->click();
        QVERIFY(noSystemInfo.Seen());
        QCOMPARE(seen, expected(core::FixedText::NoSystemInfo));
    }
}

void QtPromptsTest::qtsOwnTextsFollowTheWindowsLanguage()
{
    // The edit menu of a text box, as Qt itself writes it.
    const auto undo = [] { return QCoreApplication::translate("QLineEdit", "&Undo"); };
    f.StartAgain("Japanese");
    QCOMPARE(undo(), QStringLiteral("元に戻す(&U)"));
    QFile::remove(f.DataFile("default.ini"));
    f.StartAgain("English");
    QCOMPARE(undo(), QStringLiteral("&Undo"));
    // Switching back to Japanese works without restarting the window, and the last call leaves
    // English installed when the test ends.
    QVERIFY(ui::UseQtTranslation("Japanese"));
    QCOMPARE(undo(), QStringLiteral("元に戻す(&U)"));
    QVERIFY(ui::UseQtTranslation("English"));
}

CORVANE_WINDOW_TEST_MAIN(QtPromptsTest)

#include "QtPromptsTest.moc"
