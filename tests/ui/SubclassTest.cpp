// Window procedures of widgets and the subclass registry: install, dispatch, release and destroy.
#include "ui/Subclass.h"

#include "WindowTest.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace corvane::ui;

namespace {

const auto kPing = static_cast<QEvent::Type>(QEvent::User + 1);
constexpr std::int32_t kCustomMessage = 0x8001;

/// A widget that counts the pings it handles itself.
class Probe : public QWidget
{
public:
    int pings = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == kPing) {
            ++pings;
            return true;
        }
        return QWidget::event(e);
    }
};

void Ping(QWidget* widget)
{
    QEvent ping(kPing);
    QCoreApplication::sendEvent(widget, &ping);
}

/// A procedure standing before a hook: it records each message, passes it on to the widget's own handling
/// and answers 7.
struct Recorded
{
    std::int32_t message;
    std::int32_t wParam;
    std::int32_t lParam;
};
std::vector<Recorded> g_seen;

std::int32_t RecordingProc(QWidget* window, std::int32_t message, std::int32_t wParam, std::int32_t lParam)
{
    g_seen.push_back({message, wParam, lParam});
    CallWindowProc(DefaultWindowProc, window, message, wParam, lParam);
    return 7;
}

std::int32_t SwallowingProc(QWidget*, std::int32_t message, std::int32_t wParam, std::int32_t lParam)
{
    g_seen.push_back({message, wParam, lParam});
    return 0;
}

// Procedures by name, so that a failed comparison says which one stood there.
QString Name(WindowProc procedure)
{
    if (procedure == nullptr) {
        return QStringLiteral("none");
    }
    if (procedure == DefaultWindowProc) {
        return QStringLiteral("default");
    }
    if (procedure == SubclassWindowProc) {
        return QStringLiteral("subclass");
    }
    if (procedure == RecordingProc) {
        return QStringLiteral("recording");
    }
    return procedure == SwallowingProc ? QStringLiteral("swallowing") : QStringLiteral("other");
}

} // namespace

class SubclassTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { g_seen.clear(); }
    void cleanup() { QVERIFY(SubclassRegistry().empty()); }

    void proceduresSeeEventsBeforeTheWidget();
    void installHooksOnceAndDispatches();
    void withoutDefaultProcEveryMessageAnswersZero();
    void releaseRules();
    void destroyingARecordReleasesIt();
    void aDestroyedWindowLeavesNothingBehind();
    void aThrowingListenerChangesNoResult();
};

void SubclassTest::proceduresSeeEventsBeforeTheWidget()
{
    Probe widget;
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("default"));
    QCOMPARE(Name(SetWindowProc(&widget, SwallowingProc)), QStringLiteral("default"));
    Ping(&widget);
    QCOMPARE(widget.pings, 0); // swallowed
    QCOMPARE(g_seen.size(), std::size_t{1});
    QCOMPARE(g_seen[0].message, std::int32_t{kPing});

    QCOMPARE(Name(SetWindowProc(&widget, RecordingProc)), QStringLiteral("swallowing"));
    Ping(&widget);
    QCOMPARE(widget.pings, 1); // passed on

    QCOMPARE(Name(SetWindowProc(&widget, DefaultWindowProc)), QStringLiteral("recording"));
    Ping(&widget);
    QCOMPARE(widget.pings, 2);
    QCOMPARE(g_seen.size(), std::size_t{2});

    QCOMPARE(Name(SetWindowProc(nullptr, RecordingProc)), QStringLiteral("none"));
    QCOMPARE(Name(SetWindowProc(&widget, nullptr)), QStringLiteral("none"));
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("default"));
}

void SubclassTest::installHooksOnceAndDispatches()
{
    Probe widget;
    CSubclass first;
    first.SetHwnd(&widget);
    InstallSubclass(first);
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("subclass"));
    QCOMPARE(Name(first.ProcOrg()), QStringLiteral("default"));

    // The listener hears of a message after the window handled it.
    std::vector<int> pingsSeenByListener;
    connect(&first, &CSubclass::WndProc, this, [&](qint32 message, qint32, qint32) {
        if (message == kPing) {
            pingsSeenByListener.push_back(widget.pings);
        }
    });
    Ping(&widget);
    QCOMPARE(widget.pings, 1);
    QCOMPARE(pingsSeenByListener, std::vector<int>{1});

    // A second record for the same window changes nothing: the first keeps the messages.
    CSubclass second;
    second.SetHwnd(&widget);
    QSignalSpy secondHeard(&second, &CSubclass::WndProc);
    InstallSubclass(second);
    QCOMPARE(SubclassRegistry().size(), std::size_t{1});
    QCOMPARE(Name(second.ProcOrg()), QStringLiteral("none"));
    Ping(&widget);
    QCOMPARE(widget.pings, 2);
    QCOMPARE(pingsSeenByListener.size(), std::size_t{2});
    QCOMPARE(secondHeard.size(), 0);

    // A record without a window hooks nothing.
    CSubclass none;
    InstallSubclass(none);
    QCOMPARE(SubclassRegistry().size(), std::size_t{1});

    QCOMPARE(Name(ReleaseSubclass(&first)), QStringLiteral("subclass"));
}

