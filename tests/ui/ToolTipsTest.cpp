// Balloon tips of the main window and the help command.
#include "JapaneseText.h"
#include "WindowFixture.h"
#include "core/DisplayText.h"
#include "core/FixedTexts.h"
#include "settings/Language.h"
#include "settings/ProfileStore.h"
#include "ui/BalloonTips.h"

#include <QAction>
#include <QLabel>

using namespace corvane;

class ToolTipsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(f.Prepare()); }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void ninetySevenToolsInOrder();
    void switchedOffLeavesOnlyTheFixedTips();
    void everyTipSpeaksTheInterfaceLanguage();
    void balloonShowsLinesAfterTheUsualDelay();
    void aTipOfAnyLengthShowsWithinTheDisplayLimit();
    void helpMissingTellsTheUser();

private:
    // The expected tip text is built the way the checks need it: the key is read from the Japanese
    // section of the resource language file with the given length, and its at-marks are expanded.
    QString LanguageText(const char* key, int length)
    {
        const auto text = settings::ReadIni("Japanese", key, length, CORVANE_RESOURCES_DIR "/language.ini");
        return QString::fromStdString(settings::ExpandAtMarks(text));
    }
    testing::WindowFixture f;
};

// The 97 balloon tools are 10 leading controls (0 to 9) and then 10 rows of 8 (10 to 89), with row
// r starting at 10 + 8r and ending on CmdLoad(r); for example 10 + 8×9 + 7 = 89. Seven page
// buttons (90 to 96) follow. OptMpeg(3) and OptMpeg(4) get no balloon, and UsedLabel carries a
// fixed plain tooltip instead.
void ToolTipsTest::ninetySevenToolsInOrder()
{
    f.StartAgain();
    auto* tips = f.window->ToolTipWindow();
    QVERIFY(tips != nullptr);
    const auto& tools = tips->Tools();
    QCOMPARE(tools.size(), std::size_t{97});
    QCOMPARE(tools[0].control->objectName(), QStringLiteral("MSize"));
    QCOMPARE(tools[0].text, LanguageText("TipMSize", 255));
    QCOMPARE(tools[7].control->objectName(), QStringLiteral("OptMpeg(0)"));
    QCOMPARE(tools[7].text, LanguageText("TipMPEG1", 255));
    QCOMPARE(tools[10].control->objectName(), QStringLiteral("InfoLabel(0)"));
    QCOMPARE(tools[17].control->objectName(), QStringLiteral("CmdLoad(0)"));
    QCOMPARE(tools[18].control->objectName(), QStringLiteral("InfoLabel(1)"));
    QCOMPARE(tools[89].control->objectName(), QStringLiteral("CmdLoad(9)"));
    QCOMPARE(tools[96].control->objectName(), QStringLiteral("ChangePage(6)"));
    QCOMPARE(tools[96].text, LanguageText("TipPage", 300));
    QCOMPARE(tools[12].text, tools[12 + 8].text); // every row's video box says the same
    for (const auto& tool : tools) {
        QVERIFY(tool.control->objectName() != QStringLiteral("OptMpeg(3)"));
        QVERIFY(tool.control->objectName() != QStringLiteral("OptMpeg(4)"));
    }
    QCOMPARE(f.Find<QLabel>("UsedLabel")->toolTip(), QStringLiteral("利用しているトラック数です。"));
}

// The data folder may not exist yet, so it is created before default.ini is written. With
// ToolTip=1 in that file no balloon window is built at all, while the fixed tips remain in the
// English given as the language.
void ToolTipsTest::switchedOffLeavesOnlyTheFixedTips()
{
    QVERIFY(QDir().mkpath(QFileInfo(f.DataFile("default.ini")).path()));
    QFile defaults(f.DataFile("default.ini"));
    QVERIFY(defaults.open(QIODevice::WriteOnly));
    defaults.write("[HEAD]\r\nMSize=702\r\nAudioBit=224\r\nToolTip=1\r\nLanguage=English\r\n");
    defaults.close();
    f.StartWindow();
    QVERIFY(f.window->ToolTipWindow() == nullptr);
    // In the interface language.
    QCOMPARE(f.Find<QLabel>("Label1(16)")->toolTip(), QStringLiteral("The total playing time."));
    QCOMPARE(f.Find<QLabel>("AudioVolLabel")->toolTip(), QStringLiteral("The room the audio takes."));
}

