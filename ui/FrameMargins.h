#pragma once

#include <QMargins>
#include <QSize>
#include <Qt>

namespace corvane::ui {

/// The frame the window manager will draw around a top-level window of `flags` and of the fixed size
/// `size` (its caption bar and borders; a window that can be resized may get a grip more), in logical
/// pixels, asked for before the window first shows: the window's outer size is then
/// known and it can be centred as a whole. A stand-in window of the same kind is asked about, never
/// shown: the real one must not exist natively yet, or the window system would place it by its client
/// area instead of its frame. Zero when the window system gives no estimate (no X11, or a window
/// manager without the request); the window is then centred by its client area.
QMargins ExpectedFrameMargins(Qt::WindowFlags flags, QSize size);

} // namespace corvane::ui
