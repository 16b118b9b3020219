// `mpeg-corvane-cli calc` reads every value as the window does: each command line of the table runs
// as a process, the same values are typed into the real window (offscreen), and the two plans must be
// the same to the last bit; both are also checked against figures worked out here on their own.
#include "WindowFixture.h"
#include "app/PlanReport.h"
#include "ui/QtView.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using namespace corvane;

namespace {

/// A command line of `calc`, read by this test on its own.
struct CommandLine
{
    struct Track
    {
        QString length;
        std::optional<QString> audio;
        std::optional<QString> video;
    };
    std::optional<QString> mediaSize;
    // Each option index follows the window's radio button order, so TypeIntoTheWindow can click
    // the button with that index.
    int target = 0; // OptFormat index
    int kb = 0;     // OptByte index
    int mode = 0;   // OptMpeg index
    // The defaults used when the command line leaves these out; TypeIntoTheWindow writes them into
    // default.ini so the window starts with the same values.
    QString mux = QStringLiteral("1");
    QString audio = QStringLiteral("224");
    std::vector<Track> tracks;

    static CommandLine Read(const QString& arguments)
    {
        CommandLine c;
        // Words are split on single spaces; each option takes the next word as its value, and any
        // other word is a track.
        const QStringList words = arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString& word = words[i];
            if (word == QStringLiteral("--media-size")) {
                c.mediaSize = words[++i];
            } else if (word == QStringLiteral("--target")) {
                c.target = words[++i] == QStringLiteral("hdd") ? 1 : 0;
            } else if (word == QStringLiteral("--kb")) {
                c.kb = words[++i] == QStringLiteral("1024") ? 1 : 0;
            } else if (word == QStringLiteral("--mode")) {
                // The mode's position in this list (vcd 0, svcd 1, user 2, mpeg1 3, mpeg2 4) is
                // the OptMpeg index, which also picks the mux factor in Figures.
                c.mode =
                    static_cast<int>(QStringList{QStringLiteral("vcd"), QStringLiteral("svcd"), QStringLiteral("user"),
                                                 QStringLiteral("mpeg1"), QStringLiteral("mpeg2")}
                                         .indexOf(words[++i]));
            } else if (word == QStringLiteral("--mux")) {
                c.mux = words[++i];
            } else if (word == QStringLiteral("--audio")) {
                c.audio = words[++i];
            } else {
                Track t;
                QString rest = word;
                // A track is "length[:audio][@video]"; the part after '@' is cut off first, so
                // "1800:9@5" gives video "5", then audio "9", then length "1800".
                if (const auto at = rest.indexOf(QLatin1Char('@')); at >= 0) {
                    t.video = rest.mid(at + 1);
                    rest = rest.left(at);
                }
                if (const auto colon = rest.indexOf(QLatin1Char(':')); colon >= 0) {
                    t.audio = rest.mid(colon + 1);
                    rest = rest.left(colon);
                }
                t.length = rest;
                c.tracks.push_back(t);
            }
        }
        return c;
    }
};

/// The figures of a plan, worked out from the command line with plain double arithmetic. The tracks
/// without a fixed rate share one audio bitrate in every case of the table, so the audio term is that
/// bitrate whether it is averaged over the tracks or weighted by their lengths.
struct Figures
{
    std::vector<float> lengths;
    std::vector<float> audios;
    std::vector<std::int32_t> videos;
    std::vector<float> sizes;
    int used = 0;
    double availableKB = 0;
    double exactRate = 0; // the common rate before rounding
    double totalSeconds = 0;
    double audioSizeMB = 0;

