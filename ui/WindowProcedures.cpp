#include "ui/WindowProcedures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <vector>

namespace corvane::ui {

namespace detail {

/// Holds the procedure of one widget and routes the widget's events through it. It is a child of its
/// widget and ends with it; put back to the default procedure, it lets every event through.
class ProcedureFilter : public QObject
{
    Q_OBJECT

public:
    explicit ProcedureFilter(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

    WindowProc procedure = DefaultWindowProc;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

} // namespace detail

namespace {

using detail::ProcedureFilter;

/// An event on its way to its widget through a procedure: the default procedure delivers it once.
struct PendingEvent
{
    QWidget* window = nullptr;
    QEvent* event = nullptr;
    std::int32_t message = 0;
    bool delivered = false;
};

// Procedures run on the window thread and may nest: a procedure may send another message.
std::vector<PendingEvent>& PendingEvents()
{
    static std::vector<PendingEvent> pending;
    return pending;
}

struct Message
{
    std::int32_t message = 0;
    std::int32_t wParam = 0;
    std::int32_t lParam = 0;
};

Message MessageOf(const QEvent* event)
{
    Message m;
    m.message = static_cast<std::int32_t>(event->type());
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        m.wParam = key->key();
        m.lParam = static_cast<std::int32_t>(key->modifiers().toInt());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        m.wParam = static_cast<std::int32_t>(mouse->buttons().toInt());
        m.lParam = static_cast<std::int32_t>((static_cast<std::uint32_t>(at.y() & 0xFFFF) << 16) |
                                             static_cast<std::uint32_t>(at.x() & 0xFFFF));
        break;
    }
    default:
        break;
    }
    return m;
}

ProcedureFilter* FilterOf(QWidget* window)
{
    return window->findChild<ProcedureFilter*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

bool detail::ProcedureFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || procedure == DefaultWindowProc) {
        return false;
    }
    // The event belongs to the procedure now: the widget sees it only if the procedure passes it on.
    const Message m = MessageOf(event);
    const WindowProc current = procedure;
    PendingEvents().push_back({m_window, event, m.message, false});
    struct PopWhenDone
    {
        ~PopWhenDone() { PendingEvents().pop_back(); }
    } popWhenDone;
    current(m_window, m.message, m.wParam, m.lParam);
    return true;
}

std::int32_t DefaultWindowProc(QWidget* window, std::int32_t message, std::int32_t, std::int32_t)
{
    auto& pending = PendingEvents();
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        if (it->window == window && it->message == message && !it->delivered) {
            it->delivered = true;
            QEvent* event = it->event;
            // The widget's own handler, reached through its public base.
            return static_cast<QObject*>(window)->event(event) ? 1 : 0;
        }
    }
    return 0;
}

WindowProc SetWindowProc(QWidget* window, WindowProc procedure)
{
    if (window == nullptr || procedure == nullptr) {
        return nullptr;
    }
    ProcedureFilter* filter = FilterOf(window);
    if (filter == nullptr) {
        if (procedure == DefaultWindowProc) {
            return DefaultWindowProc;
        }
        filter = new ProcedureFilter(window);
    }
    const WindowProc previous = filter->procedure;
    filter->procedure = procedure;
    return previous;
}

WindowProc WindowProcOf(QWidget* window)
{
    if (window == nullptr) {
        return nullptr;
    }
    const ProcedureFilter* filter = FilterOf(window);
    return filter == nullptr ? DefaultWindowProc : filter->procedure;
}

std::int32_t CallWindowProc(WindowProc procedure, QWidget* window, std::int32_t message, std::int32_t wParam,
                            std::int32_t lParam)
{
    if (procedure == nullptr || window == nullptr) {
        return 0;
    }
    return procedure(window, message, wParam, lParam);
}

std::int32_t SendWindowMessage(QWidget* window, std::int32_t message, std::int32_t wParam, std::int32_t lParam)
{
    return CallWindowProc(WindowProcOf(window), window, message, wParam, lParam);
}

} // namespace corvane::ui

#include "WindowProcedures.moc"
