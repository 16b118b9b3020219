// The Custom Settings dialog built on its own over a program folder: what it loads, how its controls
// behave and what its buttons leave in the defaults file.
#include "ui/CustomSettingsDialog.h"

#include "WindowFixture.h"
#include "WindowTest.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace corvane;
using ui::CustomSettingsDialog;

namespace {

// The restart notice that the dialog shows through the scripted prompts each time the Japanese
// language button is pressed; tests compare it with the last text the prompts recorded.
constexpr const char* kJapaneseNotice = "MPEG Corvaneの再起動が必要です。";

} // namespace

// Each slot runs on a fresh program folder made by init and deleted by cleanup, so no defaults
// file or prompt record carries over from one test to the next.
class CustomSettingsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Builds the folder the dialog reads from: a data subfolder and a copy of language.ini, where
    // the captions come from; the scripted prompts are reset so answers queued or asked in an
    // earlier test are gone.
    void init();
    // Resetting the QTemporaryDir removes the folder together with every defaults file a test
    // wrote.
    void cleanup() { m_folder.reset(); }

    void showsTheStoredValues_data();
    void showsTheStoredValues();
    void captionsComeFromTheLanguageFile();
    void modeUserEnablesTheMuxRatio();
    void optionPressesMoveTheFocusAndLanguageNeedsARestart();
    void muxRatioKeysAreFiltered();
    void numericBoxesRefuseDrops();
    void spinsStepTheirValues();
    void okRewritesTheFileWithEightKeys();
    void okKeepsEnglishUntilJapaneseIsChosen();
    void cancelAndCloseWriteNothing();
    void enterPressesOkEscCancels();

private:
    // Truncates, so a shorter file written inside a loop leaves no tail of the previous one; a
    // failed open ends only this helper, and QtTest still records the failure.
    void WriteDefaults(const QByteArray& bytes)
    {
        QFile file(m_paths.DefaultIniPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Returns the raw bytes, so tests can compare exact key order and CRLF line endings.
    QByteArray Defaults() const
    {
        return testing::WindowFixture::ReadAll(QString::fromStdString(m_paths.DefaultIniPath));
    }
    // The dialog gets the test's paths and prompts, so any message it shows is recorded in
    // m_prompts and read back through testing::Asked.
    std::unique_ptr<CustomSettingsDialog> Open(const char* language = "Japanese")
    {
        return std::make_unique<CustomSettingsDialog>(m_paths, language, &m_prompts);
    }
    template <typename T>
    static T* Find(const QWidget* dialog, const char* name)
    {
        return testing::FindOrFail<T>(dialog, name);
    }
    // Gives the id of the checked button in a named QButtonGroup, or -1 when none is checked; the
    // ids match the index in the button names, so pressing "OptMpeg(2)" makes this return 2.
    static int Selected(const QWidget* dialog, const char* group)
    {
        return Find<QButtonGroup>(dialog, group)->checkedId();
    }
    static void Press(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Shows the dialog and makes it the active window, so that the focus can be checked.
    static void ShowActive(QWidget* dialog)
    {
        testing::ExpectModal(dialog);
        dialog->show();
        dialog->activateWindow();
        // Focus checks through QApplication::focusWidget need the dialog to be the active window,
        // so the test waits for that before going on.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
    }

    // Held by pointer so that init can make a new folder and cleanup can delete it.
    std::unique_ptr<QTemporaryDir> m_folder;
    core::ProgramPaths m_paths;
    testing::ScriptedPrompts m_prompts;
};

void CustomSettingsDialogTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("data")));
    QVERIFY(QFile::copy(QStringLiteral(CORVANE_RESOURCES_DIR "/language.ini"),
                        QDir(m_folder->path()).filePath(QStringLiteral("language.ini"))));
    // DefaultIniPath derives from this folder, so WriteDefaults and Defaults work inside it.
    m_paths = core::ProgramPaths::ForProgramFolder(m_folder->path().toStdString());
    m_prompts = testing::ScriptedPrompts();
}