    static Figures Of(const CommandLine& c)
    {
        // Written out here, not read from the program: a wrong factor there must show.
        static const double kMux[] = {1.0119, 1.0145, 0, 1.015, 1.0166};
        // Index 2, User mode, takes the ratio from --mux, which is why its slot in kMux is 0.
        const double m = c.mode == 2 ? c.mux.toDouble() : kMux[c.mode];
        // a is 1.024 when the first OptByte option is chosen and 1 when --kb 1024 is given; video
        // rates are divided by it and the computed rate is multiplied back by it.
        const double a = c.kb == 0 ? 1.024 : 1;
        const double common = c.audio.toDouble();
        const double mediaSize = c.mediaSize ? c.mediaSize->toDouble() : 702;

        Figures f;
        for (const auto& t : c.tracks) {
            f.lengths.push_back(static_cast<float>(t.length.toDouble()));
            f.audios.push_back(static_cast<float>(t.audio ? t.audio->toDouble() : common));
            f.videos.push_back(t.video ? static_cast<std::int32_t>(t.video->toInt()) : 0);
            // used is one past the last track with a non-zero length, so zero-length tracks before
            // that one still count: "--audio 2 300:2 400:2 0 500:2" gives used 4.
            if (f.lengths.back() != 0) {
                f.used = static_cast<int>(f.lengths.size());
            }
        }
        // For the first target the medium is scaled by 1.13 and loses 180 per used track plus
        // 1843.2; with 702 and one track that is 702 * 1024 * 1.13 - 2023.2 = 810275.04. On HDD it
        // is just the size in KB.
        f.availableKB = c.target == 0 ? mediaSize * 1024 * 1.13 - (f.used * 180 + 1843.2) : mediaSize * 1024;

        double fixedKB = 0;
        double automaticSeconds = 0;
        std::optional<double> automaticAudio;
        for (int i = 0; i < f.used; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            f.totalSeconds += f.lengths[k];
            f.audioSizeMB += f.audios[k] / 8.0 * f.lengths[k] / 1024 / 1.024;
            if (c.tracks[k].video) {
                // A fixed-rate track takes its video and audio share first, scaled by the mux
                // factor; what is left is shared by the remaining tracks.
                fixedKB += (f.videos[k] / a + f.audios[k]) / 8 * f.lengths[k] * m;
            } else {
                automaticSeconds += f.lengths[k];
                if (automaticAudio && *automaticAudio != f.audios[k]) {
                    QTest::qFail("the table's automatic tracks must share one audio bitrate", __FILE__, __LINE__);
                }
                automaticAudio = f.audios[k];
            }
        }
        std::int32_t rate = 0;
        if (automaticSeconds != 0) {
            // The space left after the fixed tracks, spread over the automatic seconds and taken
            // out of the mux factor, minus their common audio rate; if no track is automatic the
            // rate stays 0.
            f.exactRate = (f.availableKB - fixedKB) * 8 / automaticSeconds / m * a - *automaticAudio * a;
            // std::nearbyint uses the current rounding mode, round to nearest even by default, so
            // a rate of exactly x.5 could go either way against the program; the test checks for
            // that below.
            rate = static_cast<std::int32_t>(std::nearbyint(f.exactRate)); // halves to even
        }
        for (int i = 0; i < f.used; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (!c.tracks[k].video) {
                f.videos[k] = rate;
            }
            // Sizes are narrowed to float like the lengths and audio rates, so they can be
            // compared within a small relative margin.
            f.sizes.push_back(
                static_cast<float>((f.videos[k] / 8.0 / a + f.audios[k] / 8.0) * f.lengths[k] / 1024 * m));
        }
        return f;
    }
};

} // namespace

class CalcParityTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(f.Prepare()); }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void commandLinesReadAsTheWindowTypes_data();
    void commandLinesReadAsTheWindowTypes();

