// The number boxes of the main window and of the Custom Settings dialog, offscreen: every number a box's
// key filter lets through shows whole, typed and after the focus has left, measured against the room a
// line edit shows text in and in a grab; a computed bitrate below zero is drawn in red with its minus,
// and its row's size box says why; the selected option buttons stand out from the others. CTest runs it
// at the scales 1, 1.5 and 2.
#include "WindowFixture.h"
#include "core/Controls.h"
#include "core/Form1Core.h"
#include "core/NumericEditing.h"
#include "ui/Contrast.h"
#include "ui/CustomSettingsDialog.h"
#include "ui/FigureWidgets.h"
#include "ui/QtView.h"
#include "ui/Twips.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace corvane;

namespace {

/// Where a line edit draws its text without scrolling it: inside its frame and text margins, 2 px clear on
/// each side. It scrolls a text whose rounded width and one pixel for the caret pass this.
QRect LineRect(const QLineEdit* box)
{
    QStyleOptionFrame panel;
    panel.initFrom(box);
    panel.rect = box->contentsRect();
    panel.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, box) : 0;
    panel.state |= QStyle::State_Sunken;
    const QRect contents =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &panel, box).marginsRemoved(box->textMargins());
    return contents.adjusted(2, 0, -2, 0);
}

/// Whether `text` fits the box's line unscrolled, in the font the box has now.
bool FitsUnscrolled(const QLineEdit* box, const QString& text)
{
    return qRound(QFontMetricsF(box->font()).horizontalAdvance(text)) + 1 <= LineRect(box).width();
}

/// The ink of a grab of `widget` inside `area` (logical pixels): the first inked column and the one past
/// the last, in logical pixels, and the darkest inked pixel. Ink is what differs clearly from `background`.
struct Ink
{
    double left = 0;
    double right = 0;
    QColor strongest;
};

std::optional<Ink> InkOf(QWidget* widget, const QRect& area, const QColor& background)
{
    const QImage image = widget->grab().toImage();
    const double ratio = image.devicePixelRatio();
    const auto differs = [&background](const QColor& c) {
        return std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                         std::abs(c.blue() - background.blue())}) > 64;
    };
    std::optional<Ink> ink;
    double strongest = 1;
    const int top = static_cast<int>(area.top() * ratio);
    const int bottom = static_cast<int>((area.bottom() + 1) * ratio);
    for (int x = static_cast<int>(area.left() * ratio); x < static_cast<int>((area.right() + 1) * ratio); ++x) {
        for (int y = top; y < bottom; ++y) {
            const QColor colour = image.pixelColor(x, y);
            if (!differs(colour)) {
                continue;
            }
            if (!ink) {
                ink = Ink{x / ratio, (x + 1) / ratio, colour};
            }
            ink->right = (x + 1) / ratio;
            if (ui::ContrastRatio(colour, background) > strongest) {
                strongest = ui::ContrastRatio(colour, background);
                ink->strongest = colour;
            }
        }
    }
    return ink;
}

QColor BaseOf(const QWidget* box)
{
    return box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
}

/// Checks that `box` shows its whole text: it fits the line unscrolled in the box's font, not below
/// 6 points, and, as drawn, the text begins where the line begins and takes its whole width.
QString ShowsWhole(QLineEdit* box)
{
    const QString where = box->objectName() + QStringLiteral(" with ") + box->text() +
                          (box->hasFocus() ? QStringLiteral(", focused") : QString());
    if (box->font().pointSizeF() < 6.0) {
        return where + QStringLiteral(": below 6 points");
    }
    if (!FitsUnscrolled(box, box->text())) {
        return where + QStringLiteral(": wider than the line");
    }
    // The ink is looked for from a pixel before the line, where a scrolled text is cut, but within the
    // frame, which the focus colours.
    const QRect line = LineRect(box);
    const auto ink = InkOf(box, line.adjusted(-1, 1, 1, -1), BaseOf(box));
    const double width = QFontMetricsF(box->font()).horizontalAdvance(box->text());
    if (!ink || ink->left < line.left() - 0.5 || ink->right - ink->left < width - 2) {
        return where + QStringLiteral(": drawn cut (ink %1..%2 for %3 px from %4)")
                           .arg(ink ? ink->left : -1)
                           .arg(ink ? ink->right : -1)
                           .arg(width)
                           .arg(line.left());
    }
    return {};
}

#define VERIFY_SHOWS_WHOLE(box)                                                                                        \
    do {                                                                                                               \
        const QString problem = ShowsWhole(box);                                                                       \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));                                                              \
    } while (false)

