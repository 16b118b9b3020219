/*
 * Shows balloon tips, a rounded blue box with a tail pointing at a control, the program title
 * beside an information icon, and the tip text below it. `BalloonTips` keeps a list of controls
 * and their texts and filters their events. Entering an enabled control starts a single-shot show
 * timer with the style's tooltip delay. When it fires, the one shared `Balloon` is sized and
 * placed for that control, and a hide timer is started. Leaving, a press, a key or hiding the
 * pending control stops both timers and hides the balloon.
 */
#include "ui/BalloonTips.h"

#include "core/Version.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace corvane::ui {

namespace {

// All sizes below are in pixels.
const QColor kBackground(56, 112, 168);
constexpr int kMaxWidth = 1000;
constexpr int kPadding = 8;
constexpr int kTail = 10;
constexpr int kIcon = 16;
constexpr int kRadius = 8;

// CRLF must be replaced before a lone CR, or "\r\n" would become two line breaks: "a\r\nb\rc"
// becomes "a\nb\nc".
QString Lines(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

QFont TitleFont(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    return font;
}

} // namespace

// A frameless tooltip window that takes no focus and lets mouse events pass through to whatever
// lies under it.
Balloon::Balloon(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("BalloonTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Balloon::~Balloon() = default;

// Width example: wrapped text 300 wide and a title row of 16 + 6 + 100 = 122 give min(1000, 300 +
// 16) = 316. Height example: title height 15 and text 45 give 8 + 16 + 4 + 45 + 8 + 10 = 91. Text
// wraps at 1000 − 16 = 984.
void Balloon::ShowFor(QWidget* tool, const QString& text)
{
    m_text = Lines(text);
    const QFontMetrics body(font());
    const QFontMetrics title(TitleFont(font()));
    const QString titleText = QString::fromUtf8(core::kProgramTitle);
    const QRect textRect = body.boundingRect(QRect(0, 0, kMaxWidth - 2 * kPadding, 10000), Qt::TextWordWrap, m_text);
    const int titleWidth = kIcon + 6 + title.horizontalAdvance(titleText);
    const int width = std::min(kMaxWidth, std::max(textRect.width(), titleWidth) + 2 * kPadding);
    const int titleHeight = std::max(kIcon, title.height());
    const int height = kPadding + titleHeight + 4 + (m_text.isEmpty() ? 0 : textRect.height()) + kPadding + kTail;
    resize(width, height);

    // Point at the middle of the control's lower edge, or of its upper edge near the screen's bottom.
    const QRect screen = tool->screen() != nullptr ? tool->screen()->availableGeometry() : QRect(0, 0, 4000, 4000);
    const QPoint below = tool->mapToGlobal(QPoint(tool->width() / 2, tool->height()));
    const QPoint above = tool->mapToGlobal(QPoint(tool->width() / 2, 0));
    // The tail goes on top, and the balloon hangs below the control, only when the whole balloon
    // fits above the screen's bottom.
    m_tailOnTop = below.y() + height <= screen.bottom();
    const QPoint tip = m_tailOnTop ? below : above;
    // The balloon starts 20 pixels left of the tip and is kept on screen. The `std::max` keeps the
    // lower bound no higher than the upper one when the balloon is wider than the screen, as
    // `std::clamp` requires.
    const int left = std::clamp(tip.x() - 20, screen.left(), std::max(screen.left(), screen.right() - width));
    // The tail stays at least 18 pixels from each side, clear of the rounded corners. The width is
    // at least 16 + 6 + 16 = 38, so these bounds never cross.
    m_tailX = std::clamp(tip.x() - left, kRadius + kTail, width - kRadius - kTail);
    // Below the control the balloon's top sits at the tip; above it, its bottom does.
    move(left, m_tailOnTop ? tip.y() : tip.y() - height);
    // The shape is cut out with a mask, so it needs no compositing desktop.
    setMask(QRegion(Outline().toFillPolygon().toPolygon()));
    show();
    update();
}

// The box leaves `kTail` pixels for the tail at the top or the bottom. The half-pixel inset puts
// the 1-pixel border on whole pixels.
QRectF Balloon::Box() const
{
    return m_tailOnTop ? QRectF(0.5, kTail + 0.5, width() - 1.0, height() - kTail - 1.0)
                       : QRectF(0.5, 0.5, width() - 1.0, height() - kTail - 1.0);
}

QPainterPath Balloon::Outline() const
{
    const QRectF box = Box();
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    QPolygonF tail;
    if (m_tailOnTop) {
        // The tail's base lies 1 pixel inside the box edge, so the union overlaps the box and
        // leaves no seam.
        tail << QPointF(m_tailX - kTail / 2.0, box.top() + 1) << QPointF(m_tailX, 0.5)
             << QPointF(m_tailX + kTail / 2.0, box.top() + 1);
    } else {
        tail << QPointF(m_tailX - kTail / 2.0, box.bottom() - 1) << QPointF(m_tailX, height() - 0.5)
             << QPointF(m_tailX + kTail / 2.0, box.bottom() - 1);
    }
    QPainterPath tailPath;
    tailPath.addPolygon(tail);
    return path.united(tailPath);
}

// The layout repeats `ShowFor`'s sums, with the same title height and 4-pixel gap, so the text
// fits the height it computed.
void Balloon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = Box();
    const QPainterPath path = Outline();
    painter.fillPath(path, kBackground);
    painter.setPen(QPen(kBackground.darker(140), 1));
    painter.drawPath(path);

    const int top = static_cast<int>(box.top()) + kPadding;
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon.paint(&painter, QRect(kPadding, top, kIcon, kIcon));
    painter.setPen(Qt::white);
    painter.setFont(TitleFont(font()));
    const QFontMetrics title(painter.font());
    const int titleHeight = std::max(kIcon, title.height());
    painter.drawText(QRect(kPadding + kIcon + 6, top, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8(core::kProgramTitle));
    painter.setFont(font());
    painter.drawText(QRect(kPadding, top + titleHeight + 4, width() - 2 * kPadding, height()),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
}

// The balloon has no parent, so it is a top-level window owned here through `m_balloon`.
BalloonTips::BalloonTips(QObject* parent)
    : QObject(parent)
    , m_balloon(std::make_unique<Balloon>())
{
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, [this] {
        // The control may have been hidden or disabled during the delay, and then no tip is shown.
        if (m_pending != nullptr && m_pending->isVisible() && m_pending->isEnabled()) {
            if (const Tool* tool = Find(m_pending)) {
                m_balloon->ShowFor(m_pending, tool->text);
                // Tips go away by themselves after a while, longer for longer texts.
                m_hideTimer.start(10000 + 40 * static_cast<int>(tool->text.size()));
            }
        }
    });
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { m_balloon->hide(); });
}

BalloonTips::~BalloonTips() = default;

// A null control is refused with false. Adding a control twice appends a second entry that `Find`
// never reaches, since it returns the first match.
bool BalloonTips::AddToolTip(QWidget* control, const QString& text)
{
    if (control == nullptr) {
        return false;
    }
    m_tools.push_back({control, text});
    control->installEventFilter(this);
    return true;
}

// A linear search that returns the first entry for `control`, or null.
const BalloonTips::Tool* BalloonTips::Find(QObject* control) const
{
    for (const Tool& tool : m_tools) {
        if (tool.control == control) {
            return &tool;
        }
    }
    return nullptr;
}

// Also clears `m_pending`, so a show timer already queued finds nothing to show.
void BalloonTips::Hide()
{
    m_showTimer.stop();
    m_hideTimer.stop();
    m_pending = nullptr;
    m_balloon->hide();
}

bool BalloonTips::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A disabled control gets no mouse, and so no tip.
        if (widget != nullptr && widget->isEnabled()) {
            // Any balloon or pending tip for another control goes first, and the delay starts
            // again.
            Hide();
            m_pending = widget;
            m_showTimer.start(widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
        }
        break;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
    case QEvent::KeyPress:
        // Events on controls other than the pending one are ignored, so leaving a control after
        // the mouse has entered the next one changes nothing.
        if (watched == m_pending) {
            Hide();
        }
        break;
    default:
        break;
    }
    // The event is never consumed, so the control still handles it.
    return QObject::eventFilter(watched, event);
}

} // namespace corvane::ui