// Covers the profile form with [HEAD] keys and the older one-line comma form; in the last row a
// format field of 2 shows the first option, and the missing sixth field leaves the tooltip box
// clear.
void CustomSettingsDialogTest::showsTheStoredValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("mediaSize");
    QTest::addColumn<QString>("audioBitrate");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("toolTipsOff");
    QTest::addColumn<QString>("muxRatio");
    QTest::addColumn<int>("language");

    QTest::newRow("profile, English, User")
        << QByteArray("[HEAD]\r\nMSize=650\r\nAudioBit=192\r\nFormat=1\r\nByte=1\r\n"
                      "MPEG=2\r\nToolTip=1\r\nUserConst=1.0145\r\nLanguage=English\r\n")
        << "650"
        << "192" << 1 << 1 << 2 << true << "1.0145" << 1;
    // Empty ToolTip and UserConst values show as unchecked and "1", and a missing Language key
    // selects the Japanese button (0).
    QTest::newRow("profile, empty values") << QByteArray("[HEAD]\r\nMSize=702\r\nAudioBit=224\r\nFormat=0\r\nByte=0\r\n"
                                                         "MPEG=0\r\nToolTip=\r\nUserConst=\r\n")
                                           << "702"
                                           << "224" << 0 << 0 << 0 << false << "1" << 0;
    // The fields in order give size 650, bitrate 192, format 1, unit 1, mode 1 and a checked
    // tooltip box.
    QTest::newRow("one line, all ones") << QByteArray("650,192,1,1,1,1\r\n") << "650"
                                        << "192" << 1 << 1 << 1 << true << "1" << 0;
    QTest::newRow("one line, other values") << QByteArray("700,224,2,0,3\r\n") << "700"
                                            << "224" << 0 << 0 << 3 << false << "1" << 0;
}

void CustomSettingsDialogTest::showsTheStoredValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, mediaSize);
    QFETCH(QString, audioBitrate);
    QFETCH(int, format);
    QFETCH(int, unit);
    QFETCH(int, mode);
    QFETCH(bool, toolTipsOff);
    QFETCH(QString, muxRatio);
    QFETCH(int, language);
    WriteDefaults(file);
    const auto dialog = Open();
    QCOMPARE(Find<QLineEdit>(dialog.get(), "MSize")->text(), mediaSize);
    QCOMPARE(Find<QLabel>(dialog.get(), "LblAllABit")->text(), audioBitrate);
    QCOMPARE(Selected(dialog.get(), "OptFormat"), format);
    QCOMPARE(Selected(dialog.get(), "OptByte"), unit);
    QCOMPARE(Selected(dialog.get(), "OptMpeg"), mode);
    QCOMPARE(Find<QCheckBox>(dialog.get(), "OptToolTip")->isChecked(), toolTipsOff);
    QCOMPARE(Find<QLineEdit>(dialog.get(), "UserConst")->text(), muxRatio);
    QCOMPARE(Selected(dialog.get(), "OptLang"), language);
    // The ratio and its label are usable exactly with the User mode; English can never be chosen.
    QCOMPARE(Find<QLineEdit>(dialog.get(), "UserConst")->isEnabled(), mode == 2);
    QCOMPARE(Find<QLabel>(dialog.get(), "Label2")->isEnabled(), mode == 2);
    QVERIFY(!Find<QPushButton>(dialog.get(), "OptLang(1)")->isEnabled());
    // Loading values, valid or empty, shows no message.
    QVERIFY(testing::Asked(m_prompts).isEmpty());
}