/// The widest digit of the box's figures at their smallest size, the digit the widest texts are made of;
/// a 9 where all are alike, which keeps a length from reading as 0.
char WidestDigit(const QLineEdit* box)
{
    const auto* number = qobject_cast<const ui::NumberEdit*>(box);
    const QFontMetricsF metrics(number != nullptr ? ui::SmallestFigureFont(number->NormalFont()) : box->font());
    char widest = '9';
    for (char digit = '8'; digit >= '0'; --digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(QLatin1Char(widest))) {
            widest = digit;
        }
    }
    return widest;
}

} // namespace

class NumberBoxesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(f.Prepare()); }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void everyAdmittedNumberShowsWhole_data() { Languages(); }
    void everyAdmittedNumberShowsWhole();
    void widenedBoxesKeepTheirSpinsAndNeighbours();
    void theReportedNumbersShowWhole_data() { Languages(); }
    void theReportedNumbersShowWhole();
    void aRateBelowZeroIsRedAndSoIsItsSize_data() { Languages(); }
    void aRateBelowZeroIsRedAndSoIsItsSize();
    void selectedOptionsStandOut();
    void theDialogsNumbersShowWhole();

private:
    static void Languages()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("Japanese") << QByteArray("Japanese");
        QTest::newRow("English") << QByteArray("English");
    }
    void Start(const char* language)
    {
        f.StartAgain(language);
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    }
    QLineEdit* Box(const std::string& name) { return f.Find<QLineEdit>(name.c_str()); }
    // Types `text` over the whole text of the box, key by key through its filter.
    static void Type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Moves the focus to a box that shows no number.
    void FocusElsewhere() { f.Find<QPushButton>("CmdSave(0)")->setFocus(); }

    testing::WindowFixture f;
};

void NumberBoxesTest::everyAdmittedNumberShowsWhole()
{
    QFETCH(QByteArray, language);
    Start(language.constData());
    ui::QtView& view = f.window->View();
    // Fixed rows with their own audio: every box of the rows takes keys. A row keeps a typed rate only
    // with a length.
    for (int r = 0; r < core::kRowCount; ++r) {
        view.SetValue(core::RowControl("VideoCHK", r), 1);
        view.SetValue(core::RowControl("AudioCHK", r), 1);
    }
    std::vector<std::string> boxes{"MSize"};
    for (int r = 0; r < core::kRowCount; ++r) {
        for (const char* array : {"LengthS", "VideoBit", "AudioBit"}) {
            boxes.push_back(core::RowName(array, r));
        }
    }
    for (const std::string& name : boxes) {
        QLineEdit* box = Box(name);
        QVERIFY2(box->isEnabled(), name.c_str());
        const auto rule = core::FindNumericField(name);
        QVERIFY(rule.has_value());
        for (const std::string& widest : core::LongestAdmittedTexts(*rule, WidestDigit(box))) {
            const QString text = QString::fromStdString(widest);
            Type(box, text);
            QCOMPARE(box->text(), text); // the filter let every key through
            VERIFY_SHOWS_WHOLE(box);
            FocusElsewhere();
            VERIFY_SHOWS_WHOLE(box);
        }
    }
    // The common audio rate changes by its spin alone, up to 1000.
    view.SetText(core::ControlNamed("LblAllABit"), "1000");
    VERIFY_SHOWS_WHOLE(Box("LblAllABit"));
}

