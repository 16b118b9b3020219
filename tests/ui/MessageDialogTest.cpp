// The standard message box: its answers and keys, and its fit on the screen; the About box's room for
// its caption. Run offscreen and again under a real X server with a window manager, where the frame it
// draws counts too.
#include "ui/MessageDialog.h"

#include "WindowTest.h"
#include "core/Prompts.h"
#include "ui/AboutBox.h"
#include "ui/SystemInfo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using corvane::core::MessageAnswer;
using corvane::core::MessageButtons;
using corvane::ui::MessageDialog;

class MessageDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void buttonsAndKeysAnswer();
    void aTallTextScrollsInABoxThatFits();
    void aShortTextLeavesRoomForTheCaption();
    void aFewLongLinesShowWholeWithoutScrolling();
    void theAboutBoxLeavesRoomForItsCaption();

private:
    static void ShowActive(QWidget* box)
    {
        corvane::testing::ExpectModal(box);
        box->show();
        box->activateWindow();
        // A loaded machine may take a while to map and focus the box under the window manager.
        QVERIFY(QTest::qWaitForWindowActive(box, 20000));
    }
    // Under a window manager the frame is known a moment after the box shows.
    static QRect Outer(QWidget* box)
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // A box still without its frame then fails where the caller checks the frame.
            (void)QTest::qWaitFor([box] { return box->frameGeometry() != box->geometry(); }, 2000);
        }
        return box->frameGeometry();
    }
    static QPushButton* Button(MessageDialog& box, QDialogButtonBox::StandardButton which)
    {
        return box.findChild<QDialogButtonBox*>()->button(which);
    }
};

void MessageDialogTest::buttonsAndKeysAnswer()
{
    struct Case
    {
        MessageButtons buttons;
        QDialogButtonBox::StandardButton focus; // NoButton: the box as it opens
        Qt::Key key;
        MessageAnswer answer;
    };
    // Enter presses OK (or Yes) unless another button has the focus: then that button.
    const Case cases[] = {
        {MessageButtons::Ok, QDialogButtonBox::NoButton, Qt::Key_Return, MessageAnswer::Ok},
        {MessageButtons::Ok, QDialogButtonBox::NoButton, Qt::Key_Escape, MessageAnswer::Ok},
        {MessageButtons::OkCancel, QDialogButtonBox::NoButton, Qt::Key_Return, MessageAnswer::Ok},
        {MessageButtons::OkCancel, QDialogButtonBox::Cancel, Qt::Key_Return, MessageAnswer::Cancel},
        {MessageButtons::OkCancel, QDialogButtonBox::Cancel, Qt::Key_Enter, MessageAnswer::Cancel},
        {MessageButtons::OkCancel, QDialogButtonBox::NoButton, Qt::Key_Escape, MessageAnswer::Cancel},
        {MessageButtons::YesNo, QDialogButtonBox::NoButton, Qt::Key_Enter, MessageAnswer::Yes},
        {MessageButtons::YesNo, QDialogButtonBox::No, Qt::Key_Return, MessageAnswer::No},
        {MessageButtons::YesNo, QDialogButtonBox::NoButton, Qt::Key_Escape, MessageAnswer::No},
    };
    for (const auto& c : cases) {
        MessageDialog box(QStringLiteral("MPEG Corvane"), QStringLiteral("Go on?"), c.buttons);
        ShowActive(&box);
        if (c.focus != QDialogButtonBox::NoButton) {
            Button(box, c.focus)->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(QApplication::focusWidget(), c.key);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.Answer(), c.answer);
    }
    // A click answers its button; the close box answers as Esc does.
    MessageDialog clicked(QStringLiteral("MPEG Corvane"), QStringLiteral("Go on?"), MessageButtons::YesNo);
    QTest::mouseClick(Button(clicked, QDialogButtonBox::Yes), Qt::LeftButton);
    QCOMPARE(clicked.Answer(), MessageAnswer::Yes);
    MessageDialog closed(QStringLiteral("MPEG Corvane"), QStringLiteral("Go on?"), MessageButtons::YesNo);
    ShowActive(&closed);
    closed.close();
    QCOMPARE(closed.Answer(), MessageAnswer::No);
}

