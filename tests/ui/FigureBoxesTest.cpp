// The result figures of the main window, offscreen: every figure shows whole in its designed box (at the
// normal size, smaller, or as "#"), keeps clear of its caption, and the computed bitrates in the disabled
// boxes stay readable.
#include "WindowFixture.h"
#include "core/Controls.h"
#include "ui/FigureWidgets.h"
#include "ui/QtView.h"
#include "ui/Twips.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace corvane;

namespace {

struct FigureBox
{
    const char* name;
    const char* caption; ///< the label left of it, or nullptr
    int normalChars;     ///< the most characters that show at the normal size
    int shrunkChars;     ///< the most that still show at 6 points
};

// 48 px boxes hold 8 digits of 5.95 px at 9 points and 12 of 3.97 px at 6 points; 54 px boxes 9 and 13;
// the 57 px size boxes 9 and 14.
constexpr FigureBox kBoxes[] = {
    {"UsedLabel", "Label1(3)", 8, 12},     {"SumtimeLabel", "Label1(4)", 8, 12},
    {"LblTime", "Label1(16)", 8, 12},      {"AudioVolLabel", "Label1(0)", 9, 13},
    {"VideoVolLabel", "Label1(5)", 9, 13}, {"VideoAudioVolLabel", "Label1(6)", 9, 13},
    {"InfoLabel(0)", nullptr, 9, 14},      {"InfoLabel(9)", nullptr, 9, 14},
};

ui::FittedText FittedOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const ui::FigureLabel*>(widget)) {
        return label->Fitted();
    }
    if (const auto* edit = qobject_cast<const ui::FigureEdit*>(widget)) {
        return edit->Fitted();
    }
    QTest::qFail(qPrintable(widget->objectName() + QStringLiteral(" is no figure box")), __FILE__, __LINE__);
    return {};
}

/// The widest text of `count` digits in `font`.
QString WidestFigure(const QFont& font, int count)
{
    const QFontMetricsF metrics(font);
    const QString characters = QStringLiteral("0123456789");
    QChar widest = characters.front();
    for (QChar c : characters) {
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest)) {
            widest = c;
        }
    }
    return QString(count, widest);
}

QRect DesignedRect(const char* name)
{
    for (const auto& design : core::MainWindowControls()) {
        if (design.name == name) {
            return {ui::twips(design.place.left), ui::twips(design.place.top), ui::twips(design.place.width),
                    ui::twips(design.place.height)};
        }
    }
    QTest::qFail(qPrintable(QStringLiteral("no control ") + QLatin1String(name)), __FILE__, __LINE__);
    return {};
}

// WCAG 2: relative luminance of an sRGB colour, and the contrast ratio of two colours.
double Luminance(QColor colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    colour = colour.toRgb();
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class FigureBoxesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(f.Prepare()); }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void everyFigureShowsWhole_data() { Languages(); }
    void everyFigureShowsWhole();
    void captionsKeepClearOfFullFigures_data() { Languages(); }
    void captionsKeepClearOfFullFigures();
    void aLargeHardDiskPlanShowsAtTheNormalSize();
    void disabledBitrateBoxesStayReadable();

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
    template <typename T>
    T* Find(const char* name)
    {
        return f.Find<T>(name);
    }
    void Type(const char* box, const char* text)
    {
        auto* edit = Find<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }

    testing::WindowFixture f;
};

void FigureBoxesTest::everyFigureShowsWhole()
{
    QFETCH(QByteArray, language);
    Start(language.constData());
    ui::QtView& view = f.window->View();
    enum class Shows
    {
        Normal,
        Smaller,
        Hashes
    };
    for (const FigureBox& box : kBoxes) {
        QWidget* widget = view.Widget(box.name);
        QVERIFY(widget != nullptr);
        // The figures' font: digits of 6 px at most at the normal 9 points.
        const QFont normal = widget->font();
        QCOMPARE(QFontInfo(normal).family(), QStringLiteral("IPAPGothic"));
        QVERIFY(QFontMetricsF(normal).horizontalAdvance(WidestFigure(normal, 1)) <= 6.0);
        QCOMPARE(normal.pointSizeF(), 9.0);
        const struct
        {
            int chars;
            Shows shows;
        } cases[] = {
            {1, Shows::Normal},
            {box.normalChars, Shows::Normal},
            {box.normalChars + 1, Shows::Smaller},
            {box.shrunkChars, Shows::Smaller},
            {box.shrunkChars + 1, Shows::Hashes},
            {40, Shows::Hashes},
        };
        for (const auto& c : cases) {
            const QString text = WidestFigure(normal, c.chars);
            const QByteArray where = QByteArray(box.name) + " with " + QByteArray::number(c.chars) + " characters";
            view.SetText(box.name, text.toStdString());
            // The program reads back the whole figure, whatever shows.
            QCOMPARE(QString::fromStdString(view.Text(box.name)), text);
            QCOMPARE(widget->geometry(), DesignedRect(box.name));

            const ui::FittedText shown = FittedOf(widget);
            const int room = widget->contentsRect().width();
            QVERIFY2(QFontMetrics(shown.font).horizontalAdvance(shown.text) <= room, where.constData());
            const double size = shown.font.pointSizeF();
            switch (c.shows) {
            case Shows::Normal:
                QVERIFY2(shown.text == text && size == 9.0, where.constData());
                break;
            case Shows::Smaller:
                QVERIFY2(shown.text == text && size >= 6.0 && size < 9.0, where.constData());
                break;
            case Shows::Hashes:
                // The box is filled with "#" at the normal size: one more would not fit.
                QVERIFY2(!shown.text.isEmpty() && shown.text == QString(shown.text.size(), QLatin1Char('#')),
                         where.constData());
                QVERIFY2(size == 9.0, where.constData());
                QVERIFY2(QFontMetrics(normal).horizontalAdvance(shown.text + QLatin1Char('#')) > room,
                         where.constData());
                break;
            }
        }
    }
}

