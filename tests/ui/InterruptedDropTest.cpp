// The last work saved in the middle of a drop, as the display's loss and the session's end save it:
// whatever the drop has measured by then is in the saved work, whose track count covers it.
#include "WindowFixture.h"
#include "ui/SessionGuard.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

using namespace corvane;

class InterruptedDropTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(f.Prepare()); }
    void cleanup()
    {
        m_guard.reset();
        CORVANE_VERIFY_FINISHED(f);
    }

    void aSaveDuringADropKeepsTheTracksMeasured_data();
    void aSaveDuringADropKeepsTheTracksMeasured();

private:
    // The tracks of a saved work: "INDEX=LENGTH" as written, in order, and the count in "Number".
    struct SavedTracks
    {
        QStringList lengths;
        int number = -1;
    };

    static SavedTracks ReadTracks(const QByteArray& work)
    {
        SavedTracks saved;
        static const QRegularExpression track(QStringLiteral("^(\\d+)=[^,]*,[^,]*,[^,]*,[^,]*,([^,]*),0\\r$"),
                                              QRegularExpression::MultilineOption);
        for (auto it = track.globalMatch(QString::fromLatin1(work)); it.hasNext();) {
            const auto match = it.next();
            saved.lengths << match.captured(1) + "=" + match.captured(2);
        }
        static const QRegularExpression number(QStringLiteral("^Number=(\\d+)\\r$"),
                                               QRegularExpression::MultilineOption);
        if (const auto match = number.match(QString::fromLatin1(work)); match.hasMatch()) {
            saved.number = match.captured(1).toInt();
        }
        return saved;
    }

    testing::WindowFixture f;
    std::unique_ptr<ui::SessionGuard> m_guard;
};

void InterruptedDropTest::aSaveDuringADropKeepsTheTracksMeasured_data()
{
    QTest::addColumn<bool>("displayLost"); // else the session ends
    QTest::addColumn<bool>("atTheReport"); // else while the third file is measured
    QTest::addColumn<int>("tracksSaved");
    QTest::newRow("display lost at the report") << true << true << 4;
    QTest::newRow("display lost while measuring") << true << false << 3;
    QTest::newRow("session end at the report") << false << true << 4;
    QTest::newRow("session end while measuring") << false << false << 3;
}

void InterruptedDropTest::aSaveDuringADropKeepsTheTracksMeasured()
{
    QFETCH(bool, displayLost);
    QFETCH(bool, atTheReport);
    QFETCH(int, tracksSaved);

    // At the report the box is the real one, so that the save runs while it waits for its OK.
    const testing::ExpectModalBoxes reportBox;
    f.StartAgain("Japanese", atTheReport, false);
    m_guard = std::make_unique<ui::SessionGuard>(*f.window);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto* length = f.Find<QLineEdit>("LengthS(0)");
    length->selectAll();
    QTest::keyClicks(length, QStringLiteral("3600"));

    // What the exit handler runs once the display is gone, or what the session manager's save runs.
    QByteArray saved;
    const std::function<void()> save = [&] {
        if (displayLost) {
            f.window->ShutDownWithoutDisplay();
        } else {
            m_guard->CommitData();
        }
        saved = testing::WindowFixture::ReadAll(f.DataFile("worksave.dat"));
    };

    f.prober.answers = {{"one.wav", "3,done..."}, {"two.wav", "5,done..."}, {"three.wav", "2,done..."}};
    QTimer atReport;
    if (atTheReport) {
        connect(&atReport, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                atReport.stop();
                save();
                box->reject();
            }
        });
        atReport.start(10);
    } else {
        f.prober.whileMeasuring = [&](const std::string& path) {
            if (path.ends_with("/three.wav")) {
                save();
            }
        };
        f.prompts.Answer(core::MessageAnswer::Ok); // the report
    }

    QVERIFY(testing::DropFiles(f.Find<QLineEdit>("InfoLabel(1)"),
                               {f.ProgramFile("one.wav"), f.ProgramFile("two.wav"), f.ProgramFile("three.wav")}));
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->Core().DropRunning(), 20000);

    QVERIFY2(!saved.isEmpty(), "nothing was saved during the drop");
    const SavedTracks tracks = ReadTracks(saved);
    const QStringList measured{"0=3600", "1=3", "2=5", "3=2"};
    QCOMPARE(tracks.lengths, measured.mid(0, tracksSaved));
    QCOMPARE(tracks.number, tracksSaved);
    // The window goes on as after any drop: the plan is calculated with every track.
    QCOMPARE(f.window->Core().Plan().UsedTracks, 4);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("MPEG Corvane"));
}

CORVANE_WINDOW_TEST_MAIN(InterruptedDropTest)

#include "InterruptedDropTest.moc"