void SubclassTest::withoutDefaultProcEveryMessageAnswersZero()
{
    Probe widget;
    SetWindowProc(&widget, RecordingProc);
    CSubclass record;
    record.SetHwnd(&widget);
    InstallSubclass(record);
    QCOMPARE(Name(record.ProcOrg()), QStringLiteral("recording"));
    QSignalSpy heard(&record, &CSubclass::WndProc);

    QCOMPARE(SendWindowMessage(&widget, kCustomMessage, 1, 2), 7);
    QCOMPARE(g_seen.size(), std::size_t{1});
    QCOMPARE(g_seen[0].wParam, 1);
    QCOMPARE(g_seen[0].lParam, 2);

    record.SetCallDefaultProc(false);
    QCOMPARE(SendWindowMessage(&widget, kCustomMessage, 3, 4), 0);
    Ping(&widget);
    QCOMPARE(g_seen.size(), std::size_t{1}); // the previous procedure is never called
    QCOMPARE(widget.pings, 0);
    QCOMPARE(heard.size(), 3);
    QCOMPARE(heard.at(1), (QList<QVariant>{kCustomMessage, 3, 4}));
    QCOMPARE(heard.at(2).at(0).toInt(), int(kPing));

    QCOMPARE(Name(ReleaseSubclass(&record)), QStringLiteral("subclass"));
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("recording"));
    SetWindowProc(&widget, DefaultWindowProc);
}

void SubclassTest::releaseRules()
{
    // An empty registry: nothing is touched, with or without a record.
    Probe widget;
    CSubclass record;
    record.SetHwnd(&widget);
    QCOMPARE(Name(ReleaseSubclass(nullptr)), QStringLiteral("none"));
    QCOMPARE(Name(ReleaseSubclass(&record)), QStringLiteral("none"));
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("default"));

    // Releasing puts the previous procedure back, clears ProcOrg and lets the window be hooked again.
    InstallSubclass(record);
    QCOMPARE(Name(ReleaseSubclass(&record)), QStringLiteral("subclass"));
    QCOMPARE(Name(record.ProcOrg()), QStringLiteral("none"));
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("default"));
    QVERIFY(SubclassRegistry().empty());
    Ping(&widget);
    QCOMPARE(widget.pings, 1);

    CSubclass again;
    again.SetHwnd(&widget);
    InstallSubclass(again);
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("subclass"));

    // A record of another window releases nothing here; one that never hooked this window puts back the
    // procedure the hooking record kept, never none at all.
    Probe other;
    CSubclass stranger;
    stranger.SetHwnd(&other);
    QCOMPARE(Name(ReleaseSubclass(&stranger)), QStringLiteral("none"));
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("subclass"));
    CSubclass latecomer;
    latecomer.SetHwnd(&widget);
    QCOMPARE(Name(ReleaseSubclass(&latecomer)), QStringLiteral("subclass"));
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("default"));
    QCOMPARE(Name(again.ProcOrg()), QStringLiteral("none"));
    Ping(&widget);
    QCOMPARE(widget.pings, 2);
}

void SubclassTest::destroyingARecordReleasesIt()
{
    Probe widget;
    SetWindowProc(&widget, RecordingProc);
    auto record = std::make_unique<CSubclass>();
    record->SetHwnd(&widget);
    InstallSubclass(*record);
    record.reset();
    QVERIFY(SubclassRegistry().empty());
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("recording"));

    // A record whose ProcOrg was cleared by hand leaves the window as it is, and the registry too.
    auto cleared = std::make_unique<CSubclass>();
    cleared->SetHwnd(&widget);
    InstallSubclass(*cleared);
    cleared->SetProcOrg(nullptr);
    cleared.reset();
    QVERIFY(SubclassRegistry().empty());
    QCOMPARE(Name(WindowProcOf(&widget)), QStringLiteral("subclass"));
    SetWindowProc(&widget, DefaultWindowProc);
}

void SubclassTest::aDestroyedWindowLeavesNothingBehind()
{
    auto widget = std::make_unique<Probe>();
    CSubclass record;
    record.SetHwnd(widget.get());
    InstallSubclass(record);
    widget.reset();
    QCOMPARE(record.hwnd(), nullptr);
    QCOMPARE(Name(ReleaseSubclass(&record)), QStringLiteral("none"));
    QVERIFY(SubclassRegistry().empty());
}

void SubclassTest::aThrowingListenerChangesNoResult()
{
    Probe widget;
    SetWindowProc(&widget, RecordingProc);
    CSubclass record;
    record.SetHwnd(&widget);
    InstallSubclass(record);
    connect(&record, &CSubclass::WndProc, this, [](qint32, qint32, qint32) { throw std::runtime_error("listener"); });
    QCOMPARE(SendWindowMessage(&widget, kCustomMessage, 0, 0), 7);
    Ping(&widget);
    QCOMPARE(widget.pings, 1);
    ReleaseSubclass(&record);
    SetWindowProc(&widget, DefaultWindowProc);
}

CORVANE_WINDOW_TEST_MAIN(SubclassTest)

#include "SubclassTest.moc"
