#pragma once

// What every window test program shares: its main, run offscreen unless a platform was chosen, a
// watchdog for modal boxes nobody expected, and the scripted questions as Qt texts.

#include "ScriptedPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <string>
#include <vector>

namespace corvane::testing {

/// How many scopes expect modal boxes at present.
inline int g_modalBoxesExpected = 0;

/// The test itself shows `box` and closes it: the watchdog leaves it be.
inline void ExpectModal(QWidget* box)
{
    box->setProperty("corvaneExpectedModal", true);
}

/// While one lives, the test itself opens and answers modal boxes: the watchdog leaves them be.
class ExpectModalBoxes
{
public:
    ExpectModalBoxes() { ++g_modalBoxesExpected; }
    ~ExpectModalBoxes() { --g_modalBoxesExpected; }
    ExpectModalBoxes(const ExpectModalBoxes&) = delete;
    ExpectModalBoxes& operator=(const ExpectModalBoxes&) = delete;
};

/// Looks for a modal box a few times a second. One that no test expects would wait for a click that
/// never comes: it is closed at once, as its close button would, and the running test fails.
class ModalWatchdog
{
public:
    ModalWatchdog()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || g_modalBoxesExpected > 0 || modal->property("corvaneExpectedModal").toBool()) {
                return;
            }
            const QString what = QStringLiteral("an unexpected modal box was closed: %1 \"%2\"")
                                     .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        });
        m_timer.start(50);
    }

private:
    QTimer m_timer;
};

/// Runs the QtTest class `T` under the watchdog. The arguments are QtTest's: a test function's name
/// runs that function alone.
template <typename T>
int RunWindowTest(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ModalWatchdog watchdog;
    T test;
    return QTest::qExec(&test, argc, argv);
}

inline QStringList ToQStringList(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts) {
        list << QString::fromStdString(text);
    }
    return list;
}

/// The child `name` of `parent`. A missing one fails the running test and gives a stand-in, so that
/// the test runs to its end and the program goes on with the next.
template <typename T>
T* FindOrFail(const QObject* parent, const char* name)
{
    if (auto* found = parent->findChild<T*>(QString::fromLatin1(name))) {
        return found;
    }
    QTest::qFail(qPrintable(QStringLiteral("no control ") + QLatin1String(name)), __FILE__, __LINE__);
    static T* standIn = new T;
    return standIn;
}

/// The texts of the boxes asked, in order.
inline QStringList Asked(const ScriptedPrompts& prompts)
{
    return ToQStringList(prompts.Asked());
}

} // namespace corvane::testing

/// The main of a window test program running the QtTest class `TestClass`.
#define CORVANE_WINDOW_TEST_MAIN(TestClass)                                                                            \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        return corvane::testing::RunWindowTest<TestClass>(argc, argv);                                                 \
    }