private:
    // Selects the whole box and types the value, as a user replaces what it shows.
    void Retype(const std::string& name, const QString& text)
    {
        // Find and the QVERIFY2 here return only from this helper on failure; the test checks
        // currentTestFailed after TypeIntoTheWindow for that reason.
        auto* edit = f.Find<QLineEdit>(name.c_str());
        QVERIFY2(edit->isEnabled(), name.c_str());
        edit->setFocus();
        // Ctrl+A selects what the box shows, so typing replaces it instead of adding to it; this
        // matters because boxes start with "0", the common audio rate or a computed rate.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    void Click(const std::string& name)
    {
        auto* widget = f.Find<QWidget>(name.c_str());
        // A click on a disabled control would do nothing and the test would pass for the wrong
        // reason, so being enabled is required.
        QVERIFY2(widget->isEnabled(), name.c_str());
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // The common audio bitrate and the User mux ratio reach the window as its defaults.
    void TypeIntoTheWindow(const CommandLine& c)
    {
        QDir().mkpath(QFileInfo(f.DataFile("default.ini")).absolutePath());
        QFile defaults(f.DataFile("default.ini"));
        QVERIFY(defaults.open(QIODevice::WriteOnly));
        // Lines end in CRLF, and Format, Byte and MPEG are 0, so only options other than the first
        // need a click below.
        defaults.write(QStringLiteral("[HEAD]\r\nMSize=702\r\nAudioBit=%1\r\nFormat=0\r\nByte=0\r\nMPEG=0\r\n"
                                      "ToolTip=1\r\nUserConst=%2\r\nLanguage=English\r\n")
                           .arg(c.audio, c.mux)
                           .toUtf8());
        defaults.close();
        f.StartWindow();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));

        using core::RowName;
        if (c.target != 0) {
            Click(RowName("OptFormat", c.target));
        }
        if (c.kb != 0) {
            Click(RowName("OptByte", c.kb));
        }
        if (c.mode != 0) {
            Click(RowName("OptMpeg", c.mode));
        }
        if (c.mediaSize) {
            Retype("MSize", *c.mediaSize);
        }
        for (int i = 0; i < static_cast<int>(c.tracks.size()); ++i) {
            const auto& t = c.tracks[static_cast<std::size_t>(i)];
            // Tracks are laid out kRowCount to a page, so the page button for track i is pressed
            // before its row is filled.
            if (f.window->Core().Plan().Page != i / core::kRowCount) {
                Click(RowName("ChangePage", i / core::kRowCount));
            }
            const int r = i % core::kRowCount;
            if (t.audio) {
                // The own audio box takes input only after its check box is ticked; Retype fails
                // on a disabled box.
                Click(RowName("AudioCHK", r));
                Retype(RowName("AudioBit", r), *t.audio);
            }
            Retype(RowName("LengthS", r), t.length);
            if (t.video) {
                // The video check box is ticked after the length is typed, then the fixed rate
                // typed over the computed rate its box shows.
                Click(RowName("VideoCHK", r));
                Retype(RowName("VideoBit", r), *t.video);
            }
        }
        // The window is brought back to the first page, as it was when it opened, before its plan
        // is compared.
        if (f.window->Core().Plan().Page != 0) {
            Click("ChangePage(0)");
        }
    }

    testing::WindowFixture f;
};

void CalcParityTest::commandLinesReadAsTheWindowTypes_data()
{
    QTest::addColumn<QString>("arguments");
    // Values that start with the text their box shows ("0" in a length box, the common audio rate in
    // an audio box, the computed rate in a video box), decimals, leading zeros, one-digit rates.
    QTest::newRow("half a second") << QStringLiteral("0.5");
    QTest::newRow("an hour and two short tracks") << QStringLiteral("3600 0.5 0.01");
    // A huge fixed rate on a small HDD leaves the automatic track a computed rate of one digit.
    QTest::newRow("fixed rate over a computed 9") << QStringLiteral("--target hdd --media-size 207 3600 3600@999999");
    QTest::newRow("own audio over a one-digit common rate") << QStringLiteral("--audio 6 100:64");
    QTest::newRow("own audio equal to the common rate") << QStringLiteral("--audio 2 300:2 400:2 0 500:2");
    QTest::newRow("leading zeros and quarters") << QStringLiteral("05 0.25 007.5 --media-size 0702");
    QTest::newRow("one-digit own audio and fixed rates")
        << QStringLiteral("--kb 1024 --mode mpeg2 --audio 96 1800:9@5 2400 1200 0.5:1@1");
    QTest::newRow("HDD, SVCD, decimals of the medium")
        << QStringLiteral("--target hdd --mode svcd --media-size 4482.25 7200:2@2 1500.5 1230");
    QTest::newRow("User mode") << QStringLiteral("--mode user --mux 1.25 --media-size 0.5 0.5:6@9 600 0.01");
    // More tracks than one page holds, so the window has to turn pages while typing them.
    QTest::newRow("past the first page") << QStringLiteral(
        "--audio 64 --mode mpeg1 0.5 05 0.25 1 2 3 4 5 6 7 0.01 12.5 3600@0 600@05");
}

