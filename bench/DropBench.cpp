// A drop of media files on the real window, measured through the command-line program beside it, against
// that program measuring the same files in one call. Not a test: bench/drop_bench.sh runs it.
//
// Usage: corvane_bench_drop APP_FOLDER RUNS FILE...
//   APP_FOLDER holds mpeg-corvane-cli and the window's settings, as beside its executable.
//
// Each run drops FILE... on the first row's size box, one track per file, and times:
//   drop      from the drop until the report is asked for;
//   waiting   the part of it spent waiting for the helper's answers;
//   painting  the part spent repainting the window (its update requests);
//   probe     mpeg-corvane-cli probe of the same files in one call, from start to exit.
// The refreshes and repaints the drop does for each file are the drop less its waiting. Prints the
// median of each and the ratios to probe.

#include "core/Form1Core.h"
#include "core/MediaProber.h"
#include "core/Prompts.h"
#include "platform/ProcessMediaProber.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Answers the report (and the question after a failed file) at once, and notes when the report was asked for.
class ReportClock final : public corvane::core::Prompts
{
public:
    corvane::core::MessageAnswer MsgBox(std::string_view, corvane::core::MessageButtons buttons) override
    {
        if (buttons == corvane::core::MessageButtons::Ok) {
            reported = Clock::now();
            return corvane::core::MessageAnswer::Ok;
        }
        return corvane::core::MessageAnswer::Yes;
    }
    std::string fInputBox(std::string_view, std::string_view, std::string_view, std::string_view, std::size_t) override
    {
        return ",False";
    }
    int fOrgMsgBox(std::string_view, std::string_view, std::string_view, std::string_view) override { return -1; }

    Clock::time_point reported;
};

// The window's own prober, with the time spent waiting for its answers added up.
class WaitClock final : public corvane::core::MediaProber
{
public:
    explicit WaitClock(corvane::core::MediaProber& prober)
        : m_prober(prober)
    {}
    std::string ProbeMediaLength(const std::string& path) override { return m_prober.ProbeMediaLength(path); }
    std::unique_ptr<corvane::core::MediaProbeRun> StartDrop(std::vector<std::string> files) override
    {
        // One helper process per file, as the window measured before: the base class's run asks
        // ProbeMediaLength for each file.
        return std::make_unique<Run>(
            perFile ? MediaProber::StartDrop(std::move(files)) : m_prober.StartDrop(std::move(files)), waited);
    }

    Clock::duration waited{};
    bool perFile = false;

private:
    class Run final : public corvane::core::MediaProbeRun
    {
    public:
        Run(std::unique_ptr<corvane::core::MediaProbeRun> run, Clock::duration& waited)
            : m_run(std::move(run))
            , m_waited(waited)
        {}
        std::string Next() override
        {
            const auto start = Clock::now();
            std::string answer = m_run->Next();
            m_waited += Clock::now() - start;
            return answer;
        }

    private:
        std::unique_ptr<corvane::core::MediaProbeRun> m_run;
        Clock::duration& m_waited;
    };

    corvane::core::MediaProber& m_prober;
};

// Adds up the time the window spends repainting: every paint happens inside an update request.
class PaintClock final : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || m_inside) {
            return QApplication::notify(receiver, event);
        }
        m_inside = true;
        const auto start = Clock::now();
        const bool done = QApplication::notify(receiver, event);
        painted += Clock::now() - start;
        m_inside = false;
        return done;
    }

    Clock::duration painted{};

private:
    bool m_inside = false;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    PaintClock app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: corvane_bench_drop APP_FOLDER RUNS FILE...\n");
        return 2;
    }
    const std::string appFolder = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    QStringList files;
    QList<QUrl> urls;
    for (int i = 3; i < argc; ++i) {
        files << QString::fromLocal8Bit(argv[i]);
        urls << QUrl::fromLocalFile(files.back());
    }
    const QString cli = QString::fromStdString(appFolder + "/mpeg-corvane-cli");

    auto processes = corvane::platform::ProcessMediaProber::ForProgramFolder(appFolder);
    WaitClock prober(processes);
    ReportClock prompts;
    corvane::ui::Form1 window(appFolder, &prompts, &prober);
    window.StartUp();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window did not show\n");
        return 1;
    }
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("InfoLabel(0)"));
    if (box == nullptr) {
        std::fprintf(stderr, "no InfoLabel(0)\n");
        return 1;
    }

    // One drop of all the files on the first row: its time to the report, the time spent waiting for
    // answers and the time spent repainting.
    const auto Drop = [&](bool perFile) {
        QTest::qWait(200); // let the window settle
        prober.perFile = perFile;
        prober.waited = {};
        app.painted = {};
        prompts.reported = {};
        QMimeData data;
        data.setUrls(urls);
        const QPointF centre = QRectF(box->rect()).center();
        const auto dropStart = Clock::now();
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &drop);
        while (prompts.reported == Clock::time_point{} || window.Core().DropRunning()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        return std::tuple{Milliseconds(prompts.reported - dropStart), Milliseconds(prober.waited),
                          Milliseconds(app.painted)};
    };

    std::vector<double> drops, waits, paints, probes, perFileDrops;
    for (int run = 0; run < runs; ++run) {
        // The one call of the command-line program, in the same conditions.
        QProcess probe;
        probe.setStandardOutputFile(QProcess::nullDevice());
        const auto probeStart = Clock::now();
        probe.start(cli, QStringList{QStringLiteral("probe"), QStringLiteral("--")} + files);
        if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit) {
            std::fprintf(stderr, "the probe command failed\n");
            return 1;
        }
        probes.push_back(Milliseconds(Clock::now() - probeStart));

        const auto [drop, waited, painted] = Drop(false);
        drops.push_back(drop);
        waits.push_back(waited);
        paints.push_back(painted);
        const auto& tracks = window.Core().Plan().Tracks;
        const auto failed = std::count_if(tracks.begin(), tracks.begin() + files.size(),
                                          [](const corvane::core::Track& t) { return t.Length == 0; });
        if (failed != 0) {
            std::fprintf(stderr, "warning: %d files were not measured\n", static_cast<int>(failed));
        }
        perFileDrops.push_back(std::get<0>(Drop(true)));
    }
    const double drop = Median(drops), wait = Median(waits), paint = Median(paints), probe = Median(probes);
    std::printf("%d files, %d runs, medians:\n", static_cast<int>(files.size()), runs);
    std::printf("  probe command, one call          %8.1f ms\n", probe);
    std::printf("  drop to report                   %8.1f ms   %5.2f x probe (goal 4)\n", drop, drop / probe);
    std::printf("    waiting for the helper         %8.1f ms   %5.2f x probe (goal 1.5 for the drop less its\n"
                "                                                       refreshes and repaints)\n",
                wait, wait / probe);
    std::printf("    refreshes and repaints         %8.1f ms   (%.1f ms a file)\n", drop - wait,
                (drop - wait) / static_cast<double>(files.size()));
    std::printf("      of which repainting          %8.1f ms\n", paint);
    const double perFile = Median(perFileDrops);
    std::printf("  drop, one helper process a file  %8.1f ms   %5.2f x probe (the way before)\n", perFile,
                perFile / probe);
    return 0;
}
