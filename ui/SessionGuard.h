#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace corvane::ui {

class Form1;

/// Makes every way the program ends save the plan as closing the window does:
/// - SIGTERM, SIGHUP and SIGINT (`platform::TerminationSignals`): every open box is rejected, a running drop
///   ends after its file at hand, the window closes and runs its shutdown, and the event loop ends;
/// - the desktop session's end (Qt's commit-data request): the last work and the window's place are
///   saved, and the program goes on;
/// - the event loop ending while the window is still open (a session manager's "die"): the same save;
/// - the display connection lost: Qt ends the program with exit(); once armed, a handler run by exit()
///   saves the files, without the window system.
class SessionGuard : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionGuard)

public:
    /// Guards `window`; the signals reach it when `platform::TerminationSignals::Install` has run.
    explicit SessionGuard(Form1& window, QObject* parent = nullptr);
    ~SessionGuard() override;

    /// Arms the save at an unexpected exit. Called once the window has started, so that everything the
    /// save uses outlives the handler.
    void SaveAtUnexpectedExit();

    /// What a termination signal starts: boxes rejected, the window closed, the event loop ended, each
    /// as soon as the one before allows.
    void EndProgram();

    /// What the commit-data request does: the save without the close.
    void CommitData();

private:
    void Sweep();
    static void SaveAtExit();

    Form1& m_window;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_sweep;
    bool m_ending = false;
};

} // namespace corvane::ui
