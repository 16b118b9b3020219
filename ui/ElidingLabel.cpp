/*
 * Draws a label's text cut to the width of its box and puts the whole text in the hover tip while
 * it is cut. Shown() measures the cut text afresh on each call, from the current font and contents
 * width, so a resize or font change takes effect at the next paint. paintEvent and the tool-tip
 * event both compare Shown() with text(), and leave everything to QLabel when they are equal.
 */
#include "ui/ElidingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace corvane::ui {

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{}

ElidingLabel::~ElidingLabel() = default;

QString ElidingLabel::Shown() const
{
    // elidedText returns the text unchanged when it fits, which is how the other methods tell a
    // whole text from a cut one.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QString ElidingLabel::Tip() const
{
    if (Shown() == text()) {
        return toolTip();
    }
    // The whole text is data, such as a title: it shows as it is, never read as markup.
    QString tip = QStringLiteral("<p style='white-space:pre'>") + text().toHtmlEscaped();
    if (!toolTip().isEmpty()) {
        tip += QStringLiteral("<br>") + toolTip().toHtmlEscaped();
    }
    return tip + QStringLiteral("</p>");
}

void ElidingLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = Shown();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    // Only the cut text is drawn, through the style; visualAlignment mirrors the label's alignment
    // for a right-to-left layout.
    style()->drawItemText(&painter, contentsRect(),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt()), palette(),
                          isEnabled(), shown, foregroundRole());
}

bool ElidingLabel::event(QEvent* event)
{
    // A whole text falls through to QLabel, which shows the label's own tip, if any, as usual.
    if (event->type() == QEvent::ToolTip && Shown() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Tip(), this);
        return true;
    }
    return QLabel::event(event);
}

} // namespace corvane::ui
