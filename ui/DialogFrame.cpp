/*
 * Places and sizes dialogs from design coordinates in twips, makes them fixed-size modal windows,
 * widens them to fit a caption and centres them on the primary screen with the expected window
 * frame counted in.
 */
#include "ui/DialogFrame.h"

#include "ui/FrameMargins.h"
#include "ui/MessageDialog.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace corvane::ui {

void PlaceInTwips(QWidget* widget, int left, int top, int width, int height)
{
    // All four values are converted, relative to the widget's parent.
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void MakeFixedDialog(QDialog* dialog, int width, int height, bool toolWindow)
{
    // CustomizeWindowHint with only title and close hints leaves no minimise or maximise button.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (toolWindow) {
        flags |= Qt::Tool;
    }
    dialog->setWindowFlags(flags);
    dialog->setFixedSize(twips(width), twips(height));
    dialog->setModal(true);
}

void WidenForCaption(QDialog* dialog, const QString& caption)
{
    QFont captionFont = QApplication::font("QMdiSubWindowTitleBar");
    captionFont.setBold(true);
    // Measures the caption in the bold title bar font plus MessageDialog::kCaptionRoom; the dialog
    // only grows, never narrows.
    const int needed = QFontMetrics(captionFont).horizontalAdvance(caption) + MessageDialog::kCaptionRoom;
    if (needed > dialog->width()) {
        dialog->setFixedWidth(needed);
    }
}

void CentreOnScreen(QWidget* window)
{
    // Centred as a whole, the window manager's frame included.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The expected frame margins are added to the client size before centring.
    const QSize outer = window->size().grownBy(ExpectedFrameMargins(window->windowFlags(), window->size()));
    window->move(screen.x() + (screen.width() - outer.width()) / 2,
                 screen.y() + (screen.height() - outer.height()) / 2);
}

} // namespace corvane::ui
