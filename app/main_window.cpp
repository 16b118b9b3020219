#include "ui/Form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    corvane::ui::Form1 window(QCoreApplication::applicationDirPath().toStdString());
    window.StartUp();
    return app.exec();
}