void CalcParityTest::commandLinesReadAsTheWindowTypes()
{
    QFETCH(QString, arguments);
    const CommandLine c = CommandLine::Read(arguments);

    QProcess cli;
    // The same words are passed to the program as the test reads them, with --json so the plan
    // comes back as JSON on standard output.
    cli.start(QStringLiteral(CORVANE_CLI), QStringList{QStringLiteral("calc"), QStringLiteral("--json")} +
                                               arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    // A program that hangs or fails stops the test here, before the window is touched.
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const auto fromCli = nlohmann::ordered_json::parse(cli.readAllStandardOutput().toStdString());

    TypeIntoTheWindow(c);
    // A failed check inside a helper only leaves that helper, so the test must stop itself here.
    if (QTest::currentTestFailed()) {
        return;
    }
    const auto fromWindow = cli::PlanJson(f.window->Core(), f.window->View());
    // The two JSON plans must be equal in every field, number for number; on a mismatch both are
    // printed in full.
    QVERIFY2(fromCli == fromWindow,
             qPrintable(QStringLiteral("calc:\n%1\nwindow:\n%2")
                            .arg(QString::fromStdString(fromCli.dump()), QString::fromStdString(fromWindow.dump()))));

    // The figures worked out here, from the values as written on the command line.
    const Figures expected = Figures::Of(c);
    const double rounding = std::abs(expected.exactRate - std::trunc(expected.exactRate));
    // If the exact rate is within 1e-6 of x.5, rounding in the program and in nearbyint could
    // differ, so such a table row is rejected instead of being checked.
    QVERIFY2(std::abs(rounding - 0.5) > 1e-6, "the common rate lies too close to a half to be checked");
    const auto& tracks = fromCli.at("Tracks");
    QCOMPARE(fromCli.at("UsedTracks").get<int>(), expected.used);
    QCOMPARE(fromCli.at("MediaSize").get<double>(), c.mediaSize ? c.mediaSize->toDouble() : 702.0);
    QCOMPARE(fromCli.at("AvailableKB").get<double>(), expected.availableKB);
    QVERIFY(std::abs(fromCli.at("TotalSeconds").get<double>() - expected.totalSeconds) <= 1e-6 * expected.totalSeconds);
    QVERIFY(std::abs(fromCli.at("AudioSizeMB").get<double>() - expected.audioSizeMB) <= 1e-6 * expected.audioSizeMB);
    for (std::size_t i = 0; i < c.tracks.size(); ++i) {
        const auto& t = tracks.at(i);
        const QByteArray where = QByteArray("track ") + QByteArray::number(static_cast<int>(i));
        // Lengths and audio rates are narrowed to float before comparing, because Figures keeps
        // them as float and exact equality must hold at that precision.
        QVERIFY2(static_cast<float>(t.at("Length").get<double>()) == expected.lengths[i], where);
        QVERIFY2(static_cast<float>(t.at("AudioBitrate").get<double>()) == expected.audios[i], where);
        QVERIFY2(t.at("AudioOwn").get<int>() == (c.tracks[i].audio ? 1 : 0), where);
        QVERIFY2(t.at("VideoFixed").get<double>() == (c.tracks[i].video ? 1.0 : 0.0), where);
        // Tracks past the last used one are checked only for length and their two flags; their
        // rates and sizes are not worked out in Figures.
        if (static_cast<int>(i) < expected.used) {
            QVERIFY2(t.at("VideoBitrate").get<std::int32_t>() == expected.videos[i], where);
            const double size = t.at("SizeMB").get<double>();
            QVERIFY2(std::abs(size - expected.sizes[i]) <= 1e-6 * std::max(1.0, std::abs(size)), where);
        }
    }
}

CORVANE_WINDOW_TEST_MAIN(CalcParityTest)

#include "CalcParityTest.moc"
