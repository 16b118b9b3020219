// The program's own input box and two-button box, built on their own and clicked.
#include "WindowTest.h"
#include "ui/InputBox.h"

#include <QApplication>
#include <QKeyEvent>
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
    void inputBoxKeepsToItsByteLimit();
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
    // Enter in the field presses OK; on a button that has the focus (Tab leads there) it presses that
    // button, so a cancelled save is never written.
    struct Case
    {
        const char* focus;
        Qt::Key key;
        const char* answer;
    };
    const Case cases[] = {
        {"InputBox", Qt::Key_Return, "Disc 1,True"},      {"InputBox", Qt::Key_Enter, "Disc 1,True"},
        {"CmdButton(1)", Qt::Key_Return, "Disc 1,False"}, {"CmdButton(1)", Qt::Key_Enter, "Disc 1,False"},
        {"CmdButton(0)", Qt::Key_Return, "Disc 1,True"},
    };
    for (const auto& c : cases) {
        InputBox box;
        box.Setup(QStringLiteral("IndexName"), QStringLiteral("Input Save Name"), QStringLiteral("Disc 1"), QString());
        corvane::testing::ExpectModal(&box);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        auto* focus = box.findChild<QWidget*>(QString::fromLatin1(c.focus));
        focus->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, c.key);
        QCOMPARE(box.Answer(), std::string(c.answer));
        QVERIFY(!box.isVisible());
    }

    // Like every box of the program, the field takes no drop.
    InputBox box;
    QVERIFY(!box.findChild<QLineEdit*>(QStringLiteral("InputBox"))->acceptDrops());
}

void DialogsTest::twoButtonBoxAnswersTheIndex()
{
    OrgMsgBox box;
    box.Setup(QStringLiteral("Title"), QStringLiteral("Which?"), QStringLiteral("One"), QStringLiteral("Two"));
    QCOMPARE(box.Answer(), -1);
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("Command1(1)")), Qt::LeftButton);
    QCOMPARE(box.Answer(), 1);
}

// The save-name box takes no more bytes than a slot gives back; edits past them are refused.
void DialogsTest::inputBoxKeepsToItsByteLimit()
{
    InputBox box;
    box.Setup(QStringLiteral("IndexName"), QStringLiteral("Input Save Name"), QString(), QString(), 8);
    auto* field = box.findChild<QLineEdit*>(QStringLiteral("InputBox"));
    // Characters beyond Latin-1 come as key events with their text, as an input method commits them.
    for (const QChar character : QStringLiteral("日本語abc")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &key);
    }
    QCOMPARE(field->text(), QStringLiteral("日本ab"));
    field->insert(QStringLiteral("xyz")); // a paste that would not fit is refused whole
    QCOMPARE(field->text(), QStringLiteral("日本ab"));
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("CmdButton(0)")), Qt::LeftButton);
    QCOMPARE(box.Answer(), std::string("日本ab,True"));

    box.Setup(QStringLiteral("Mux Ratio"), QStringLiteral("?"), QString(), QString()); // no limit
    QTest::keyClicks(field, QStringLiteral("1.0145 and more than eight bytes"));
    QCOMPARE(field->text(), QStringLiteral("1.0145 and more than eight bytes"));
}

CORVANE_WINDOW_TEST_MAIN(DialogsTest)

#include "DialogsTest.moc"
