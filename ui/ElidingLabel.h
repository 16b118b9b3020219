#pragma once

#include <QLabel>
#include <QString>

namespace corvane::ui {

/// A one-line label that shows as much of its text as its box holds: a text too wide for it is cut
/// after the last whole character that fits with "…", and its tip then shows the whole text, above the
/// label's own tip when it has one. `text()` keeps the whole text; only the drawing is cut.
class ElidingLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidingLabel)

public:
    explicit ElidingLabel(const QString& text, QWidget* parent = nullptr);
    ~ElidingLabel() override;

    /// The text as drawn: the whole text, or its beginning and "…".
    QString Shown() const;
    /// What hovering over the label shows: the label's own tip, preceded by the whole text when the
    /// drawing cuts it.
    QString Tip() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace corvane::ui
