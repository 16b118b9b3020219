#pragma once

#include "core/NumericEditing.h"
#include "ui/FieldEdit.h"

#include <QFont>
#include <QLabel>
#include <QString>

namespace corvane::ui {

/// How a figure shows in its box: the font and the text actually drawn.
struct FittedText
{
    QFont font;
    QString text;
};

/// Fits the figure `text` into `width` pixels. It shows in `normal` when it fits; otherwise at the largest
/// size, in quarter points, down to 6 points that it fits at; a text too wide even then is drawn as a row
/// of "#" filling the box at the normal size, as spreadsheets do, so that no figure ever shows with
/// digits missing.
FittedText FitFigure(const QString& text, const QFont& normal, int width);

/// The smallest size `FitFigure` draws a figure at: `normal` at 6 points.
QFont SmallestFigureFont(const QFont& normal);

/// A label showing a result figure. `text()` keeps the whole figure; only the drawing is fitted.
class FigureLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FigureLabel)

public:
    explicit FigureLabel(const QString& text, QWidget* parent = nullptr);
    ~FigureLabel() override;

    /// How the current text shows.
    FittedText Fitted() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A text box that only the program writes, showing a figure (a track's size). `text()` keeps the whole
/// figure; only the drawing is fitted.
class FigureEdit : public FieldEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FigureEdit)

public:
    explicit FigureEdit(QWidget* parent = nullptr);
    ~FigureEdit() override;

    /// How the current text shows.
    FittedText Fitted() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The box inside its frame, where the text is drawn.
    QRect TextRect() const;
};

/// A text box for a number that the user types or steps, or the program writes. The whole text shows in
/// every state: the box takes the largest font size, from its normal font down to 6 points, at which the
/// whole text fits, so a leading digit or the sign is never scrolled out of view and the caret stays in
/// view while typing. A text too long even at 6 points (only a figure the program wrote, never one the
/// key filter let through, once the box is `WidthMissing` wider) scrolls to the caret as any line edit does
/// while the box has the focus, and shows as a row of "#" without it.
class NumberEdit : public FieldEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberEdit)

public:
    /// The box starts with the figures' font as its normal font.
    explicit NumberEdit(QWidget* parent = nullptr);
    ~NumberEdit() override;

    /// The font of a text that fits at the normal size. Use this rather than `setFont`, which the box
    /// calls itself as its text changes.
    void SetNormalFont(const QFont& font);
    const QFont& NormalFont() const { return m_normal; }

    /// The pixels a text may take in the box without being scrolled.
    int TextRoom() const;

    /// How the current text shows while the box does not have the focus.
    FittedText Fitted() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Sets the font the current text fits in.
    void Refit();

    QFont m_normal;
};

/// The pixels `box` must grow by so that the widest text the key filter of `rule` lets through fits it
/// at 6 points; 0 when it is wide enough.
int WidthMissing(const NumberEdit& box, const core::NumericFieldRule& rule);

} // namespace corvane::ui
