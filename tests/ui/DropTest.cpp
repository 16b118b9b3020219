// Media files dropped on a size box of the real window, measured by a fake prober, once end to end by
// the command-line program beside the window, and once by a stand-in for it that hangs.
#include "WindowFixture.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

using namespace corvane;

class DropTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(f.Prepare()); }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void droppedFilesFillTheRowsFromTheOneDroppedOn();
    void aDropIsACopyAndANameKeepsItsBytes();
    void doubleClickClearsTheRow();
    void aCloseEndsTheDropWhileAFileIsMeasured();

private:
    // Starts the window; with `realProber` it measures through the command-line program beside it.
    void Start(bool realProber)
    {
        if (realProber) {
            QVERIFY(QFile::copy(QStringLiteral(CORVANE_CLI), f.ProgramFile("mpeg-corvane-cli")));
        }
        f.StartAgain("Japanese", false, realProber);
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    }

    // A WAV file of `seconds` of silence at 8 kHz, 8 bits, mono.
    QString Wav(const QString& name, int seconds)
    {
        const QString path = f.ProgramFile(name.toLatin1().constData());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return {};
        }
        const std::uint32_t rate = 8000;
        const std::uint32_t bytes = rate * static_cast<std::uint32_t>(seconds);
        QDataStream out(&file);
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData("RIFF", 4);
        out << std::uint32_t(36 + bytes);
        out.writeRawData("WAVEfmt ", 8);
        out << std::uint32_t(16) << std::uint16_t(1) << std::uint16_t(1) << rate << rate << std::uint16_t(1)
            << std::uint16_t(8);
        out.writeRawData("data", 4);
        out << bytes;
        file.write(QByteArray(static_cast<int>(bytes), '\x80'));
        return path;
    }

    void Drop(const char* box, const QStringList& files, Qt::KeyboardModifiers modifiers)
    {
        QVERIFY(testing::DropFiles(f.Find<QLineEdit>(box), files, modifiers));
    }

    testing::WindowFixture f;
};

void DropTest::droppedFilesFillTheRowsFromTheOneDroppedOn()
{
    Start(false);
    f.prober.answers = {{"one.wav", "3,done..."}, {"two.wav", "5,done..."}, {"three.wav", "2,done..."}};
    const QStringList files{f.ProgramFile("one.wav"), f.ProgramFile("two.wav"), f.ProgramFile("three.wav")};
    f.prompts.Answer(core::MessageAnswer::Ok); // the report
    Drop("InfoLabel(8)", files, Qt::NoModifier);
    // The measuring runs once the drop event has returned.
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->Core().DropRunning() && f.prompts.AllAnswered(), 20000);
    const auto& tracks = f.window->Core().Plan().Tracks;
    QCOMPARE(tracks[8].Length, 3.0f);
    QCOMPARE(tracks[9].Length, 5.0f);
    QCOMPARE(tracks[10].Length, 2.0f);
    QCOMPARE(f.prober.probed,
             (std::vector<std::string>{files[0].toStdString(), files[1].toStdString(), files[2].toStdString()}));
    QVERIFY(testing::Asked(f.prompts).back().contains(QStringLiteral("two.wav  5\r")));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("MPEG Corvane"));

    // Text dropped on a box would bypass its key filter: it is refused.
    QMimeData text;
    text.setText(QStringLiteral("12a"));
    auto* length = f.Find<QLineEdit>("LengthS(0)");
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(length, &enter);
    QVERIFY(!enter.isAccepted());
}

void DropTest::aDropIsACopyAndANameKeepsItsBytes()
{
    // End to end: the command-line program measures a real file, whose name is no UTF-8.
    Start(true);
    // A name from an old disc, in Shift-JIS bytes (テスト.wav): no UTF-8 spells it.
    const QByteArray folder = QFile::encodeName(QFileInfo(Wav(QStringLiteral("plain.wav"), 3)).absolutePath());
    const QByteArray path = folder + "/\x83\x65\x83\x58\x83\x67.wav";
    QVERIFY(::rename((folder + "/plain.wav").constData(), path.constData()) == 0);
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))});
    QVERIFY(!data.urls().front().toLocalFile().toUtf8().contains("\x83\x65")); // lost in Unicode

    // Shift proposes a move; the box takes a copy, so that the source keeps its file.
    auto* target = f.Find<QLineEdit>("InfoLabel(2)");
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(target, &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), Qt::CopyAction);
    f.prompts.Answer(core::MessageAnswer::Ok); // the report
    QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->Core().DropRunning() && f.prompts.AllAnswered(), 20000);
    QCOMPARE(f.window->Core().Plan().Tracks[2].Length, 3.0f);

    // A source that offers only a move is refused.
    QDragEnterEvent moveOnly(centre, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &moveOnly);
    QVERIFY(!moveOnly.isAccepted());
    // The temporary folder's clean-up could not name the file.
    QCOMPARE(::unlink(path.constData()), 0);
}

void DropTest::doubleClickClearsTheRow()
{
    Start(false);
    auto* length = f.Find<QLineEdit>("LengthS(4)");
    length->selectAll();
    QTest::keyClicks(length, QStringLiteral("300"));
    QTest::mouseDClick(f.Find<QLineEdit>("InfoLabel(4)"), Qt::LeftButton);
    QCOMPARE(length->text(), QStringLiteral("0"));
    QCOMPARE(f.window->Core().Plan().UsedTracks, 0);
    QVERIFY(length->hasFocus());
}

void DropTest::aCloseEndsTheDropWhileAFileIsMeasured()
{
    // A measuring helper that hangs: the file would hold the drop until its deadline, 15 s.
    const QString pidFile = f.InstallHangingHelper();
    QVERIFY(!pidFile.isEmpty());
    f.StartAgain("Japanese", false, true);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

    // The window manager's close comes once the helper runs: the window must still take events then.
    QTimer closeWhileMeasuring;
    connect(&closeWhileMeasuring, &QTimer::timeout, this, [&] {
        if (QFile::exists(pidFile)) {
            closeWhileMeasuring.stop();
            f.window->close();
        }
    });
    closeWhileMeasuring.start(10);
    QElapsedTimer sinceDrop;
    sinceDrop.start();
    Drop("InfoLabel(0)", {f.ProgramFile("a.mpg"), f.ProgramFile("b.mpg")}, Qt::NoModifier);
    QVERIFY(f.window->Core().DropRunning());
    QTRY_VERIFY_WITH_TIMEOUT(f.window->ShutDownDone(), 30000);
    QVERIFY2(sinceDrop.elapsed() < 5000,
             qPrintable(QStringLiteral("the close waited %1 ms for the file").arg(sinceDrop.elapsed())));
    QCOMPARE(f.window->Core().Plan().Tracks[0].Length, 0.0f);
    // The helper went with the drop: killed and reaped.
    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const auto helperPid = static_cast<pid_t>(pid.readAll().trimmed().toInt());
    QVERIFY(helperPid > 0);
    QVERIFY2(::kill(helperPid, 0) != 0 && errno == ESRCH, "the helper outlived the drop");
}

CORVANE_WINDOW_TEST_MAIN(DropTest)

#include "DropTest.moc"
