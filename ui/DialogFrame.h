#pragma once

class QDialog;
class QString;
class QWidget;

namespace corvane::ui {

/// Gives `widget` its designed place inside its container, in twips.
void PlaceInTwips(QWidget* widget, int left, int top, int width, int height);

/// A modal dialog of fixed size whose client area is `width` × `height` twips: no minimise or maximise
/// button, and, for a tool window, the narrow caption of one.
void MakeFixedDialog(QDialog* dialog, int width, int height, bool toolWindow);

/// Widens a fixed dialog, keeping its height, so that the window manager's caption bar shows `caption`
/// whole beside its icon and buttons; a dialog wide enough already keeps its width.
void WidenForCaption(QDialog* dialog, const QString& caption);

/// Moves a top-level window, not shown yet, to the middle of the primary screen.
void CentreOnScreen(QWidget* window);

} // namespace corvane::ui
