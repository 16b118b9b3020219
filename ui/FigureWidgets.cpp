#include "ui/FigureWidgets.h"

#include "ui/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace corvane::ui {

namespace {

// Sizes are tried in quarter points, down to this many quarters (6 points).
constexpr int kSmallestQuarters = 24;

bool Fits(const QString& text, const QFont& font, int width)
{
    return QFontMetricsF(font).horizontalAdvance(text) <= width;
}

} // namespace

FittedText FitFigure(const QString& text, const QFont& normal, int width)
{
    if (Fits(text, normal, width)) {
        return {normal, text};
    }
    // Qt draws whole pixels: several quarter sizes may land on one pixel size, which costs only a
    // measurement from the font cache.
    for (int quarters = static_cast<int>(normal.pointSizeF() * 4) - 1; quarters >= kSmallestQuarters; --quarters) {
        QFont smaller = normal;
        smaller.setPointSizeF(quarters / 4.0);
        if (Fits(text, smaller, width)) {
            return {smaller, text};
        }
    }
    QString hashes;
    while (Fits(hashes + QLatin1Char('#'), normal, width)) {
        hashes += QLatin1Char('#');
    }
    return {normal, hashes};
}

QFont SmallestFigureFont(const QFont& normal)
{
    QFont smallest = normal;
    smallest.setPointSizeF(kSmallestQuarters / 4.0);
    return smallest;
}

FigureLabel::FigureLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{}

FigureLabel::~FigureLabel() = default;

FittedText FigureLabel::Fitted() const
{
    return FitFigure(text(), font(), contentsRect().width());
}

void FigureLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    drawFrame(&painter);
    const FittedText fitted = Fitted();
    painter.setFont(fitted.font);
    style()->drawItemText(&painter, contentsRect(),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt()), palette(),
                          isEnabled(), fitted.text, foregroundRole());
}

FigureEdit::FigureEdit(QWidget* parent)
    : FieldEdit(parent)
{}

FigureEdit::~FigureEdit() = default;

QRect FigureEdit::TextRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this) & contentsRect();
}

FittedText FigureEdit::Fitted() const
{
    return FitFigure(text(), font(), TextRect().width());
}

void FigureEdit::paintEvent(QPaintEvent* /*event*/)
{
    // The box draws its panel as a line edit does, then the fitted figure; it never scrolls its text,
    // which would cut the figure's first digits.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const FittedText fitted = Fitted();
    painter.setFont(fitted.font);
    style()->drawItemText(&painter, TextRect(),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt()), palette(),
                          isEnabled(), fitted.text, QPalette::Text);
}

namespace {

// A line edit keeps this many pixels clear on each side of its text.
constexpr int kLineEditMargin = 2;

} // namespace

NumberEdit::NumberEdit(QWidget* parent)
    : FieldEdit(parent)
    , m_normal(FigureFont(9))
{
    // Connected before anyone else can connect: the text is refitted before its change is handled.
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::Refit);
    Refit();
}

NumberEdit::~NumberEdit() = default;

void NumberEdit::SetNormalFont(const QFont& font)
{
    m_normal = font;
    Refit();
}

int NumberEdit::TextRoom() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    // The line edit scrolls a text that reaches its last pixel, which it keeps for the caret.
    return contents.width() - 2 * kLineEditMargin - 1;
}

FittedText NumberEdit::Fitted() const
{
    return FitFigure(text(), m_normal, TextRoom());
}

void NumberEdit::Refit()
{
    const FittedText fitted = Fitted();
    const QFont shown = fitted.text == text() ? fitted.font : SmallestFigureFont(m_normal);
    if (font() != shown) {
        setFont(shown);
    }
}

void NumberEdit::resizeEvent(QResizeEvent* event)
{
    FieldEdit::resizeEvent(event);
    Refit();
}

void NumberEdit::paintEvent(QPaintEvent* event)
{
    const FittedText fitted = Fitted();
    if (hasFocus() || fitted.text == text()) {
        FieldEdit::paintEvent(event);
        return;
    }
    // Too long to show whole: a row of "#" in the box's panel rather than a text with digits missing.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect room = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                           .marginsRemoved(textMargins())
                           .adjusted(kLineEditMargin, 0, -kLineEditMargin, 0);
    painter.setFont(fitted.font);
    style()->drawItemText(&painter, room,
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt()), palette(),
                          isEnabled(), fitted.text, QPalette::Text);
}

int WidthMissing(const NumberEdit& box, const core::NumericFieldRule& rule)
{
    const QFontMetricsF metrics(SmallestFigureFont(box.NormalFont()));
    char widestDigit = '0';
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(QLatin1Char(widestDigit))) {
            widestDigit = digit;
        }
    }
    qreal widest = 0;
    for (const std::string& text : core::LongestAdmittedTexts(rule, widestDigit)) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
    }
    return std::max(static_cast<int>(std::ceil(widest)) - box.TextRoom(), 0);
}

} // namespace corvane::ui
