// The program's own input box and two-button box, built on their own and clicked.
#include "ui/InputBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using corvane::ui::InputBox;
using corvane::ui::OrgMsgBox;

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void inputBoxAnswers();
    void enterPressesOk();
    void twoButtonBoxAnswersTheIndex();
};

void DialogsTest::inputBoxAnswers()
{
    struct Case
    {
        const char* button; // nullptr: closed by its close box
        const char* answer;
    };
    const Case cases[] = {{"CmdButton(0)", "typed,True"}, {"CmdButton(1)", "typed,False"}, {nullptr, ",False"}};
    for (const auto& c : cases) {
        InputBox box;
        box.Setup(QStringLiteral("IndexName"), QStringLiteral("Input Save Name"), QString(), QString());
        QCOMPARE(box.Answer(), std::string(",False"));
        auto* field = box.findChild<QLineEdit*>(QStringLiteral("InputBox"));
        QTest::keyClicks(field, QStringLiteral("typed"));
        if (c.button != nullptr) {
            QTest::mouseClick(box.findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        } else {
            box.reject();
        }
        QCOMPARE(box.Answer(), std::string(c.answer));
    }

    InputBox secret;
    secret.Setup(QStringLiteral("Mux Ratio"), QStringLiteral("?"), QStringLiteral("1.0119"), QStringLiteral("*"));
    QCOMPARE(secret.findChild<QLineEdit*>(QStringLiteral("InputBox"))->echoMode(), QLineEdit::Password);
    QCOMPARE(secret.findChild<QLineEdit*>(QStringLiteral("InputBox"))->text(), QStringLiteral("1.0119"));
}

void DialogsTest::enterPressesOk()
{
    InputBox box;
    box.Setup(QStringLiteral("IndexName"), QStringLiteral("Input Save Name"), QStringLiteral("Disc 1"), QString());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(box.findChild<QLineEdit*>(QStringLiteral("InputBox")), Qt::Key_Return);
    QCOMPARE(box.Answer(), std::string("Disc 1,True"));
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void DialogsTest::twoButtonBoxAnswersTheIndex()
{
    OrgMsgBox box;
    box.Setup(QStringLiteral("Title"), QStringLiteral("Which?"), QStringLiteral("One"), QStringLiteral("Two"));
    QCOMPARE(box.Answer(), -1);
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("Command1(1)")), Qt::LeftButton);
    QCOMPARE(box.Answer(), 1);
}

QObject* MakeDialogsTest()
{
    return new DialogsTest;
}

#include "DialogsTest.moc"