void CustomSettingsDialogTest::captionsComeFromTheLanguageFile()
{
    // Only MSize is stored, so every other control keeps its default while the captions are
    // checked.
    WriteDefaults("[HEAD]\r\nMSize=702\r\n");
    struct Case
    {
        const char* language;
        const char* mediaSize;
        const char* toolTip;
        const char* mediaSizeTip;
        const char* audioBitrateTip;
    };
    const Case cases[] = {
        {"Japanese", "メディア容量(MB)", "ツールチップを表示しない", "CDRの容量を指定します。",
         "全体のAudioBitrateを指定します"},
        {"English", "Media Size (MB)", "Hide tooltip help", "The size of the CD-R.",
         "The audio bitrate of every track."},
        // No such section: empty captions, no fallback; the fixed tips are those of the Japanese interface.
        {"Klingon", "", "", "CDRの容量を指定します。", "全体のAudioBitrateを指定します"},
    };
    // Each language opens a new dialog over the same defaults file.
    for (const auto& c : cases) {
        const auto dialog = Open(c.language);
        QCOMPARE(Find<QLabel>(dialog.get(), "Label1(1)")->text(), QString::fromUtf8(c.mediaSize));
        QCOMPARE(Find<QCheckBox>(dialog.get(), "OptToolTip")->text(), QString::fromUtf8(c.toolTip));
        // An empty media size caption marks a missing section, and then these captions are empty
        // too.
        QCOMPARE(Find<QLabel>(dialog.get(), "Label2")->text().isEmpty(), c.mediaSize[0] == '\0');
        QCOMPARE(Find<QLabel>(dialog.get(), "Label1(2)")->text().isEmpty(), c.mediaSize[0] == '\0');
        // Fixed texts stay whatever the language; the fixed tips are in the interface language.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Custom Settings"));
        QCOMPARE(Find<QLabel>(dialog.get(), "Label1(12)")->text(), QStringLiteral("1KB="));
        QCOMPARE(Find<QGroupBox>(dialog.get(), "Frame1")->title(), QStringLiteral("Language"));
        QCOMPARE(Find<QLineEdit>(dialog.get(), "MSize")->toolTip(), QString::fromUtf8(c.mediaSizeTip));
        QCOMPARE(Find<QLabel>(dialog.get(), "LblAllABit")->toolTip(), QString::fromUtf8(c.audioBitrateTip));
    }
}

void CustomSettingsDialogTest::modeUserEnablesTheMuxRatio()
{
    // MPEG=3 opens in a mode other than User, so the ratio starts disabled.
    WriteDefaults("[HEAD]\r\nMPEG=3\r\n");
    const auto dialog = Open();
    auto* ratio = Find<QLineEdit>(dialog.get(), "UserConst");
    QVERIFY(!ratio->isEnabled());
    Press(Find<QPushButton>(dialog.get(), "OptMpeg(2)"));
    QVERIFY(ratio->isEnabled());
    QVERIFY(Find<QLabel>(dialog.get(), "Label2")->isEnabled());
    Press(Find<QPushButton>(dialog.get(), "OptMpeg(0)"));
    QVERIFY(!ratio->isEnabled());
    QVERIFY(!Find<QLabel>(dialog.get(), "Label2")->isEnabled());
}

void CustomSettingsDialogTest::optionPressesMoveTheFocusAndLanguageNeedsARestart()
{
    // The file says English but the dialog is opened in Japanese, so OptLang starts on 1.
    WriteDefaults("[HEAD]\r\nLanguage=English\r\n");
    const auto dialog = Open();
    ShowActive(dialog.get());
    auto* sink = Find<QPushButton>(dialog.get(), "Command1");

    // Focus is put on another box first, so focus ending on Command1 shows that the press moved it
    // there.
    Find<QLineEdit>(dialog.get(), "MSize")->setFocus();
    Press(Find<QPushButton>(dialog.get(), "OptFormat(1)"));
    QCOMPARE(QApplication::focusWidget(), sink);
    QCOMPARE(Selected(dialog.get(), "OptFormat"), 1);
    // A format press moves the focus but shows no message.
    QVERIFY(testing::Asked(m_prompts).isEmpty());

    // The Japanese button is chosen by its press and tells of the restart at every press.
    for (int press = 1; press <= 2; ++press) {
        // One Ok answer is queued for each press, because every press shows the notice again.
        m_prompts.Answer(core::MessageAnswer::Ok);
        Find<QLineEdit>(dialog.get(), "MSize")->setFocus();
        Press(Find<QPushButton>(dialog.get(), "OptLang(0)"));
        QCOMPARE(QApplication::focusWidget(), sink);
        QCOMPARE(Selected(dialog.get(), "OptLang"), 0);
        // The count reaches 1 and then 2, so pressing the already selected Japanese button still
        // shows the notice.
        QCOMPARE(testing::Asked(m_prompts).size(), press);
        QCOMPARE(testing::Asked(m_prompts).back(), QString::fromUtf8(kJapaneseNotice));
    }
    // The disabled English button takes no press at all.
    Press(Find<QPushButton>(dialog.get(), "OptLang(1)"));
    // The count stays at 2: the press on the disabled button showed nothing and selected nothing.
    QCOMPARE(testing::Asked(m_prompts).size(), 2);
    QCOMPARE(Selected(dialog.get(), "OptLang"), 0);
    QVERIFY(m_prompts.Unexpected().empty());
}

