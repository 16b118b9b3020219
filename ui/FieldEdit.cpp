/*
 * Routes the keys, pastes, cuts and drops of a line edit through handlers the program sets, so
 * that the program sees each change before the box applies it. Key-down goes first, with a virtual
 * key from VirtualKey and modifier bits from KeyShiftState. Then the character, or a copy, cut or
 * paste code, goes to the char handler through CharCode, together with the current selection's
 * start and length. A 0 from either handler stops the event, while a missing handler lets it pass.
 * Every paste path (keys, context menu, middle button) meets in PasteFiltered, and a drop takes
 * only files, as a copy.
 */
#include "ui/FieldEdit.h"

#include "core/Keys.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace corvane::ui {

FieldEdit::FieldEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Input methods would commit text without a key press the handlers could see.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

FieldEdit::~FieldEdit() = default;

int FieldEdit::VirtualKey(int qtKey)
{
    // Qt's codes for A–Z and 0–9 equal their upper-case ASCII values, as the Windows-style codes
    // do: Qt::Key_A is 65 in both.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
        return qtKey;
    }
    switch (qtKey) {
    case Qt::Key_Backspace:
        return core::keys::kBackspace;
    case Qt::Key_Tab:
        return core::keys::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return core::keys::kReturn;
    case Qt::Key_Shift:
        return core::keys::kShiftKey;
    case Qt::Key_Control:
        return core::keys::kCtrlKey;
    case Qt::Key_Alt:
        return core::keys::kAltKey;
    case Qt::Key_Escape:
        return core::keys::kEscape;
    case Qt::Key_Space:
        return core::keys::kSpace;
    case Qt::Key_End:
        return core::keys::kEnd;
    case Qt::Key_Home:
        return core::keys::kHome;
    case Qt::Key_Left:
        return core::keys::kLeft;
    case Qt::Key_Up:
        return core::keys::kUp;
    case Qt::Key_Right:
        return core::keys::kRight;
    case Qt::Key_Down:
        return core::keys::kDown;
    case Qt::Key_Insert:
        return core::keys::kInsert;
    case Qt::Key_Delete:
        return core::keys::kDelete;
    case Qt::Key_F1:
        return core::keys::kF1;
    default:
        return 0;
    }
}

int FieldEdit::ShiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? core::modifiers::kShift : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? core::modifiers::kCtrl : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? core::modifiers::kAlt : 0);
}

int FieldEdit::KeyShiftState(const QKeyEvent* event, bool press)
{
    const int key = event->key();
    // Pressing Ctrl with Shift held reports Shift alone (1), and adding Ctrl's bit gives 3. Its
    // release reports 3, and removing the bit gives 1.
    const int bit = key == Qt::Key_Shift     ? core::modifiers::kShift
                    : key == Qt::Key_Control ? core::modifiers::kCtrl
                    : key == Qt::Key_Alt     ? core::modifiers::kAlt
                                             : 0;
    const int shift = ShiftState(event->modifiers());
    return press ? (shift | bit) : (shift & ~bit);
}

int FieldEdit::CharCode(int code, const QString& pasted) const
{
    if (!m_char) {
        return code;
    }
    // Without a selection, the start is the caret and the length 0. With one, the typed or pasted
    // text would replace it.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    return m_char(code, start, length, pasted);
}

