// The About box with a fake system behind it: its texts, how it closes, the home page link and every
// step of starting the system information program; and the Linux desktop's answers.
#include "ui/AboutBox.h"

#include "WindowTest.h"
#include "core/Version.h"
#include "ui/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <set>
#include <vector>

using namespace corvane;
using ui::AboutBox;
using ui::RegistryRoot;
using ui::RegistryText;

namespace {

// The exact notice the box shows when no system information program can be started;
// systemInfoSteps compares it in full after UTF-8 decoding, so any change to it, even to the width
// of a character, must be made here too.
constexpr const char* kNoSystemInfo = "現時点ではｼｽﾃﾑ情報を使用できません";

/// A system with a registry of our choosing, files that exist by name, and programs that start or not.
class FakeServices final : public ui::SystemServices
{
public:
    // Records every lookup as "key|value", misses included, so tests can check which keys were
    // asked and in what order; a value is found only under LocalMachine and only when the test put
    // that exact name in registry.
    RegistryText ReadRegistryText(RegistryRoot root, std::string_view keyPath,
                                  std::string_view valueName) const override
    {
        // The same "key|value" form as kPath and kLocation below, so the two compare as plain
        // strings.
        const std::string name = std::string(keyPath) + "|" + std::string(valueName);
        reads.push_back(name);
        const auto it = registry.find(name);
        if (root != RegistryRoot::LocalMachine || it == registry.end()) {
            return {};
        }
        return {true, it->second};
    }
    // A path exists only when a test inserted its exact string; nothing is checked on disk.
    bool FileExists(const std::filesystem::path& path) const override { return files.count(path.string()) != 0; }
    // Every attempt is recorded, including those that fail, so a test can tell "tried and failed"
    // apart from "never tried".
    bool StartProgram(const std::filesystem::path& path) override
    {
        started.push_back(path.string());
        return startSucceeds;
    }
    bool OpenUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return openSucceeds;
    }

    std::map<std::string, std::string> registry;
    std::set<std::string> files;
    bool startSucceeds = true;
    bool openSucceeds = true;
    // Mutable because ReadRegistryText is const in the interface but must still record what it was
    // asked.
    mutable std::vector<std::string> reads;
    std::vector<std::string> started;
    std::vector<QUrl> opened;
};

// The registry names the fake answers to: the program path under the system information key, and
// the folder under the location key.
const std::string kPath = std::string(ui::kSystemInfoKey) + "|PATH";
const std::string kLocation = std::string(ui::kSystemInfoLocationKey) + "|MSINFO";

} // namespace

class AboutBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTitleAndVersion();
    void escAndEnterClose();
    void homePageOpensTheDocumentBesideTheProgram();
    void systemInfoSteps();
    void desktopFindsASystemInfoProgramOnThePath();
};

void AboutBoxTest::showsTitleAndVersion()
{
    FakeServices services;
    testing::ScriptedPrompts prompts;
    // The folder given here is where the box looks for its home page document, which is why later
    // tests expect "/opt/corvane/MPEGCorvane.html".
    AboutBox box("/opt/corvane", services, &prompts);
    QCOMPARE(box.windowTitle(), QStringLiteral("MPEG Corvane Version infomation"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("MPEG Corvane"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
             QStringLiteral("Version ") + QLatin1String(core::kVersionDotted));
    auto* link = box.findChild<QLabel*>(QStringLiteral("Label2"));
    QCOMPARE(link->text(), QStringLiteral("Home Page"));
    QCOMPARE(link->toolTip(), QStringLiteral("Visit my site"));

    // The hand's fingertip is the hot spot: that pixel is drawn, the corner is clear.
    const QCursor cursor = link->cursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    // The cursor is a 32 by 32 bitmap with its hot spot at (12, 1), so the click lands where the
    // picture has an opaque pixel, while both corners stay transparent.
    QCOMPARE(cursor.hotSpot(), QPoint(12, 1));
    const QImage picture = cursor.pixmap().toImage();
    QCOMPARE(picture.size(), QSize(32, 32));
    QCOMPARE(qAlpha(picture.pixel(12, 1)), 255);
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(picture.pixel(31, 31)), 0);
}

void AboutBoxTest::escAndEnterClose()
{
    // A fresh box and fresh services for each key, so one key's effect cannot hide the other's.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        FakeServices services;
        testing::ScriptedPrompts prompts;
        AboutBox box("/opt/corvane", services, &prompts);
        corvane::testing::ExpectModal(&box);
        box.show();
        box.activateWindow();
        // The box must be the active window, or focusWidget would not be inside it and the key
        // would go elsewhere.
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // The key goes to whichever control holds focus, so both keys must close the box from
        // there; the empty started list shows Return did not press the system information button
        // on the way.
        QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY2(!box.isVisible(), qPrintable(QKeySequence(key).toString()));
        QVERIFY(services.started.empty());
    }
}

