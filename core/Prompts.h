#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::core {

/// The buttons of the standard message box.
enum class MessageButtons
{
    Ok,
    OkCancel,
    YesNo,
};

/// The button that closed a message box.
enum class MessageAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
};

/// The questions and notices of the program: the standard message box (titled with the program's
/// title, without icon) and the program's own input box. The window shows real dialogs; tests and
/// the command line answer them without one. Every call returns once the question is answered.
class Prompts
{
public:
    virtual ~Prompts() = default;

    /// Shows `text` with the buttons; a lone carriage return in it starts a new line.
    virtual MessageAnswer MsgBox(std::string_view text, MessageButtons buttons) = 0;

    /// The input box: caption, message, the field's starting text, its password character ("" to show
    /// typing plainly), and the most bytes its text may take (0: no limit), which the box keeps to as
    /// `FitsInputLimit` says while the user types. Returns the typed text, a comma and "True" for OK or
    /// "False" for Cancel; closing the box by its close button gives ",False".
    virtual std::string fInputBox(std::string_view caption, std::string_view message, std::string_view initial,
                                  std::string_view secret, std::size_t maxBytes) = 0;

    /// A message box with two buttons of the caller's captions: 0 for the first, 1 for the second,
    /// -1 when it was closed without either.
    virtual int fOrgMsgBox(std::string_view caption, std::string_view message, std::string_view button1,
                           std::string_view button2) = 0;

protected:
    Prompts() = default;
    Prompts(const Prompts&) = default;
    Prompts& operator=(const Prompts&) = default;
};

/// The rule of an input box whose text may take at most `maxBytes` bytes (0: any number): the bytes of the
/// text as the program's files store it, UTF-8. Every edit is checked as it is made, a key, a paste or a
/// composed character: one after which the text would no longer fit is refused, as a key beyond a text
/// box's length is, so the box never shows more than is stored.
bool FitsInputLimit(std::string_view text, std::size_t maxBytes);

/// The text that typing `typed` into an empty box under that rule leaves, one character at a time: a
/// character that would not fit is refused, and typing goes on with the next.
std::string TypeUnderInputLimit(std::string_view typed, std::size_t maxBytes);

/// Answers every question with No or Cancel, acknowledges notices, cancels every input box, and
/// keeps what was asked: what the program does when nobody is there to answer.
class DecliningPrompts : public Prompts
{
public:
    MessageAnswer MsgBox(std::string_view text, MessageButtons buttons) override;
    std::string fInputBox(std::string_view caption, std::string_view message, std::string_view initial,
                          std::string_view secret, std::size_t maxBytes) override;
    int fOrgMsgBox(std::string_view caption, std::string_view message, std::string_view button1,
                   std::string_view button2) override;

    /// The texts of the message boxes and the messages of the input boxes, in order.
    const std::vector<std::string>& Asked() const { return m_asked; }

private:
    std::vector<std::string> m_asked;
};

} // namespace corvane::core
