/*
 * Lets command-line runs answer the prompts interface. Each call writes its text on the error
 * stream and then passes the same arguments to the declining prompts member, returning that
 * member's answer unchanged.
 */
#include "app/CliPrompts.h"

#include <ostream>

namespace corvane::cli {

CliPrompts::CliPrompts(std::ostream& err)
    : m_err(err)
{}

core::MessageAnswer CliPrompts::MsgBox(std::string_view text, core::MessageButtons buttons)
{
    m_err << text << '\n';
    return m_decline.MsgBox(text, buttons);
}

std::string CliPrompts::fInputBox(std::string_view caption, std::string_view message, std::string_view initial,
                                  std::string_view secret, std::size_t maxBytes)
{
    // Only the message is written. The caption, initial text and limits go to the declining member
    // alone.
    m_err << message << '\n';
    return m_decline.fInputBox(caption, message, initial, secret, maxBytes);
}

int CliPrompts::fOrgMsgBox(std::string_view caption, std::string_view message, std::string_view button1,
                           std::string_view button2)
{
    m_err << message << '\n';
    return m_decline.fOrgMsgBox(caption, message, button1, button2);
}

} // namespace corvane::cli