void CustomSettingsDialogTest::muxRatioKeysAreFiltered()
{
    WriteDefaults("[HEAD]\r\nMPEG=2\r\nUserConst=\r\n");
    const auto dialog = Open();
    auto* ratio = Find<QLineEdit>(dialog.get(), "UserConst");
    // The ratio box is cleared first, because the empty stored value shows as "1".
    ratio->clear();
    // One digit before the point, at most ten after it.
    QTest::keyClicks(ratio, QStringLiteral("10"));
    // Trace: '1' is taken and '0' beeps, since only one digit may come before the point.
    QCOMPARE(ratio->text(), QStringLiteral("1"));
    QCOMPARE(dialog->BeepCount(), 1);
    QTest::keyClicks(ratio, QStringLiteral(".01234567899"));
    // The point and ten digits are taken; the eleventh digit, the last '9', is refused with the
    // second beep.
    QCOMPARE(ratio->text(), QStringLiteral("1.0123456789"));
    QCOMPARE(dialog->BeepCount(), 2);
    QTest::keyClicks(ratio, QStringLiteral("a"));
    QCOMPARE(dialog->BeepCount(), 3);
    // Backspace removes the last digit and does not beep, so the count stays at 3.
    QTest::keyClick(ratio, Qt::Key_Backspace);
    QCOMPARE(ratio->text(), QStringLiteral("1.012345678"));
    QCOMPARE(dialog->BeepCount(), 3);
}

void CustomSettingsDialogTest::numericBoxesRefuseDrops()
{
    // Neither a dropped text nor a dropped file reaches a number.
    const auto dialog = Open();
    QMimeData data;
    data.setText(QStringLiteral("12"));
    // The data carries both text and a file URL, so one drag-enter covers both kinds of drop.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mpg"))});
    for (const char* name : {"MSize", "UserConst"}) {
        auto* box = Find<QLineEdit>(dialog.get(), name);
        // A box that takes no drops at all passes; a box that does take drops must still refuse
        // this drag-enter event.
        if (box->acceptDrops()) {
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &enter);
            QVERIFY2(!enter.isAccepted(), name);
        }
    }
}

void CustomSettingsDialogTest::spinsStepTheirValues()
{
    // AudioBit=992 sits one step below the cap, so one up-press shows how the cap is kept.
    WriteDefaults("[HEAD]\r\nMSize=702\r\nAudioBit=992\r\n");
    const auto dialog = Open();
    const auto arrows = [&dialog](const char* spin) {
        return Find<QWidget>(dialog.get(), spin)->findChildren<QToolButton*>();
    };
    auto* size = Find<QLineEdit>(dialog.get(), "MSize");
    auto* audio = Find<QLabel>(dialog.get(), "LblAllABit");
    // Arrow 0 steps up and arrow 1 steps down: 702 goes to 703 and then down twice to 701.
    QCOMPARE(arrows("UpDown1").size(), 2);
    Press(arrows("UpDown1")[0]);
    QCOMPARE(size->text(), QStringLiteral("703"));
    Press(arrows("UpDown1")[1]);
    Press(arrows("UpDown1")[1]);
    QCOMPARE(size->text(), QStringLiteral("701"));

    // Steps of 16 up to 1000 at most.
    Press(arrows("UDAllAudioBit")[0]);
    // 992 + 16 would be 1008, so the value stops at 1000; pressing again keeps 1000, and one step
    // down gives 984.
    QCOMPARE(audio->text(), QStringLiteral("1000"));
    Press(arrows("UDAllAudioBit")[0]);
    QCOMPARE(audio->text(), QStringLiteral("1000"));
    Press(arrows("UDAllAudioBit")[1]);
    QCOMPARE(audio->text(), QStringLiteral("984"));

    // CmdClose(0) is OK, so the stepped values are written one after the other.
    Find<QPushButton>(dialog.get(), "CmdClose(0)")->click();
    QVERIFY(Defaults().contains("MSize=701\r\nAudioBit=984\r\n"));
}

