#pragma once

#include "core/Prompts.h"

#include <iosfwd>

namespace corvane::cli {

/// Nobody answers on the command line: each question or notice is printed on the error stream, a
/// question is answered Cancel or No, and an input box is cancelled.
class CliPrompts : public core::Prompts
{
public:
    explicit CliPrompts(std::ostream& err);

    core::MessageAnswer MsgBox(std::string_view text, core::MessageButtons buttons) override;
    std::string fInputBox(std::string_view caption, std::string_view message, std::string_view initial,
                          std::string_view secret, std::size_t maxBytes) override;
    int fOrgMsgBox(std::string_view caption, std::string_view message, std::string_view button1,
                   std::string_view button2) override;

private:
    std::ostream& m_err;
    core::DecliningPrompts m_decline;
};

} // namespace corvane::cli
