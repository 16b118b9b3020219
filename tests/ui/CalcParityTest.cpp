#include <QtTest>

class CalcParityTest : public QObject
{
    Q_OBJECT
};

QObject* MakeCalcParityTest()
{
    return new CalcParityTest;
}

#include "CalcParityTest.moc"