void AboutBoxTest::homePageOpensTheDocumentBesideTheProgram()
{
    const QString document = QStringLiteral("/opt/corvane/MPEGCorvane.html");
    // With the document present it is opened as a local file URL; with it absent there is no open
    // call and no prompt, and the box stays open in both cases.
    for (const bool present : {true, false}) {
        FakeServices services;
        if (present) {
            services.files.insert(document.toStdString());
        }
        testing::ScriptedPrompts prompts;
        AboutBox box("/opt/corvane", services, &prompts);
        corvane::testing::ExpectModal(&box);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("Label2")), Qt::LeftButton);
        // A missing document opens nothing and tells nothing.
        QCOMPARE(services.opened, present ? std::vector<QUrl>{QUrl::fromLocalFile(document)} : std::vector<QUrl>{});
        QVERIFY(testing::Asked(prompts).isEmpty());
        QVERIFY(box.isVisible());
    }

    // No application opens it: the notice gives the path, in the box's language.
    FakeServices services;
    services.files.insert(document.toStdString());
    // The document exists but opening it fails, so this is the one path that asks the user
    // anything.
    services.openSucceeds = false;
    testing::ScriptedPrompts prompts;
    // The answer is scripted before the click, because the notice is modal and would otherwise
    // wait for input.
    prompts.Answer(core::MessageAnswer::Ok);
    AboutBox box("/opt/corvane", services, &prompts);
    // Switched to English so the notice can be compared against an English sentence.
    box.SetLanguage("English");
    corvane::testing::ExpectModal(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("Label2")), Qt::LeftButton);
    QCOMPARE(testing::Asked(prompts).size(), 1);
    QVERIFY2(testing::Asked(prompts).front().startsWith(
                 QStringLiteral("No application on this desktop opens the help document.")),
             qPrintable(testing::Asked(prompts).front()));
    // The notice ends with the full path of the document, so the user can open it by hand.
    QVERIFY(testing::Asked(prompts).front().endsWith(document));
}

void AboutBoxTest::systemInfoSteps()
{
    struct Case
    {
        const char* name;
        const char* path;     // the "PATH" value, nullptr when missing
        const char* location; // the "MSINFO" folder, nullptr when missing
        bool fileThere;       // MSINFO32.EXE lies in that folder
        bool startSucceeds;
        const char* started; // the program started, nullptr for none
        bool locationRead;
    };
    // The box first reads the registered program path and starts it as given; it reads the folder
    // only when no path is registered, and then starts MSINFO32.EXE from that folder only if
    // FileExists says the file is there.
    const Case cases[] = {
        {"registered program starts", "/usr/bin/hardinfo", "/sys", true, true, "/usr/bin/hardinfo", false},
        {"registered program fails: the folder is not asked", "/missing/hardinfo", "/sys", true, false,
         "/missing/hardinfo", false},
        {"program in the registered folder", nullptr, "/sys", true, true, "/sys/MSINFO32.EXE", true},
        {"registered folder without the program", nullptr, "/sys", false, true, nullptr, true},
        {"program in the folder fails to start", nullptr, "/sys", true, false, "/sys/MSINFO32.EXE", true},
        {"nothing registered", nullptr, nullptr, false, true, nullptr, true},
    };
    for (const auto& c : cases) {
        FakeServices services;
        if (c.path != nullptr) {
            services.registry[kPath] = c.path;
        }
        if (c.location != nullptr) {
            services.registry[kLocation] = c.location;
        }
        // The program file is always placed in "/sys", the folder every case that registers one
        // uses.
        if (c.fileThere) {
            services.files.insert("/sys/MSINFO32.EXE");
        }
        services.startSucceeds = c.startSucceeds;
        testing::ScriptedPrompts prompts;
        // The notice is expected when a start fails or when nothing is started, and only then is
        // an Ok answer scripted for it.
        const bool fails = !c.startSucceeds || c.started == nullptr;
        if (fails) {
            prompts.Answer(core::MessageAnswer::Ok);
        }
        AboutBox box("/opt/corvane", services, &prompts);
        corvane::testing::ExpectModal(&box);
        box.show();
        box.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();

        const auto expectedStarts =
            c.started != nullptr ? std::vector<std::string>{c.started} : std::vector<std::string>{};
        QVERIFY2(services.started == expectedStarts, c.name);
        // Whatever the case, the first lookup is always the program path.
        QCOMPARE(services.reads.front(), kPath);
        // locationRead holds only when exactly two lookups were made and the second was the folder
        // key.
        QVERIFY2((services.reads.size() == 2 && services.reads.back() == kLocation) == c.locationRead, c.name);
        QVERIFY2(testing::Asked(prompts) == (fails ? QStringList{QString::fromUtf8(kNoSystemInfo)} : QStringList{}),
                 c.name);
        // Checks that the scripted Ok was used, so the expected notice really appeared and was
        // answered.
        QVERIFY2(prompts.AllAnswered(), c.name);
        QVERIFY(box.isVisible());
    }
}

