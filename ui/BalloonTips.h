#pragma once

#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace corvane::ui {

/// The balloon itself: a rounded box with a tail pointing at its control, the program's title with an
/// information icon, and the text in white on blue. A carriage return in the text starts a new line.
class Balloon : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Balloon)

public:
    explicit Balloon(QWidget* parent = nullptr);
    ~Balloon() override;

    /// Shows `text` pointing at `tool`, below it, or above it where the screen ends.
    void ShowFor(QWidget* tool, const QString& text);
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF Box() const;
    QPainterPath Outline() const;

    QString m_text;
    bool m_tailOnTop = true;
    int m_tailX = 0;
};

/// The tooltip window of the main window: controls registered as tools show their balloon while the
/// mouse rests on them, after the desktop's usual delay, whether or not the window is active.
class BalloonTips : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BalloonTips)

public:
    explicit BalloonTips(QObject* parent = nullptr);
    ~BalloonTips() override;

    /// Registers `control` with `text`. Gives false when there is no control.
    bool AddToolTip(QWidget* control, const QString& text);

    struct Tool
    {
        QPointer<QWidget> control;
        QString text;
    };
    /// The tools in the order they were registered.
    const std::vector<Tool>& Tools() const { return m_tools; }
    /// The balloon, for a look at what it shows.
    Balloon& BalloonWidget() { return *m_balloon; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Tool* Find(QObject* control) const;
    void Hide();

    std::vector<Tool> m_tools;
    std::unique_ptr<Balloon> m_balloon;
    QPointer<QWidget> m_pending;
    QTimer m_showTimer;
    QTimer m_hideTimer;
};

} // namespace corvane::ui
