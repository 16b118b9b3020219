// Runs the tests that hold the headless view and the command line against the real window, offscreen
// unless a platform was chosen. A first argument "typing" or "calc" runs that class alone.
#include <QApplication>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

QObject* MakeHeadlessParityTest();
QObject* MakeCalcParityTest();

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    std::vector<QObject* (*)()> makers{MakeHeadlessParityTest, MakeCalcParityTest};
    if (argc > 1 && std::strcmp(argv[1], "typing") == 0) {
        makers = {MakeHeadlessParityTest};
    } else if (argc > 1 && std::strcmp(argv[1], "calc") == 0) {
        makers = {MakeCalcParityTest};
    }
    if (makers.size() == 1) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    int failures = 0;
    for (auto* make : makers) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
