/*
 * Builds two small fixed-size modal tool windows laid out in twips: an input box whose answer is
 * the field's text with ",True" or ",False" appended, and a two-button box whose answer is the
 * clicked button's index. Each static entry point builds a box on the stack, runs Setup, centres
 * it, runs exec and returns Answer. Setup must come before exec, so that the answer starts from
 * its close-box value.
 */
#include "ui/InputBox.h"

#include "core/Prompts.h"
#include "ui/DialogFrame.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace corvane::ui {

namespace {

void Place(QWidget* widget, int left, int top, int width, int height)
{
    // Every place and size is given in twips and converted to pixels here.
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

// Both boxes are small fixed tool windows, centred on the screen when they open.
void MakeToolWindow(QDialog* dialog, int widthTwips, int heightTwips)
{
    // CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
    // buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(twips(widthTwips), twips(heightTwips));
    dialog->setModal(true);
}

// Keeps the field within the byte limit of the core's rule, edit by edit.
class StoredBytesValidator : public QValidator
{
public:
    StoredBytesValidator(std::size_t maxBytes, QObject* parent)
        : QValidator(parent)
        , m_maxBytes(maxBytes)
    {}
    State validate(QString& input, int&) const override
    {
        // toStdString gives UTF-8, so the limit counts stored bytes, not characters; Invalid
        // refuses the edit that would pass it and leaves the field as it was.
        return core::FitsInputLimit(input.toStdString(), m_maxBytes) ? Acceptable : Invalid;
    }

private:
    std::size_t m_maxBytes = 0;
};

void Centre(QDialog* dialog)
{
    CentreOnScreen(dialog);
}

} // namespace

InputBox::InputBox(QWidget* parent)
    : QDialog(parent)
    , m_message(new QLabel(this))
    , m_field(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmInput"));
    m_message->setObjectName(QStringLiteral("LblMessage"));
    m_field->setObjectName(QStringLiteral("InputBox"));
    m_ok->setObjectName(QStringLiteral("CmdButton(0)"));
    m_cancel->setObjectName(QStringLiteral("CmdButton(1)"));
    m_message->setTextFormat(Qt::PlainText);
    MakeToolWindow(this, 4380, 930);
    Place(m_message, 72, 36, 3324, 228);
    Place(m_field, 72, 288, 3324, 336);
    Place(m_ok, 3456, 108, 876, 336);
    Place(m_cancel, 3456, 540, 876, 336);
    // Enter presses OK, but Cancel when Cancel has the focus, as on every desktop.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel->setAutoDefault(true);
    // Like every box of the program, the field takes typed text only, no drops.
    m_field->setAcceptDrops(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { Press(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { Press(false); });
}

InputBox::~InputBox() = default;

void InputBox::Setup(const QString& caption, const QString& message, const QString& initial, const QString& secret,
                     std::size_t maxBytes)
{
    // Reset first: a close by the close box never reaches Press, so it answers ",False".
    m_answer = ",False";
    // The previous validator is parented to the field; deleting it keeps a reused box from
    // collecting them. A maxBytes of 0 leaves no validator.
    delete m_field->validator();
    m_field->setValidator(maxBytes == 0 ? nullptr : new StoredBytesValidator(maxBytes, m_field));
    setWindowTitle(caption);
    m_message->setText(message);
    m_field->setText(initial);
    // Qt draws its own password character; any given one means "hide the typing".
    m_field->setEchoMode(secret.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    // Selected and focused, so typing replaces the starting text.
    m_field->selectAll();
    m_field->setFocus();
}

void InputBox::Press(bool ok)
{
    // For example, "abc" with OK gives "abc,True"; Cancel keeps the typed text and gives
    // "abc,False".
    m_answer = m_field->text().toStdString() + (ok ? ",True" : ",False");
    if (ok) {
        accept();
    } else {
        reject();
    }
}

std::string InputBox::fInputBox(QWidget* parent, const QString& caption, const QString& message, const QString& initial,
                                const QString& secret, std::size_t maxBytes)
{
    InputBox box(parent);
    box.Setup(caption, message, initial, secret, maxBytes);
    Centre(&box);
    box.exec();
    return box.Answer();
}

OrgMsgBox::OrgMsgBox(QWidget* parent)
    : QDialog(parent)
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("frmMsgBox"));
    m_message->setObjectName(QStringLiteral("Label1"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    MakeToolWindow(this, 4335, 1095);
    Place(m_message, 135, 135, 4065, 195);
    // Button 0 sits on the left at 720 twips and button 1 at 2385; each click stores its own index
    // before closing.
    for (int i = 0; i < 2; ++i) {
        m_buttons[i] = new QPushButton(this);
        m_buttons[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        Place(m_buttons[i], i == 0 ? 720 : 2385, 630, 1365, 375);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] {
            m_answer = i;
            accept();
        });
    }
}

OrgMsgBox::~OrgMsgBox() = default;

void OrgMsgBox::Setup(const QString& caption, const QString& message, const QString& button1, const QString& button2)
{
    // The -1 stays when the box is closed without a button.
    m_answer = -1;
    setWindowTitle(caption);
    m_message->setText(message);
    m_buttons[0]->setText(button1);
    m_buttons[1]->setText(button2);
}

int OrgMsgBox::fOrgMsgBox(QWidget* parent, const QString& caption, const QString& message, const QString& button1,
                          const QString& button2)
{
    OrgMsgBox box(parent);
    box.Setup(caption, message, button1, button2);
    Centre(&box);
    box.exec();
    return box.Answer();
}

} // namespace corvane::ui
