#include "ui/FigureWidgets.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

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

} // namespace corvane::ui