void AboutBoxTest::desktopFindsASystemInfoProgramOnThePath()
{
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // Each program is a one-line shell script with the owner's execute bit set; without that bit
    // the file does not count as a program.
    const auto makeProgram = [&bin](const char* name) {
        QFile file(QDir(bin.path()).filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    };
    // DesktopServices searches only the folders it is given, so an empty temporary folder finds
    // nothing, whatever the real system has.
    ui::DesktopServices empty({bin.path()});
    QVERIFY(!empty.ReadRegistryText(RegistryRoot::LocalMachine, ui::kSystemInfoKey, "PATH").found);

    // The earlier program of the list wins; a file that is not executable does not count.
    makeProgram("lxtask");
    makeProgram("xfce4-taskmanager");
    // Opened for writing only, so it exists but cannot be executed and has to be skipped.
    QFile(QDir(bin.path()).filePath(QStringLiteral("hardinfo"))).open(QIODevice::WriteOnly);
    ui::DesktopServices desktop({bin.path()});
    const RegistryText found =
        desktop.ReadRegistryText(RegistryRoot::LocalMachine, R"(software\microsoft\shared tools\msinfo)", "path");
    QVERIFY(found.found);
    // xfce4-taskmanager is chosen over lxtask although lxtask was created first and comes first
    // alphabetically, so the desktop's own order of preference decides.
    QCOMPARE(QString::fromStdString(found.text), QDir(bin.path()).filePath(QStringLiteral("xfce4-taskmanager")));

    // Nothing else is known, the folder of the other program least of all.
    QVERIFY(!desktop.ReadRegistryText(RegistryRoot::LocalMachine, ui::kSystemInfoLocationKey, "MSINFO").found);
    // Only the LocalMachine root answers; the same key under CurrentUser is not found.
    QVERIFY(!desktop.ReadRegistryText(RegistryRoot::CurrentUser, ui::kSystemInfoKey, "PATH").found);
    QVERIFY(!desktop.ReadRegistryText(RegistryRoot::LocalMachine, ui::kSystemInfoKey, "Other").found);

    QVERIFY(desktop.FileExists(QDir(bin.path()).filePath(QStringLiteral("lxtask")).toStdString()));
    // A folder is not reported as an existing file.
    QVERIFY(!desktop.FileExists(bin.path().toStdString()));
    QVERIFY(!desktop.StartProgram(QDir(bin.path()).filePath(QStringLiteral("missing")).toStdString()));
    // StartProgram returns true for a program that exists, found here by its name on the real
    // PATH.
    QVERIFY(desktop.StartProgram(QStandardPaths::findExecutable(QStringLiteral("true")).toStdString()));
}

CORVANE_WINDOW_TEST_MAIN(AboutBoxTest)

#include "AboutBoxTest.moc"
