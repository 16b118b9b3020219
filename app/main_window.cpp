#include "app/WindowOptions.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QIcon>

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
    QApplication app(argc, argv);
    QIcon icon;
    for (const char* size : {"32", "64", "256"}) {
        icon.addFile(QStringLiteral(":/icons/mpeg-corvane-%1.png").arg(QLatin1String(size)));
    }
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("mpeg-corvane"));
    corvane::ui::Form1 window(QCoreApplication::applicationDirPath().toStdString());
    window.StartUp(options.language);
    return app.exec();
}