void NumberBoxesTest::widenedBoxesKeepTheirSpinsAndNeighbours()
{
    Start("Japanese");
    ui::QtView& view = f.window->View();
    for (const core::ControlSpec& spin : core::MainWindowControls()) {
        if (spin.kind != core::ControlKind::Spin) {
            continue;
        }
        QWidget* box = view.Widget(spin.partner);
        QWidget* arrows = view.Widget(spin.name);
        const core::ControlSpec* design = nullptr;
        for (const core::ControlSpec& control : core::MainWindowControls()) {
            design = control.name == spin.partner ? &control : design;
        }
        QVERIFY(box != nullptr && arrows != nullptr && design != nullptr);
        const QByteArray where = QByteArray::fromStdString(spin.partner);
        // A box keeps its place and height and only grows; its spin keeps the designed distance to it.
        QCOMPARE(box->pos(), QPoint(ui::twips(design->place.left), ui::twips(design->place.top)));
        QVERIFY2(box->width() >= ui::twips(design->place.width), where.constData());
        QCOMPARE(arrows->x() - (box->geometry().right() + 1),
                 ui::twips(spin.place.left) - ui::twips(design->place.left + design->place.width));
        // Neither overlaps another control where it did not as designed.
        const std::pair<QWidget*, QRect> moved[] = {
            {box, QRect(box->pos(), QSize(ui::twips(design->place.width), box->height()))},
            {arrows, QRect(ui::twips(spin.place.left), arrows->y(), arrows->width(), arrows->height())}};
        for (const auto& [grown, designed] : moved) {
            for (QWidget* other : grown->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other != grown && other->isVisible() && grown->geometry().intersects(other->geometry())) {
                    QVERIFY2(designed.intersects(other->geometry()),
                             qPrintable(grown->objectName() + QStringLiteral(" overlaps ") + other->objectName()));
                }
            }
        }
    }
    // The boxes of a column stay as wide as each other.
    QCOMPARE(view.Widget("LblAllABit")->width(), view.Widget("MSize")->width());
    for (int r = 1; r < core::kRowCount; ++r) {
        for (const char* array : {"LengthS", "VideoBit", "AudioBit"}) {
            QCOMPARE(view.Widget(core::RowName(array, r))->geometry().width(),
                     view.Widget(core::RowName(array, 0))->geometry().width());
        }
    }
}

void NumberBoxesTest::theReportedNumbersShowWhole()
{
    // A 3-hour film on a 23866.25 MB disk beside the Tutorial's 1418.25 s and a track fixed at 999999 kbps,
    // which leaves the other two a rate of -938360.
    QFETCH(QByteArray, language);
    Start(language.constData());
    QTest::mouseClick(f.Find<QPushButton>("OptFormat(1)"), Qt::LeftButton);
    Type(Box("MSize"), QStringLiteral("23866.25"));
    Type(Box("LengthS(0)"), QStringLiteral("10825.48"));
    Type(Box("LengthS(1)"), QStringLiteral("1418.25"));
    f.window->View().SetValue("VideoCHK(2)", 1);
    Type(Box("LengthS(2)"), QStringLiteral("11681.4"));
    Type(Box("VideoBit(2)"), QStringLiteral("999999"));
    FocusElsewhere();
    QCOMPARE(Box("VideoBit(0)")->text(), QStringLiteral("-938360"));
    QVERIFY(!Box("VideoBit(0)")->isEnabled());
    for (const char* name : {"MSize", "LengthS(0)", "LengthS(1)", "VideoBit(2)", "VideoBit(0)", "VideoBit(1)"}) {
        VERIFY_SHOWS_WHOLE(Box(name));
    }
    // The minus is drawn: the text's ink begins with it, left of the first digit.
    QLineEdit* rate = Box("VideoBit(0)");
    const QRect line = LineRect(rate);
    const auto ink = InkOf(rate, line.adjusted(-1, 1, 1, -1), BaseOf(rate));
    QVERIFY(ink.has_value());
    QVERIFY(ink->left < line.left() + QFontMetricsF(rate->font()).horizontalAdvance(QLatin1Char('-')));

    // After a page switch, as the plan writes them back.
    QTest::mouseClick(f.Find<QPushButton>("ChangePage(1)"), Qt::LeftButton);
    QTest::mouseClick(f.Find<QPushButton>("ChangePage(0)"), Qt::LeftButton);
    QCOMPARE(Box("LengthS(0)")->text(), QStringLiteral("10825.48"));
    for (const char* name : {"MSize", "LengthS(0)", "LengthS(1)", "VideoBit(2)", "VideoBit(0)"}) {
        VERIFY_SHOWS_WHOLE(Box(name));
    }
}

