/*
 * Holds the input-limit rule and a Prompts that declines everything. DecliningPrompts records each
 * message box text or input box message in m_asked, in call order, then returns the most negative
 * answer its buttons allow.
 */
#include "core/Prompts.h"

#include "core/Utf8.h"

#include <utility>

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

bool FitsInputLimit(std::string_view text, std::size_t maxBytes)
{
    return maxBytes == 0 || text.size() <= maxBytes;
}

std::string TypeUnderInputLimit(std::string_view typed, std::size_t maxBytes)
{
    std::string text;
    for (std::size_t pos = 0; pos < typed.size();) {
        // next is the byte just past one whole UTF-8 character, so a multi-byte character fits or
        // is refused whole. Typing "aé!" with maxBytes 2: "a" fits, "é" would make 3 bytes and is
        // refused, "!" makes 2 and is kept, giving "a!".
        const std::size_t next = pos + ByteOffsetOfChar(typed.substr(pos), 1);
        const std::string_view character = typed.substr(pos, next - pos);
        std::string longer = text;
        longer += character;
        if (FitsInputLimit(longer, maxBytes)) {
            text = std::move(longer);
        }
        pos = next;
    }
    return text;
}

std::string DecliningPrompts::fInputBox(std::string_view, std::string_view message, std::string_view, std::string_view,
                                        std::size_t)
{
    m_asked.emplace_back(message);
    // No typed text and the False flag, the same answer the close button gives.
    return ",False";
}

int DecliningPrompts::fOrgMsgBox(std::string_view, std::string_view message, std::string_view, std::string_view)
{
    m_asked.emplace_back(message);
    return -1;
}

} // namespace corvane::core
