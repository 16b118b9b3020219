#pragma once

#include <cstdint>

class QWidget;

namespace corvane::ui {

/// Window procedures for Qt widgets: every widget has one procedure that handles each of its messages
/// and gives a result, and a procedure can be exchanged for another that passes messages on to the one
/// it replaced.
///
/// - A widget's events are its messages: the message is the event's type; key events carry the Qt key
///   in wParam and the modifiers in lParam, mouse events the buttons in wParam and the position as
///   y << 16 | x in lParam; other events carry 0 in both.
/// - Every widget starts with `DefaultWindowProc`, its own event handling. A procedure that does not
///   pass an event on to it swallows the event: the widget never sees it.
/// - While a widget has a procedure of its own, that procedure sees its events before the widget and
///   before the event filters installed on the widget earlier; the filters installed later, and those of
///   the application, see them first as always.
/// - Procedures are plain functions, so that they can be stored, compared and put back.
using WindowProc = std::int32_t (*)(QWidget* window, std::int32_t message, std::int32_t wParam, std::int32_t lParam);

/// The widget's own handling: for the event being delivered to `window` it lets the widget handle it and
/// gives 1 when the widget took it, 0 when not. Any other message gives 0.
std::int32_t DefaultWindowProc(QWidget* window, std::int32_t message, std::int32_t wParam, std::int32_t lParam);

/// Makes `procedure` the window's procedure and gives the one it replaced. Gives nullptr and changes
/// nothing without a window or a procedure.
WindowProc SetWindowProc(QWidget* window, WindowProc procedure);

/// The window's procedure; nullptr without a window.
WindowProc WindowProcOf(QWidget* window);

/// Calls `procedure` for one message of `window`; 0 without a procedure or a window.
std::int32_t CallWindowProc(WindowProc procedure, QWidget* window, std::int32_t message, std::int32_t wParam,
                            std::int32_t lParam);

/// Hands a message to the window's procedure now and gives its result.
std::int32_t SendWindowMessage(QWidget* window, std::int32_t message, std::int32_t wParam, std::int32_t lParam);

} // namespace corvane::ui
