#include "ui/Form1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QIcon icon;
    for (const char* size : {"32", "64", "256"}) {
        icon.addFile(QStringLiteral(":/icons/mpeg-corvane-%1.png").arg(QLatin1String(size)));
    }
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("mpeg-corvane"));
    corvane::ui::Form1 window(QCoreApplication::applicationDirPath().toStdString());
    window.StartUp();
    return app.exec();
}
