/*
 * Estimates the window manager's frame for a top-level window before it shows, by asking the
 * manager over the X11 connection. A native window of the same flags and size is created but never
 * mapped. The root's _NET_SUPPORTED list is checked for _NET_REQUEST_FRAME_EXTENTS, that request
 * is sent, and the window's _NET_FRAME_EXTENTS is polled until it appears. Any missing piece
 * yields zero margins.
 */
#include "ui/FrameMargins.h"

#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace corvane::ui {

namespace {

// XCB replies are allocated by the library and must be released with free; this holder does so on
// every return path.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// With only_if_exists at 0 the server creates an absent atom; a failed reply gives XCB_ATOM_NONE,
// which the caller treats as no support.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of a property, up to `count`.
ReplyPointer<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                                xcb_atom_t type, std::uint32_t count)
{
    return {xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, count), nullptr),
            &std::free};
}

} // namespace

QMargins ExpectedFrameMargins(Qt::WindowFlags flags, QSize size)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return {};
    }
    xcb_connection_t* connection = x11->connection();
    QWidget window(nullptr, flags);
    window.setFixedSize(size);
    // winId forces the native window into being without mapping it; it is destroyed with `window`
    // on return.
    const auto id = static_cast<xcb_window_t>(window.winId()); // created, never mapped

    const ReplyPointer<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr), &std::free);
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (!tree || supported == xcb_atom_t{XCB_ATOM_NONE} || request == xcb_atom_t{XCB_ATOM_NONE} ||
        extents == xcb_atom_t{XCB_ATOM_NONE}) {
        return {};
    }

    // Only a manager that lists the request answers it.
    const auto list = Property(connection, tree->root, supported, XCB_ATOM_ATOM, 4096);
    // Up to 4096 atoms are read; a reply in another format is not read as atoms.
    if (!list || list->format != 32) {
        return {};
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
    bool listed = false;
    for (std::uint32_t i = 0; i < list->value_len && !listed; ++i) {
        listed = atoms[i] == request;
    }
    if (!listed) {
        return {};
    }

    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // Sent to the root with the substructure masks, so the window manager receives the request
    // rather than the window itself.
    xcb_send_event(connection, 0, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // The manager sets the estimate on the window at once; a short wait covers a busy one.
    constexpr int kTries = 250;
    // At most 250 tries with 1 ms sleeps, about a quarter second at least, before giving up with
    // zero margins.
    for (int i = 0; i < kTries; ++i) {
        const auto value = Property(connection, id, extents, XCB_ATOM_CARDINAL, 4);
        if (value && value->format == 32 && value->value_len == 4) {
            const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(value.get()));
            // For example, extents of 8, 8, 30, 8 at a ratio of 2 give left 4, right 4, top 15,
            // bottom 4; QMargins takes left, top, right, bottom, hence the reordered indices.
            const qreal ratio = window.devicePixelRatioF();
            // left, right, top, bottom in device pixels
            return QMargins(qRound(sides[0] / ratio), qRound(sides[2] / ratio), qRound(sides[1] / ratio),
                            qRound(sides[3] / ratio));
        }
        QThread::msleep(1);
    }
    return {};
}

} // namespace corvane::ui