void FigureBoxesTest::captionsKeepClearOfFullFigures()
{
    QFETCH(QByteArray, language);
    Start(language.constData());
    ui::QtView& view = f.window->View();
    QWidget* client = f.window->centralWidget();
    for (const FigureBox& box : kBoxes) {
        if (box.caption == nullptr) {
            continue;
        }
        QWidget* figure = view.Widget(box.name);
        auto* caption = Find<QLabel>(box.caption);
        QVERIFY(!caption->text().isEmpty());
        // A figure that fills its box at the normal size.
        const QString text = WidestFigure(figure->font(), box.normalChars);
        view.SetText(box.name, text.toStdString());
        const QByteArray where = QByteArray(box.caption) + " and " + box.name;

        // By the fonts' advances: the caption's text ends, the figure's begins.
        const int captionEnd = caption->x() + caption->contentsRect().right() + 1;
        const int figureStart = figure->x() + figure->contentsRect().right() + 1 -
                                QFontMetrics(FittedOf(figure).font).horizontalAdvance(text);
        QVERIFY2(figureStart - captionEnd >= 2, where.constData());

        // As drawn: at least two clear pixel columns between the caption's ink and the figure's, in
        // pixels of the layout, at any scale.
        const QImage image = client->grab().toImage();
        const double ratio = image.devicePixelRatio();
        const auto device = [ratio](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
        const QRgb background = client->palette().color(QPalette::Window).rgb();
        const int top = device(std::max(caption->y(), figure->y()));
        const int bottom = device(std::min(caption->y() + caption->height(), figure->y() + figure->height()));
        const auto inked = [&](int x) {
            for (int y = top; y < bottom; ++y) {
                if (image.pixel(x, y) != background) {
                    return true;
                }
            }
            return false;
        };
        int lastCaptionInk = -1;
        for (int x = device(caption->x()); x < device(figure->x()); ++x) {
            if (inked(x)) {
                lastCaptionInk = x;
            }
        }
        int firstFigureInk = -1;
        for (int x = device(figure->x()); x < device(figure->x() + figure->width()) && firstFigureInk < 0; ++x) {
            if (inked(x)) {
                firstFigureInk = x;
            }
        }
        QVERIFY2(lastCaptionInk >= 0 && firstFigureInk >= 0, where.constData());
        QVERIFY2((firstFigureInk - lastCaptionInk - 1) / ratio >= 2, where.constData());
    }
}

void FigureBoxesTest::aLargeHardDiskPlanShowsAtTheNormalSize()
{
    // A 4482 MB hard disk of MPEG-2 with three long tracks: every figure of 1000 MB or more, whole.
    Start("English");
    Type("MSize", "4482");
    QTest::mouseClick(Find<QPushButton>("OptFormat(1)"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("OptMpeg(4)"), Qt::LeftButton);
    Type("LengthS(0)", "7200");
    Type("LengthS(1)", "1500.5");
    Type("LengthS(2)", "1230");
    ui::QtView& view = f.window->View();
    QCOMPARE(view.Text("SumtimeLabel"), std::string("9930.5"));
    QCOMPARE(view.Text("LblTime"), std::string("2:45:30"));
    QCOMPARE(view.Text("VideoAudioVolLabel"), std::string("4482.1MB"));
    QCOMPARE(view.Text("InfoLabel(0)"), std::string("3249.7MB"));
    for (const char* name : {"UsedLabel", "SumtimeLabel", "LblTime", "AudioVolLabel", "VideoVolLabel",
                             "VideoAudioVolLabel", "InfoLabel(0)", "InfoLabel(1)", "InfoLabel(2)"}) {
        const ui::FittedText shown = FittedOf(view.Widget(name));
        QCOMPARE(shown.text.toStdString(), view.Text(name));
        QCOMPARE(shown.font.pointSizeF(), 9.0);
    }
}

void FigureBoxesTest::disabledBitrateBoxesStayReadable()
{
    Start("Japanese");
    Type("LengthS(0)", "3600");
    QCOMPARE(Find<QLineEdit>("VideoBit(0)")->text(), QStringLiteral("1593"));
    for (const char* name : {"VideoBit(0)", "AudioBit(0)", "VideoBit(9)", "AudioBit(9)"}) {
        auto* box = Find<QLineEdit>(name);
        // Still disabled: no focus, no typing.
        QVERIFY2(!box->isEnabled(), name);
        box->setFocus();
        QVERIFY2(!box->hasFocus(), name);
        const QString before = box->text();
        QTest::keyClicks(box, QStringLiteral("7"));
        QCOMPARE(box->text(), before);

        const QPalette palette = box->palette();
        const QColor text = palette.color(QPalette::Disabled, QPalette::Text);
        const QColor base = palette.color(QPalette::Disabled, QPalette::Base);
        QVERIFY2(Contrast(text, base) >= 4.5, name);

        // As drawn: the text's strongest pixel against the box's background, inside its frame.
        const QImage image = box->grab().toImage();
        const QRect inside = image.rect().adjusted(3, 3, -3, -3);
        const QColor background = image.pixelColor(inside.right(), inside.center().y());
        double strongest = 1;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                strongest = std::max(strongest, Contrast(image.pixelColor(x, y), background));
            }
        }
        QVERIFY2(strongest >= 4.5, name);
    }
}

CORVANE_WINDOW_TEST_MAIN(FigureBoxesTest)

#include "FigureBoxesTest.moc"
