#pragma once

class QAbstractButton;
class QWidget;

namespace corvane::ui {

/// Teaches Qt's accessibility how the program's own widgets are to be seen by a screen reader (see
/// below). Call it before the first widget that uses it is made; further calls do nothing.
void InstallAccessibility();

/// A checkable button that is one option of an exclusive group shows as a radio button, with its
/// checked state, and its press selects it. Call it before the button is checked.
void ShowAsRadioButton(QAbstractButton& button);

/// Leaves `widget` out of the accessible tree: its container does not list it, and it says it cannot
/// be seen. It may still take the focus. Its container must be a plain QWidget.
void HideFromAccessibility(QWidget& widget);

} // namespace corvane::ui
