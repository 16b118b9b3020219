#include "ui/SessionGuard.h"

#include "platform/TerminationSignals.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>

#include <chrono>
#include <cstdlib>

namespace corvane::ui {

namespace {

// The window the exit handler saves; none once its guard is gone.
Form1* g_armedWindow = nullptr;

// How often an ending program looks again for boxes to reject and for its next step.
constexpr std::chrono::milliseconds kSweepInterval{10};

} // namespace

SessionGuard::SessionGuard(Form1& window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
    if (const int wake = platform::TerminationSignals::WakeDescriptor(); wake >= 0) {
        m_notifier = new QSocketNotifier(wake, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionGuard::EndProgram);
    }
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { CommitData(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { CommitData(); });
    m_sweep.setInterval(kSweepInterval);
    connect(&m_sweep, &QTimer::timeout, this, &SessionGuard::Sweep);
}

SessionGuard::~SessionGuard()
{
    if (g_armedWindow == &m_window) {
        g_armedWindow = nullptr;
    }
}

void SessionGuard::SaveAtUnexpectedExit()
{
    static const bool registered = std::atexit(&SessionGuard::SaveAtExit) == 0;
    if (registered) {
        g_armedWindow = &m_window;
    }
}

void SessionGuard::SaveAtExit()
{
    // Run by exit() while the event loop still runs: the display is gone. The window's objects are
    // still there; only files are written.
    if (g_armedWindow != nullptr) {
        g_armedWindow->ShutDownWithoutDisplay();
    }
}

void SessionGuard::CommitData()
{
    if (!m_window.ShutDownDone()) {
        m_window.SaveLastWork();
    }
}

void SessionGuard::EndProgram()
{
    if (m_ending) {
        return;
    }
    m_ending = true;
    if (m_notifier != nullptr) {
        m_notifier->setEnabled(false); // the pipe stays readable: one wake is enough
    }
    m_window.SetEnding();
    Sweep();
    m_sweep.start();
}

void SessionGuard::Sweep()
{
    // Open boxes first: each is rejected as by its close box, and its caller goes on as after a Cancel.
    bool rejected = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget)) {
                dialog->reject();
            } else {
                widget->close();
            }
            rejected = true;
        }
    }
    if (rejected) {
        return; // the close follows once their event loops have returned
    }
    if (!m_window.ShutDownDone()) {
        m_window.close(); // during a drop the window closes once the file at hand is measured
        return;
    }
    QCoreApplication::quit();
}

} // namespace corvane::ui
