#pragma once

#include "core/Prompts.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace corvane::testing {

/// Answers the program's questions from a script and records them. A question the script has no
/// answer for fails the test, as does one of the wrong kind.
class ScriptedPrompts : public core::Prompts
{
public:
    /// The next message box is answered with `answer`.
    void Answer(core::MessageAnswer answer) { m_answers.push_back(Scripted{false, answer, {}}); }
    /// The next input box returns `raw` ("title,True"): the text before its last comma is typed into the
    /// box, under the box's byte limit, and the button after it pressed.
    void Input(std::string raw) { m_answers.push_back(Scripted{true, core::MessageAnswer::Cancel, std::move(raw)}); }

    core::MessageAnswer MsgBox(std::string_view text, core::MessageButtons) override
    {
        m_asked.emplace_back(text);
        if (m_answers.empty() || m_answers.front().input) {
            ADD_FAILURE() << "unexpected message box: " << text;
            return core::MessageAnswer::Cancel;
        }
        const auto answer = m_answers.front().answer;
        m_answers.pop_front();
        return answer;
    }

    std::string fInputBox(std::string_view, std::string_view message, std::string_view, std::string_view,
                          std::size_t maxBytes) override
    {
        m_asked.emplace_back(message);
        if (m_answers.empty() || !m_answers.front().input) {
            ADD_FAILURE() << "unexpected input box: " << message;
            return ",False";
        }
        const std::string raw = m_answers.front().raw;
        m_answers.pop_front();
        const std::size_t button = raw.rfind(',');
        if (button == std::string::npos) {
            return raw;
        }
        return core::TypeUnderInputLimit(std::string_view(raw).substr(0, button), maxBytes) + raw.substr(button);
    }

    int fOrgMsgBox(std::string_view, std::string_view message, std::string_view, std::string_view) override
    {
        m_asked.emplace_back(message);
        ADD_FAILURE() << "unexpected two-button box: " << message;
        return -1;
    }

    const std::vector<std::string>& Asked() const { return m_asked; }
    bool AllAnswered() const { return m_answers.empty(); }

private:
    struct Scripted
    {
        bool input = false;
        core::MessageAnswer answer = core::MessageAnswer::Cancel;
        std::string raw;
    };
    std::deque<Scripted> m_answers;
    std::vector<std::string> m_asked;
};

} // namespace corvane::testing