// default.ini is removed before each start so that settings saved in the previous round cannot
// override the language passed for this one. Balloon texts and every widget's plain tooltip are
// gathered together. In the English round not one of them may contain a Japanese character, and
// exactly 9 designed controls carry a fixed tip.
void ToolTipsTest::everyTipSpeaksTheInterfaceLanguage()
{
    for (const char* language : {"Japanese", "English"}) {
        QFile::remove(f.DataFile("default.ini"));
        f.StartAgain(language);
        QStringList tips;
        for (const auto& tool : f.window->ToolTipWindow()->Tools()) {
            tips.push_back(tool.text);
        }
        for (const QWidget* widget : f.window->findChildren<QWidget*>()) {
            tips.push_back(widget->toolTip());
        }
        // Every control with a fixed tip shows it in the interface language.
        int fixed = 0;
        for (const core::ControlSpec& design : core::MainWindowControls()) {
            if (design.fixedTip) {
                ++fixed;
                QCOMPARE(f.Find<QWidget>(design.name.c_str())->toolTip(),
                         QString::fromStdString(core::FixedTextIn(*design.fixedTip, language)));
            }
        }
        QCOMPARE(fixed, 9);
        if (QLatin1String(language) == QLatin1String("English")) {
            for (const QString& tip : tips) {
                QVERIFY2(testing::FirstJapaneseCharacter(tip.toStdString()).empty(), qPrintable(tip));
            }
        }
    }
}

// The balloon stays hidden right after Enter and shows within 5 seconds. Its text spans several
// lines and contains no at-mark, and Leave hides it at once.
void ToolTipsTest::balloonShowsLinesAfterTheUsualDelay()
{
    f.StartAgain();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto* tips = f.window->ToolTipWindow();
    auto* size = f.Find<QWidget>("MSize");
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(size, &enter);
    QVERIFY(!tips->BalloonWidget().isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(tips->BalloonWidget().isVisible(), 5000);
    QVERIFY(tips->BalloonWidget().Text().contains(QLatin1Char('\n')));
    QVERIFY(!tips->BalloonWidget().Text().contains(QLatin1Char('@')));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(size, &leave);
    QVERIFY(!tips->BalloonWidget().isVisible());
}

// Every line starting with Tip in the program's language file is rewritten to 10000 w characters.
// The \r is appended again because cutting at the equals sign drops it. Appending \n to each piece
// and then chopping the last one restores the file's original line structure; for example "a\r\nb"
// becomes "a\r\nb\n", which chops back to the original. Every tool must still start with wwww and
// stay within kDisplayCharLimit.
void ToolTipsTest::aTipOfAnyLengthShowsWithinTheDisplayLimit()
{
    // Every tip of the language file far longer than a balloon can show.
    QFile language(f.ProgramFile("language.ini"));
    QVERIFY(language.open(QIODevice::ReadOnly));
    QByteArray texts;
    for (QByteArray line : language.readAll().split('\n')) {
        if (line.startsWith("Tip")) {
            line = line.left(line.indexOf('=') + 1) + QByteArray(10000, 'w') + '\r';
        }
        texts += line + '\n';
    }
    language.close();
    QVERIFY(language.open(QIODevice::WriteOnly | QIODevice::Truncate));
    language.write(texts.chopped(1));
    language.close();

    f.StartAgain();
    auto* tips = f.window->ToolTipWindow();
    QVERIFY(tips != nullptr);
    for (const auto& tool : tips->Tools()) {
        QVERIFY2(tool.text.startsWith(QLatin1String("wwww")), qPrintable(tool.control->objectName()));
        QVERIFY2(static_cast<std::size_t>(tool.text.size()) <= core::kDisplayCharLimit,
                 qPrintable(tool.control->objectName()));
    }
}

// Menu entry 10 opens help. Here it ends in a message, answered Ok, saying that help cannot be
// opened.
void ToolTipsTest::helpMissingTellsTheUser()
{
    f.StartAgain();
    f.prompts.Answer(core::MessageAnswer::Ok);
    f.window->findChild<QAction*>(QStringLiteral("mnuMenu(10)"))->trigger();
    QCOMPARE(testing::Asked(f.prompts).back(),
             QStringLiteral(
                 "ヘルプが開けません。\rファイルが存在しないか、HTML Help Componentがインストールされていません"));
}

CORVANE_WINDOW_TEST_MAIN(ToolTipsTest)

#include "ToolTipsTest.moc"
