#include "core/Prompts.h"

namespace corvane::core {

MessageAnswer DecliningPrompts::MsgBox(std::string_view text, MessageButtons buttons)
{
    m_asked.emplace_back(text);
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    }
    return MessageAnswer::Cancel;
}

std::string DecliningPrompts::fInputBox(std::string_view, std::string_view message, std::string_view, std::string_view)
{
    m_asked.emplace_back(message);
    return ",False";
}

int DecliningPrompts::fOrgMsgBox(std::string_view, std::string_view message, std::string_view, std::string_view)
{
    m_asked.emplace_back(message);
    return -1;
}

} // namespace corvane::core
