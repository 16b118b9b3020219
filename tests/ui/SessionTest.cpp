// A termination signal ends the window as a close does, over an open box and during a drop. A signal
// leaves its mark on the whole process, so each case runs in a process of its own: CTest passes the
// case's name.
#include "WindowFixture.h"
#include "platform/TerminationSignals.h"
#include "ui/SessionGuard.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace corvane;

namespace {

// The process id the helper wrote into its pid file, or 0 while there is none.
pid_t HelperPid(const std::string& path)
{
    std::ifstream file(path);
    pid_t pid = 0;
    return file >> pid ? pid : 0;
}

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(platform::TerminationSignals::Install()); }
    void init() { QVERIFY(f.Prepare()); }
    void cleanup()
    {
        m_guard.reset();
        CORVANE_VERIFY_FINISHED(f);
    }

    void aSignalRejectsTheOpenBoxAndShutsDown();
    void aSignalEndsADropAtTheFileAtHand();

private:
    void Start(bool realDialogs, bool realProber)
    {
        f.StartAgain("Japanese", realDialogs, realProber);
        m_guard = std::make_unique<ui::SessionGuard>(*f.window);
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        auto* length = f.Find<QLineEdit>("LengthS(0)");
        length->selectAll();
        QTest::keyClicks(length, QStringLiteral("3600"));
    }
    void ExpectLastWork(const QByteArray& track)
    {
        const QByteArray saved = testing::WindowFixture::ReadAll(f.DataFile("worksave.dat"));
        QVERIFY2(saved.contains("\r\n" + track + "\r\n"), saved.constData());
        const QByteArray defaults = testing::WindowFixture::ReadAll(f.DataFile("default.ini"));
        QVERIFY(defaults.contains("\r\nTop=") && defaults.contains("\r\nLeft="));
    }

    testing::WindowFixture f;
    std::unique_ptr<ui::SessionGuard> m_guard;
};

void SessionTest::aSignalRejectsTheOpenBoxAndShutsDown()
{
    const testing::ExpectModalBoxes inputBox;
    Start(true, false);
    // Save button 1 asks for a title in the real input box; the signal comes while it waits, with a
    // title typed.
    QTimer signalOverTheBox;
    connect(&signalOverTheBox, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            signalOverTheBox.stop();
            QTest::keyClicks(box->findChild<QLineEdit*>(QStringLiteral("InputBox")), QStringLiteral("Typed"));
            ::raise(SIGTERM);
        }
    });
    signalOverTheBox.start(10);
    QTimer::singleShot(0, this, [this] { QTest::mouseClick(f.Find<QPushButton>("CmdSave(1)"), Qt::LeftButton); });

    QTRY_VERIFY_WITH_TIMEOUT(f.window->ShutDownDone(), 10000);
    QVERIFY(!f.window->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY2(!QFile::exists(f.DataFile("work1.dat")), "the rejected input box saved its title");
    ExpectLastWork("0=0,1593,0,224,3600,0");
}

void SessionTest::aSignalEndsADropAtTheFileAtHand()
{
    // A measuring helper that hangs: only the signal can end its wait.
    const QString pidFile = f.InstallHangingHelper();
    QVERIFY(!pidFile.isEmpty());
    Start(false, true);

    QVERIFY(
        testing::DropFiles(f.Find<QLineEdit>("InfoLabel(0)"), {f.ProgramFile("language.ini"), f.ProgramFile("a.mpg")}));
    QVERIFY(f.window->Core().DropRunning());
    // The drop waits for the helper's answer in the window's own thread: the signal comes from another
    // thread, once the helper runs for the first file, as its pid file shows.
    const std::string pidPath = pidFile.toStdString();
    std::thread sender([pidPath] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (HelperPid(pidPath) <= 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(::getpid(), SIGTERM);
    });
    const bool shutDown = QTest::qWaitFor([this] { return f.window->ShutDownDone(); }, 20000);
    sender.join();
    QVERIFY(shutDown);
    const pid_t helperPid = HelperPid(pidPath);
    QVERIFY2(helperPid > 0, "the helper never started");
    // The cut answer was not stored, the second file never measured, and no report asked for an OK.
    QCOMPARE(f.window->Core().Plan().Tracks[0].Length, 3600.0f);
    QVERIFY(testing::Asked(f.prompts).isEmpty());
    ExpectLastWork("0=0,1593,0,224,3600,0");
    // The helper went with the drop: killed and reaped, not left to run for its ten minutes.
    QVERIFY2(::kill(helperPid, 0) != 0 && errno == ESRCH, "the helper outlived the drop");
}

CORVANE_WINDOW_TEST_MAIN(SessionTest)

#include "SessionTest.moc"