void MessageDialogTest::aTallTextScrollsInABoxThatFits()
{
    // The report of a drop on all 70 tracks, with long paths, is taller than any screen.
    QString report;
    for (int k = 1; k <= 70; ++k) {
        report += QStringLiteral("/media/disc/VIDEO_TS/a rather long folder name/VTS_%1_1.VOB  83.48\n").arg(k);
    }
    MessageDialog box(QStringLiteral("MPEG Corvane"), report, MessageButtons::Ok);
    ShowActive(&box);
    const QRect available = box.screen()->availableGeometry();
    const QRect outer = Outer(&box);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QVERIFY2(outer != box.geometry(), "the window manager drew no frame");
    }
    QVERIFY2(available.contains(outer), qPrintable(QStringLiteral("box %1,%2 %3x%4 on %5x%6")
                                                       .arg(outer.x())
                                                       .arg(outer.y())
                                                       .arg(outer.width())
                                                       .arg(outer.height())
                                                       .arg(available.width())
                                                       .arg(available.height())));
    auto* ok = Button(box, QDialogButtonBox::Ok);
    QVERIFY(available.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    auto* scroll = box.findChild<QScrollArea*>();
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // Every line is there, to be scrolled to.
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("MessageText"))->text(), report);
}

void MessageDialogTest::aShortTextLeavesRoomForTheCaption()
{
    MessageDialog box(QStringLiteral("MPEG Corvane"), QStringLiteral("Saving Failed"), MessageButtons::Ok);
    ShowActive(&box);
    QFont captionFont = QApplication::font("QMdiSubWindowTitleBar");
    captionFont.setBold(true);
    const int caption = QFontMetrics(captionFont).horizontalAdvance(QStringLiteral("MPEG Corvane"));
    QVERIFY(box.width() >= caption + MessageDialog::kCaptionRoom);
    QVERIFY(box.screen()->availableGeometry().contains(Outer(&box)));
    QVERIFY(!box.findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
}

void MessageDialogTest::theAboutBoxLeavesRoomForItsCaption()
{
    corvane::ui::DesktopServices services;
    corvane::ui::AboutBox box("/opt/corvane", services);
    ShowActive(&box);
    QFont captionFont = QApplication::font("QMdiSubWindowTitleBar");
    captionFont.setBold(true);
    const int caption = QFontMetrics(captionFont).horizontalAdvance(box.windowTitle());
    QVERIFY2(box.width() >= caption + MessageDialog::kCaptionRoom, qPrintable(QString::number(box.width())));
    QVERIFY(box.screen()->availableGeometry().contains(Outer(&box)));
    // The controls keep their places.
    QCOMPARE(box.findChild<QPushButton*>(QStringLiteral("cmdOK"))->geometry().left(), 144 / 15);
    box.close();
}

void MessageDialogTest::aFewLongLinesShowWholeWithoutScrolling()
{
    // The first-run notice: two lines, the second one long, in the window's Japanese font.
    QWidget parent;
    parent.setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    const QString notice =
        QString::fromUtf8("使い方が分かりにくいですので、ヘルプのTutorialをお読みください。\n"
                          "また、各コントロールの上にマウスカーソルを置いておくとヘルプが表示されます。");
    for (QWidget* owner : {static_cast<QWidget*>(nullptr), &parent}) {
        MessageDialog box(QStringLiteral("MPEG Corvane"), notice, MessageButtons::Ok, owner);
        ShowActive(&box);
        auto* scroll = box.findChild<QScrollArea*>();
        auto* text = box.findChild<QLabel*>(QStringLiteral("MessageText"));
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY2(text->heightForWidth(scroll->viewport()->width()) <= scroll->viewport()->height(),
                 qPrintable(QStringLiteral("text %1 high at %2 px, room %3")
                                .arg(text->heightForWidth(scroll->viewport()->width()))
                                .arg(scroll->viewport()->width())
                                .arg(scroll->viewport()->height())));
    }
}

CORVANE_WINDOW_TEST_MAIN(MessageDialogTest)

#include "MessageDialogTest.moc"