void CustomSettingsDialogTest::okRewritesTheFileWithEightKeys()
{
    // Top, Left and the [Version] section are in the stored file but not in what OK writes back.
    WriteDefaults("[HEAD]\r\nMSize=702\r\nAudioBit=224\r\nFormat=0\r\nByte=0\r\nMPEG=0\r\nToolTip=0\r\nUserConst=1\r\n"
                  "Language=Japanese\r\nTop=1200\r\nLeft=300\r\n[Version]\r\nVer=1.8.0\r\n");
    const auto unchanged = Open();
    QSignalSpy accepted(unchanged.get(), &QDialog::accepted);
    Find<QPushButton>(unchanged.get(), "CmdClose(0)")->click();
    QCOMPARE(accepted.size(), 1);
    // Even with no change, OK writes exactly the eight [HEAD] keys in fixed order and drops all
    // other content.
    QCOMPARE(Defaults(),
             QByteArray("[HEAD]\r\nMSize=702\r\nAudioBit=224\r\nFormat=0\r\nByte=0\r\nMPEG=0\r\nToolTip=0\r\n"
                        "UserConst=1\r\nLanguage=Japanese\r\n"));

    // An old one-line file becomes the profile form; the sizes are stored as typed.
    WriteDefaults("650,192,1,0,1,1\r\n");
    const auto changed = Open();
    auto* size = Find<QLineEdit>(changed.get(), "MSize");
    // Selecting all first makes the typed text replace 650; the size box takes letters and spaces,
    // unlike the ratio box.
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("4.7 GB"));
    Press(Find<QPushButton>(changed.get(), "OptByte(1)"));
    Press(Find<QPushButton>(changed.get(), "OptMpeg(2)"));
    auto* ratio = Find<QLineEdit>(changed.get(), "UserConst");
    ratio->clear();
    QTest::keyClicks(ratio, QStringLiteral("1.0119"));
    // The sixth field of 1 checked the tooltip box, so this click clears it and ToolTip=0 is
    // written.
    Find<QCheckBox>(changed.get(), "OptToolTip")->click();
    Find<QPushButton>(changed.get(), "CmdClose(0)")->click();
    // The one-line form has no language field, so the Japanese default selection is written.
    QCOMPARE(Defaults(), QByteArray("[HEAD]\r\nMSize=4.7 GB\r\nAudioBit=192\r\nFormat=1\r\nByte=1\r\nMPEG=2\r\n"
                                    "ToolTip=0\r\nUserConst=1.0119\r\nLanguage=Japanese\r\n"));
    QCOMPARE(changed->CurrentLanguage(), std::string("Japanese"));
}

void CustomSettingsDialogTest::okKeepsEnglishUntilJapaneseIsChosen()
{
    WriteDefaults("[HEAD]\r\nMSize=702\r\nLanguage=English\r\n");
    // The language the dialog was opened with stays current until OK decides it.
    const auto kept = Open("English");
    Find<QPushButton>(kept.get(), "CmdClose(0)")->click();
    QCOMPARE(kept->CurrentLanguage(), std::string("English"));
    QVERIFY(Defaults().endsWith("Language=English\r\n"));

    // A new dialog over the file that kept Language=English.
    const auto changed = Open("English");
    m_prompts.Answer(core::MessageAnswer::Ok);
    Press(Find<QPushButton>(changed.get(), "OptLang(0)"));
    QCOMPARE(changed->CurrentLanguage(), std::string("English")); // nothing changes before OK
    Find<QPushButton>(changed.get(), "CmdClose(0)")->click();
    QCOMPARE(changed->CurrentLanguage(), std::string("Japanese"));
    QVERIFY(Defaults().endsWith("Language=Japanese\r\n"));

    // Reopened in Japanese, the dialog selects that button and still disables the English one.
    const auto after = Open("Japanese");
    QCOMPARE(Selected(after.get(), "OptLang"), 0);
    QVERIFY(!Find<QPushButton>(after.get(), "OptLang(1)")->isEnabled());
}

