#pragma once

#include "core/Prompts.h"

#include <QStringList>

#include <deque>
#include <string>

namespace corvane::testing {

/// Answers the window's questions from a script instead of showing dialogs. A question without an
/// answer in the script is recorded as a failure for the test to check.
class UiScriptedPrompts : public core::Prompts
{
public:
    void Answer(core::MessageAnswer answer) { m_answers.push_back(answer); }
    /// The next input box returns `raw` ("title,True").
    void Input(std::string raw) { m_inputs.push_back(std::move(raw)); }

    core::MessageAnswer MsgBox(std::string_view text, core::MessageButtons) override
    {
        asked << QString::fromStdString(std::string(text));
        if (m_answers.empty()) {
            unexpected << asked.back();
            return core::MessageAnswer::Cancel;
        }
        const auto answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::string fInputBox(std::string_view, std::string_view message, std::string_view initial, std::string_view,
                          std::size_t) override
    {
        asked << QString::fromStdString(std::string(message));
        initialTexts << QString::fromStdString(std::string(initial));
        if (m_inputs.empty()) {
            unexpected << asked.back();
            return ",False";
        }
        auto raw = m_inputs.front();
        m_inputs.pop_front();
        return raw;
    }

    int fOrgMsgBox(std::string_view, std::string_view message, std::string_view, std::string_view) override
    {
        asked << QString::fromStdString(std::string(message));
        unexpected << asked.back();
        return -1;
    }

    bool AllAnswered() const { return m_answers.empty() && m_inputs.empty(); }

    QStringList asked;
    QStringList initialTexts; ///< the starting texts of the input boxes
    QStringList unexpected;

private:
    std::deque<core::MessageAnswer> m_answers;
    std::deque<std::string> m_inputs;
};

} // namespace corvane::testing
