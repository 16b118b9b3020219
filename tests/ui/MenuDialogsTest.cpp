// The menu's Custom and Version commands in the real window: the dialogs run modally and the defaults
// are read again however the Custom Settings dialog closed.
#include "WindowFixture.h"
#include "ui/AboutBox.h"
#include "ui/CustomSettingsDialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace corvane;

// Each test gets a freshly started window from the fixture `f`; the menu commands run their
// dialogs modally over it, and `RunModal` drives them from a queued callback so the test gets
// control back.
class MenuDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // The window must be shown before any menu item is triggered, so that a dialog can take it as
    // parent and block it.
    void init()
    {
        QVERIFY(f.Prepare());
        f.StartAgain();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void captionsComeFromTheLanguage();
    void customOkStoresAndReadsTheDefaults();
    void customCancelStillReadsTheDefaults();
    void versionShowsTheAboutBoxModally();
    void helpWithoutAViewerGivesThePath();

private:
    // `findChild` returns null when no action has that object name, and callers use the result
    // directly, so the name must exist in the window.
    QAction* Menu(const char* name) { return f.window->findChild<QAction*>(QString::fromLatin1(name)); }

    /// Chooses the menu item and, once its modal dialog runs, hands the dialog to `drive`, which must close
    /// it. A dialog that never shows, or stays open, is closed so that the test cannot hang.
    template <typename Dialog>
    bool RunModal(const char* item, const std::function<void(Dialog*)>& drive)
    {
        const testing::ExpectModalBoxes expected;
        bool driven = false;
        // A zero-time single shot runs only once control reaches an event loop; for a dialog run
        // by its own modal loop, that is inside that loop, while the dialog is already active.
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<Dialog*>(modal);
            // Only a modal dialog of the asked type, owned by the main window, is handed to
            // `drive`; anything else leaves `driven` false, so the test's `QVERIFY(driven)` fails.
            if (dialog != nullptr && dialog->isModal() && dialog->parentWidget() == f.window.get()) {
                driven = true;
                drive(dialog);
            }
            // Whatever modal widget is still the one found above gets closed, so that `trigger()`
            // returns and the test goes on.
            if (QApplication::activeModalWidget() == modal && modal != nullptr) {
                modal->close();
            }
        });
        // Returns only after the modal dialog has closed, so `driven` is final when read on the
        // next line.
        Menu(item)->trigger();
        return driven;
    }

    testing::WindowFixture f;
};

void MenuDialogsTest::captionsComeFromTheLanguage()
{
    QCOMPARE(Menu("mnuMenu(6)")->text(), QStringLiteral("設定(&M)"));
    QCOMPARE(Menu("mnuMenu(12)")->text(), QStringLiteral("バージョン(&V)"));
}

void MenuDialogsTest::customOkStoresAndReadsTheDefaults()
{
    // Taken before the dialog so that the check below shows the plan's size untouched while the
    // defaults change.
    const auto plannedSize = f.window->Core().Plan().MediaSize;
    const bool driven = RunModal<ui::CustomSettingsDialog>("mnuMenu(6)", [](ui::CustomSettingsDialog* dialog) {
        auto* size = dialog->findChild<QLineEdit*>(QStringLiteral("MSize"));
        size->setText(QStringLiteral("650"));
        dialog->findChild<QPushButton*>(QStringLiteral("OptMpeg(1)"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("CmdClose(0)"))->click();
    });
    QVERIFY(driven);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(f.window->Core().Defaults().DefaultMediaSize, 650);
    QCOMPARE(f.window->Core().Defaults().DefaultMode, 1);
    QCOMPARE(f.window->Core().CurrentLanguage(), std::string("Japanese"));
    // The plan on screen keeps its size until the next Clear.
    QCOMPARE(f.window->Core().Plan().MediaSize, plannedSize);
    // The stored file begins with the `[HEAD]` section and the new size, each line ending in CR
    // LF.
    QVERIFY(f.ReadAll(f.DataFile("default.ini")).startsWith("[HEAD]\r\nMSize=650\r\n"));
}

void MenuDialogsTest::customCancelStillReadsTheDefaults()
{
    const QString path = f.DataFile("default.ini");
    const bool driven = RunModal<ui::CustomSettingsDialog>("mnuMenu(6)", [&path](ui::CustomSettingsDialog* dialog) {
        // Someone else changes the file while the dialog is open; Cancel writes nothing over it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[HEAD]\r\nMSize=600\r\nAudioBit=128\r\nLanguage=English\r\n");
        file.close();
        dialog->findChild<QLineEdit*>(QStringLiteral("MSize"))->setText(QStringLiteral("650"));
        dialog->findChild<QPushButton*>(QStringLiteral("CmdClose(1)"))->click();
    });
    QVERIFY(driven);
    // These are the values the callback wrote (600, 128, English), not the dialog's 650: Cancel
    // left the file alone and the defaults were still read from it.
    QCOMPARE(f.window->Core().Defaults().DefaultMediaSize, 600);
    QCOMPARE(f.window->Core().Defaults().DefaultAudioBitrate, 128);
    QCOMPARE(f.window->Core().CurrentLanguage(), std::string("English"));
}

void MenuDialogsTest::versionShowsTheAboutBoxModally()
{
    bool mainWindowBlocked = false;
    const bool driven = RunModal<ui::AboutBox>("mnuMenu(12)", [&](ui::AboutBox* box) {
        // Checked while the box is running, since after it closes there is no modal widget left to
        // compare.
        mainWindowBlocked = QApplication::activeModalWidget() == box && box->windowModality() == Qt::ApplicationModal;
        // Escape closes the box itself, so the fallback close in `RunModal` does nothing here.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(driven);
    QVERIFY(mainWindowBlocked);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void MenuDialogsTest::helpWithoutAViewerGivesThePath()
{
    const QString document = f.ProgramFile("MPEGCorvane.html");
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE html>\n");
    file.close();
    // A desktop where nothing is registered for web pages: xdg-mime answers with nothing.
    QTemporaryDir bin;
    QFile query(bin.filePath(QStringLiteral("xdg-mime")));
    QVERIFY(query.open(QIODevice::WriteOnly));
    query.write("#!/bin/sh\nexit 0\n");
    query.close();
    query.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    f.prompts.Answer(core::MessageAnswer::Ok);
    Menu("mnuMenu(10)")->trigger();
    qputenv("PATH", path);
    // Exactly one prompt: the Japanese "no application" notice, ending with the help document's
    // full path.
    QCOMPARE(testing::Asked(f.prompts).size(), 1);
    QVERIFY2(
        testing::Asked(f.prompts).front().contains(QStringLiteral("ヘルプの文書を開くアプリケーションがありません")),
        qPrintable(testing::Asked(f.prompts).front()));
    QVERIFY2(testing::Asked(f.prompts).front().endsWith(document), qPrintable(testing::Asked(f.prompts).front()));
}

CORVANE_WINDOW_TEST_MAIN(MenuDialogsTest)

#include "MenuDialogsTest.moc"
