#include "app/WindowOptions.h"
#include "platform/TerminationSignals.h"
#include "ui/Form1.h"
#include "ui/SessionGuard.h"

#include <QApplication>
#include <QIcon>

#include <csignal>
#include <iostream>

int main(int argc, char* argv[])
{
    // Our own options are read before the window system is touched, so that --help and --version
    // work without a display.
    const auto options =
        corvane::app::ParseWindowOptions(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    if (options.exitCode) {
        return *options.exitCode;
    }
    // From here on, SIGTERM, SIGHUP and SIGINT only wake the event loop, which ends the program as a
    // close of its window does.
    corvane::platform::TerminationSignals::Install();
    QApplication app(argc, argv);
    QIcon icon;
    for (const char* size : {"32", "64", "256"}) {
        icon.addFile(QStringLiteral(":/icons/mpeg-corvane-%1.png").arg(QLatin1String(size)));
    }
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("mpeg-corvane"));
    corvane::ui::Form1 window(QCoreApplication::applicationDirPath().toStdString());
    corvane::ui::SessionGuard guard(window);
    window.StartUp(options.language);
    guard.SaveAtUnexpectedExit();
    const int status = QApplication::exec();

    // Ended by a signal: once everything is saved, the program ends by that signal, so that whoever
    // sent it sees it did.
    if (const int signal = corvane::platform::TerminationSignals::Received(); signal != 0 && window.ShutDownDone()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}