void FieldEdit::keyPressEvent(QKeyEvent* event)
{
    // Keys the program has no code for go on without a key-down of their own.
    const int virtualKey = VirtualKey(event->key());
    // The key-down handler runs before the shortcuts are matched, so its 0 swallows even Copy and
    // Paste.
    if (m_keyDown && virtualKey != 0 && m_keyDown(virtualKey, KeyShiftState(event, true)) == 0) {
        event->accept();
        return;
    }

    // The character the key produces, as the program's key-press handlers see it.
    int code = 0;
    // Checked ahead of the character branch: this shortcut's event can carry a control character
    // as text, which that branch would pass on as a character.
    if (event->matches(QKeySequence::SelectAll)) {
        // Selecting changes no text: it needs no filter.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        code = core::keys::kCopy;
    } else if (event->matches(QKeySequence::Paste)) {
        // QLineEdit never sees this event: PasteFiltered inserts the text itself, and the default
        // paste would insert it a second time.
        PasteFiltered(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    } else if (event->matches(QKeySequence::Cut)) {
        code = core::keys::kCut;
    } else if (event->key() == Qt::Key_Backspace) {
        code = core::keys::kBackspace;
    } else if (!event->text().isEmpty() && event->key() != Qt::Key_Delete) {
        code = event->text().at(0).unicode();
    }
    if (code == 0) {
        // Keys without a character (arrows, Delete, Home, End) do their usual work.
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The handler's answer is only compared with 0: any other value lets QLineEdit apply the
    // original key unchanged.
    if (CharCode(code) == 0) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FieldEdit::keyReleaseEvent(QKeyEvent* event)
{
    // The key-up handler's answer is not used, and the release always reaches QLineEdit.
    if (m_keyUp && VirtualKey(event->key()) != 0) {
        m_keyUp(VirtualKey(event->key()), KeyShiftState(event, false));
    }
    QLineEdit::keyReleaseEvent(event);
}

void FieldEdit::PasteFiltered(const QString& text)
{
    // A read-only box skips the handler, so the program is never asked about a paste that cannot
    // happen.
    if (isReadOnly()) {
        return;
    }
    if (CharCode(core::keys::kPaste, text) == 0) {
        return;
    }
    // insert replaces any selected text, as the selection start and length given to the handler
    // describe.
    insert(text);
}

void FieldEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            // Dropping every connection of the action removes QLineEdit's own paste or cut, so
            // that only the filtered one below runs.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { PasteFiltered(QGuiApplication::clipboard()->text()); });
        } else if (action->objectName() == QLatin1String("edit-cut")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] {
                if (CharCode(core::keys::kCut) != 0) {
                    cut();
                }
            });
        }
    }
    // popup returns at once, and the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void FieldEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        // The selection paste of X11 goes through the filter like any other paste.
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) {
            PasteFiltered(clipboard->text(QClipboard::Selection));
        }
        // The release is taken even without a selection clipboard, so QLineEdit never pastes on a
        // middle click by itself.
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// Shared by enter, move and drop, so the three always agree on what is taken.
bool FieldEdit::TakeAsCopy(QDropEvent* event) const
{
    // Dropped text would bypass the key filter: only files are taken, where the box accepts drops. A
    // move would tell the source that the files were taken away from it.
    if (!m_drop || !event->mimeData()->hasUrls() || !event->possibleActions().testFlag(Qt::CopyAction)) {
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    return true;
}

void FieldEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (TakeAsCopy(event)) {
        event->accept();
    } else {
        event->ignore();
    }
}

void FieldEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (TakeAsCopy(event)) {
        event->accept();
    } else {
        event->ignore();
    }
}

void FieldEdit::dropEvent(QDropEvent* event)
{
    if (!TakeAsCopy(event)) {
        event->ignore();
        return;
    }
    // The path's own bytes, from the URL's percent-encoding: a name from an old disc (Shift-JIS, say)
    // would not survive a round trip through Unicode.
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            // The fully encoded path is plain ASCII, and decoding its escapes gives the raw bytes:
            // "a%20b" becomes "a b".
            QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
            if (!url.host().isEmpty()) {
                path.prepend("//" + url.host(QUrl::FullyEncoded).toLatin1()); // as QUrl::toLocalFile
            }
            files.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
        }
    }
    // URLs that are not local files are skipped, so the handler can get an empty list, and the
    // drop is accepted all the same.
    event->accept();
    m_drop(files, ShiftState(event->modifiers()));
}

} // namespace corvane::ui
