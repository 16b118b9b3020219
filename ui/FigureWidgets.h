#pragma once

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

} // namespace corvane::ui
