#pragma once

#include "core/Languages.h"
#include "core/Prompts.h"

#include <QDialog>

#include <string_view>

class QDialogButtonBox;
class QLabel;
class QScrollArea;

namespace corvane::ui {

/// The program's standard message box: a caption, the text without icon, and OK, OK and Cancel, or Yes
/// and No, their captions in the interface language. OK (or Yes) is the default button, and Enter presses the button
/// that has the focus. Esc and the close box answer Cancel (No; OK in a box with OK alone). The box always fits the
/// screen: a text taller than the screen scrolls inside it. It is wide enough for its whole caption, whatever the
/// length of its text.
class MessageDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageDialog)

public:
    MessageDialog(const QString& caption, const QString& text, core::MessageButtons buttons, QWidget* parent = nullptr,
                  std::string_view language = core::kJapanese);
    ~MessageDialog() override;

    /// The button that closed the box; before, the answer of Esc.
    core::MessageAnswer Answer() const { return m_answer; }

    /// What Esc and the close box answer: Cancel, No, or OK in a box with OK alone.
    static core::MessageAnswer EscapeAnswer(core::MessageButtons buttons);

    /// Room for the window manager's caption bar around the caption's text: its icon and buttons. With
    /// less, a manager such as Openbox cuts the program's title to "M…e".
    static constexpr int kCaptionRoom = 160;
    /// Height kept free on the screen for the window manager's frame, which is not known before the
    /// box shows.
    static constexpr int kFrameRoom = 64;

private:
    void Fit();

    QScrollArea* m_scroll = nullptr;
    QLabel* m_text = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    core::MessageAnswer m_answer = core::MessageAnswer::Ok;
};

} // namespace corvane::ui
