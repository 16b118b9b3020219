#pragma once

class QWidget;

namespace corvane::core {
class EventRouter;
class Form1Core;
} // namespace corvane::core

namespace corvane::ui {

/// Registers the menu commands that open dialogs over `parent`, each created for its use and deleted
/// after: Custom (index 6) shows the Custom Settings dialog and, however it closed, reads the defaults
/// file again into the default fields and the current language; Version (index 12) shows the About box.
/// Their questions go where the window's go; real message boxes stand over the dialog that asks.
void RegisterDialogHandlers(core::EventRouter& events, core::Form1Core& form, QWidget* parent);

} // namespace corvane::ui
