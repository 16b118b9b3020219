// Runs every window test class offscreen, unless a platform was chosen.
#include <QApplication>
#include <QtTest>

#include <memory>

// Each factory returns a new test object; main wraps it in a unique_ptr, so the object is deleted
// right after its own run and before the next class is made.
QObject* MakeForm1Test();
QObject* MakeSlotsTest();
QObject* MakeDialogsTest();
QObject* MakeDropTest();
QObject* MakeToolTipsTest();
QObject* MakeCustomSettingsDialogTest();
QObject* MakeAboutBoxTest();
QObject* MakeSubclassTest();
QObject* MakeMenuDialogsTest();
QObject* MakeFigureBoxesTest();

int main(int argc, char* argv[])
{
    // The platform has to be chosen before QApplication is built. A platform already set in the
    // environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    int failures = 0;
    for (auto* make :
         {MakeForm1Test, MakeSlotsTest, MakeDialogsTest, MakeDropTest, MakeToolTipsTest, MakeCustomSettingsDialogTest,
          MakeAboutBoxTest, MakeSubclassTest, MakeMenuDialogsTest, MakeFigureBoxesTest}) {
        std::unique_ptr<QObject> test(make());
        // qExec gives 0 when a class passes. The sum becomes an exit code of 1 if any class
        // failed, and every class still runs.
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
