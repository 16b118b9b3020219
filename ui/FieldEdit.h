#pragma once

#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

namespace corvane::ui {

/// A text box whose keys go to the program's handlers before the box applies them. Key-down gives the
/// handlers a virtual key and the modifiers; key-press gives them the character code (Backspace 8,
/// copy 3, paste 22, cut 24). A handler that answers 0 swallows the key. Pasting by the context menu
/// or the middle button goes through the key-press handlers as a paste, and dropped text is refused.
class FieldEdit : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FieldEdit)

public:
    /// Handlers of the program: the key (in), the key to apply or 0 (out).
    using KeyHandler = std::function<int(int key, int shift)>;
    /// For a paste (22), `pasted` is the text that would be pasted.
    using CharHandler = std::function<int(int code, int selectionStart, int selectionLength, const QString& pasted)>;
    /// Dropped files as the bytes of their local paths: a name need not be UTF-8.
    using DropHandler = std::function<void(const std::vector<std::string>& files, int shift)>;

    explicit FieldEdit(QWidget* parent = nullptr);
    ~FieldEdit() override;

    void SetKeyDownHandler(KeyHandler handler) { m_keyDown = std::move(handler); }
    void SetKeyUpHandler(KeyHandler handler) { m_keyUp = std::move(handler); }
    void SetCharHandler(CharHandler handler) { m_char = std::move(handler); }
    /// Files dropped on the box; without a handler nothing may be dropped. A drop is always taken as a
    /// copy, so that no drag source removes what it dragged.
    void SetDropHandler(DropHandler handler) { m_drop = std::move(handler); }

    /// Windows-style virtual key of a Qt key (Up 38, Down 40, Shift 16, Ctrl 17, F1 112, letters and digits
    /// as their upper-case character); 0 for keys the program never looks at.
    static int VirtualKey(int qtKey);
    /// The modifier state: Shift 1, Ctrl 2, Alt 4.
    static int ShiftState(Qt::KeyboardModifiers modifiers);
    /// The modifier state of a key event, the key itself counted: on X11 the press of Shift, Ctrl or Alt
    /// reports the state before it and its release the state with it, so its own bit is added on the
    /// press and removed on the release.
    static int KeyShiftState(const QKeyEvent* event, bool press);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// Passes a paste of `text` through the handlers and inserts it when they let it through.
    void PasteFiltered(const QString& text);
    int CharCode(int code, const QString& pasted = {}) const;
    /// Whether the drag carries files and may be taken as a copy; if so, its action becomes the copy.
    bool TakeAsCopy(QDropEvent* event) const;

    KeyHandler m_keyDown;
    KeyHandler m_keyUp;
    CharHandler m_char;
    DropHandler m_drop;
};

} // namespace corvane::ui
