#pragma once

#include <QDialog>

#include <cstddef>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane::ui {

/// frmInput: the program's own small input box. Its answer is the field's text, a comma and "True" for
/// OK or "False" for Cancel; closing it by its close box leaves ",False" whatever was typed. Enter
/// presses OK.
class InputBox : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InputBox)

public:
    explicit InputBox(QWidget* parent = nullptr);
    ~InputBox() override;

    /// Caption, message, the field's starting text, its password character ("" shows typing), and the most
    /// bytes the text may take as stored (0: no limit): an edit past them is refused (`core::FitsInputLimit`).
    void Setup(const QString& caption, const QString& message, const QString& initial, const QString& secret,
               std::size_t maxBytes = 0);
    const std::string& Answer() const { return m_answer; }

    /// Shows the box modally, centred on the screen, and gives its answer.
    static std::string fInputBox(QWidget* parent, const QString& caption, const QString& message,
                                 const QString& initial, const QString& secret, std::size_t maxBytes = 0);

private:
    void Press(bool ok);

    QLabel* m_message = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::string m_answer = ",False";
};

/// frmMsgBox: a message box with two buttons of the caller's captions. Its answer is the index of the
/// button clicked, or -1 when it was closed without one.
class OrgMsgBox : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrgMsgBox)

public:
    explicit OrgMsgBox(QWidget* parent = nullptr);
    ~OrgMsgBox() override;

    void Setup(const QString& caption, const QString& message, const QString& button1, const QString& button2);
    int Answer() const { return m_answer; }

    static int fOrgMsgBox(QWidget* parent, const QString& caption, const QString& message, const QString& button1,
                          const QString& button2);

private:
    QLabel* m_message = nullptr;
    QPushButton* m_buttons[2] = {nullptr, nullptr};
    int m_answer = -1;
};

} // namespace corvane::ui
