#include "app/WindowOptions.h"
#include "core/Prompts.h"
#include "platform/TerminationSignals.h"
#include "ui/Form1.h"
#include "ui/SessionGuard.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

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
    if (!corvane::platform::TerminationSignals::Install()) {
        std::cerr << "mpeg-corvane: cannot catch SIGTERM, SIGHUP and SIGINT: ending the program by one of them "
                     "will not save the plan\n";
    }
    QApplication app(argc, argv);
    QIcon icon;
    for (const char* size : {"32", "64", "256"}) {
        icon.addFile(QStringLiteral(":/icons/mpeg-corvane-%1.png").arg(QLatin1String(size)));
    }
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("mpeg-corvane"));
    corvane::ui::Form1 window(QCoreApplication::applicationDirPath().toStdString());
    corvane::ui::SessionGuard guard(window);
    if (options.language) {
        // The start stores the language for later starts. When that fails (a data folder that cannot be
        // written), the window still opens in it and says, once it is up, that it holds for this start
        // only; so does the error stream. Posted before the start, the check runs as soon as events do,
        // before the first-run greetings are answered.
        QTimer::singleShot(0, &window, [&window, language = *options.language] {
            const auto& defaultIni = window.Core().Paths().DefaultIniPath;
            const std::string message = corvane::app::LanguageNotKeptMessage(language, defaultIni);
            if (!message.empty()) {
                std::cerr << "mpeg-corvane: --language " << language << ": could not be stored in "
                          << defaultIni.string() << "; it applies to this start only\n";
                window.Core().Prompts().MsgBox(message, corvane::core::MessageButtons::Ok);
            }
        });
    }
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