void CustomSettingsDialogTest::cancelAndCloseWriteNothing()
{
    // Top and [Version] are in the stored bytes, so any write would change them.
    const QByteArray stored("[HEAD]\r\nMSize=702\r\nTop=1200\r\n[Version]\r\nVer=1.8.0\r\n");
    WriteDefaults(stored);
    // Runs once with the Cancel button and once with the close box, and makes the same edits both
    // times.
    for (const bool byCloseBox : {false, true}) {
        const auto dialog = Open("English");
        testing::ExpectModal(dialog.get());
        dialog->show();
        Find<QLineEdit>(dialog.get(), "MSize")->setText(QStringLiteral("650"));
        Press(Find<QPushButton>(dialog.get(), "OptFormat(1)"));
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        if (byCloseBox) {
            // close() returns true once the dialog has taken the close.
            QVERIFY(dialog->close());
        } else {
            Find<QPushButton>(dialog.get(), "CmdClose(1)")->click();
        }
        QCOMPARE(rejected.size(), 1);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->CurrentLanguage(), std::string("English"));
        // Byte for byte the same, even after edits to the size and format.
        QCOMPARE(Defaults(), stored);
    }
}

void CustomSettingsDialogTest::enterPressesOkEscCancels()
{
    // MPEG=2 selects User mode, so the UserConst box is enabled and can take the focus.
    const QByteArray stored("[HEAD]\r\nMSize=702\r\nMPEG=2\r\n");
    struct Case
    {
        const char* focus;
        Qt::Key key;
        QDialog::DialogCode result;
    };
    // After an option press the focus rests on the hidden button; Enter still means OK. The mux ratio's
    // key filter never sees either key. A button with the focus takes Enter itself.
    const Case cases[] = {
        {"Command1", Qt::Key_Return, QDialog::Accepted},   {"UserConst", Qt::Key_Return, QDialog::Accepted},
        {"UserConst", Qt::Key_Escape, QDialog::Rejected},  {"CmdClose(1)", Qt::Key_Return, QDialog::Rejected},
        {"CmdClose(1)", Qt::Key_Enter, QDialog::Rejected}, {"CmdClose(0)", Qt::Key_Return, QDialog::Accepted},
    };
    for (const auto& c : cases) {
        WriteDefaults(stored);
        const auto dialog = Open();
        ShowActive(dialog.get());
        // Command1 is reached by an option press, the way a user reaches it, rather than by
        // setFocus.
        if (QByteArray(c.focus) == "Command1") {
            Press(Find<QPushButton>(dialog.get(), "OptFormat(1)"));
        } else {
            Find<QWidget>(dialog.get(), c.focus)->setFocus();
        }
        // Confirms the focus is where the case expects before sending the key.
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus));
        QTest::keyClick(QApplication::focusWidget(), c.key);
        QCOMPARE(dialog->result(), int(c.result));
        QVERIFY(!dialog->isVisible());
        // Neither Return nor Escape goes through the ratio box's filter, so nothing beeps.
        QCOMPARE(dialog->BeepCount(), 0);
        // The file stays unchanged exactly when the dialog was rejected; an accept rewrites it
        // into the eight-key form.
        QCOMPARE(Defaults() == stored, c.result == QDialog::Rejected);
    }
}

CORVANE_WINDOW_TEST_MAIN(CustomSettingsDialogTest)

#include "CustomSettingsDialogTest.moc"