void NumberBoxesTest::aRateBelowZeroIsRedAndSoIsItsSize()
{
    QFETCH(QByteArray, language);
    Start(language.constData());
    ui::QtView& view = f.window->View();
    // One hour on a 10 MB VideoCD: the rate falls far below zero.
    Type(Box("MSize"), QStringLiteral("10"));
    Type(Box("LengthS(0)"), QStringLiteral("3600"));
    FocusElsewhere();
    QVERIFY(view.Text("VideoBit(0)").front() == '-');

    const auto isRed = [](const QColor& c) { return c.red() > 2 * c.green() && c.red() > 2 * c.blue(); };
    const auto strongestInk = [](QLineEdit* box) {
        const auto ink = InkOf(box, box->rect().adjusted(2, 2, -2, -2), BaseOf(box));
        return ink ? ink->strongest : QColor();
    };
    QLineEdit* rate = Box("VideoBit(0)");
    QLineEdit* size = Box("InfoLabel(0)");
    QVERIFY(view.Warned("VideoBit(0)"));
    QVERIFY(view.Warned("InfoLabel(0)"));
    QCOMPARE(view.Text("InfoLabel(0)"), core::SizeLabelText(f.window->Core().Plan().Tracks[0].SizeMB));
    for (QLineEdit* box : {rate, size}) {
        const QColor ink = strongestInk(box);
        QVERIFY2(isRed(ink), qPrintable(box->objectName()));
        QVERIFY2(ui::ContrastRatio(ink, BaseOf(box)) >= 4.5, qPrintable(box->objectName()));
    }
    // A row without length shows its zeros as ever.
    QVERIFY(!isRed(strongestInk(Box("VideoBit(1)"))));

    // Once the track fits, its rate and its size are drawn as any other figure.
    Type(Box("MSize"), QStringLiteral("702"));
    FocusElsewhere();
    QCOMPARE(rate->text(), QStringLiteral("1593"));
    QVERIFY(!view.Warned("VideoBit(0)"));
    QCOMPARE(size->text(), QStringLiteral("791.4MB"));
    for (const char* row1 : {"VideoBit(1)", "InfoLabel(1)"}) {
        QLineEdit* box = Box(core::RowName(core::ArrayNameOf(row1), 0));
        QVERIFY2(!isRed(strongestInk(box)), qPrintable(box->objectName()));
        QCOMPARE(box->palette(), Box(row1)->palette());
    }
}

void NumberBoxesTest::selectedOptionsStandOut()
{
    Start("English");
    // The face of a button, halfway down inside its left edge, and the strongest contrast on it.
    const auto faceOf = [](QPushButton* button) {
        const QImage image = button->grab().toImage();
        const double ratio = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(4 * ratio), static_cast<int>(button->height() / 2.0 * ratio));
    };
    const auto textContrast = [](QPushButton* button, const QColor& face) {
        const QImage image = button->grab().toImage();
        double strongest = 1;
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
                strongest = std::max(strongest, ui::ContrastRatio(image.pixelColor(x, y), face));
            }
        }
        return strongest;
    };
    const struct
    {
        const char* array;
        int count;
    } groups[] = {{"OptFormat", 2}, {"OptByte", 2}, {"OptMpeg", 5}, {"ChangePage", 7}};
    for (const auto& group : groups) {
        // Each button of the group selected in turn, against every other.
        for (int selected = 0; selected < group.count; ++selected) {
            auto* chosen = f.Find<QPushButton>(core::RowName(group.array, selected).c_str());
            QTest::mouseClick(chosen, Qt::LeftButton);
            QVERIFY(chosen->isChecked());
            const QColor face = faceOf(chosen);
            QVERIFY2(textContrast(chosen, face) >= 4.5, qPrintable(chosen->objectName()));
            for (int other = 0; other < group.count; ++other) {
                if (other == selected) {
                    continue;
                }
                auto* unchosen = f.Find<QPushButton>(core::RowName(group.array, other).c_str());
                QVERIFY2(ui::ContrastRatio(face, faceOf(unchosen)) >= 3.0,
                         qPrintable(chosen->objectName() + QStringLiteral(" against ") + unchosen->objectName()));
            }
        }
    }
}

void NumberBoxesTest::theDialogsNumbersShowWhole()
{
    Start("Japanese");
    ui::CustomSettingsDialog dialog(f.window->Core().Paths(), "Japanese", &f.prompts);
    testing::ExpectModal(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(testing::FindOrFail<QPushButton>(&dialog, "OptMpeg(2)"), Qt::LeftButton);
    auto* ratio = testing::FindOrFail<QLineEdit>(&dialog, "UserConst");
    QVERIFY(ratio->isEnabled());
    for (const std::string& widest :
         core::LongestAdmittedTexts(*core::FindNumericField("UserConst"), WidestDigit(ratio))) {
        const QString text = QString::fromStdString(widest);
        Type(ratio, text);
        QCOMPARE(ratio->text(), text);
        VERIFY_SHOWS_WHOLE(ratio);
    }
    // The medium size there takes what its spin reaches, and the reported medium.
    auto* medium = testing::FindOrFail<QLineEdit>(&dialog, "MSize");
    for (const QString& text : {QStringLiteral("999999"), QStringLiteral("23866.25")}) {
        Type(medium, text);
        VERIFY_SHOWS_WHOLE(medium);
    }
    dialog.reject();
}

CORVANE_WINDOW_TEST_MAIN(NumberBoxesTest)

#include "NumberBoxesTest.moc"
