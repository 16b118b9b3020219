// The window tests' watchdog: a modal box nobody expected is closed, so the test fails instead of
// waiting forever, and a box the test expects is left to it.
#include "WindowTest.h"

#include <QDialog>
#include <QTimer>
#include <QtTest>

class WatchdogTest : public QObject
{
    Q_OBJECT

private slots:
    void anUnexpectedModalBoxIsClosedAndFails()
    {
        QDialog box;
        QEXPECT_FAIL("", "the watchdog fails a test over an unexpected modal box", Continue);
        // Without the watchdog this would wait until CTest's timeout.
        QCOMPARE(box.exec(), int(QDialog::Rejected));
    }

    void anExpectedModalBoxIsLeftToTheTest()
    {
        QDialog box;
        corvane::testing::ExpectModal(&box);
        bool stillOpen = false;
        QTimer::singleShot(300, &box, [&] {
            stillOpen = box.isVisible();
            box.accept();
        });
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        QVERIFY(stillOpen);
    }
};

CORVANE_WINDOW_TEST_MAIN(WatchdogTest)

#include "WatchdogTest.moc"
