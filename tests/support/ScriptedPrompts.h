#pragma once

#include "core/Prompts.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::testing {

/// Answers the program's questions from a script instead of showing boxes, and records them: the
/// window-free tests and the window tests alike. A question the script has no answer for, or one of
/// the wrong kind, is answered as its box's close button would and kept in `Unexpected`; `report`, when
/// given, hears of it at once (a test framework's failure).
class ScriptedPrompts : public core::Prompts
{
public:
    using Report = std::function<void(const std::string& problem)>;

    explicit ScriptedPrompts(Report report = {})
        : m_report(std::move(report))
    {}

    /// The next message box is answered with `answer`.
    void Answer(core::MessageAnswer answer) { m_answers.push_back(Scripted{false, answer, {}}); }
    /// The next input box returns `raw` ("title,True"): the text before its last comma is typed into the
    /// box, under the box's byte limit, and the button after it pressed.
    void Input(std::string raw) { m_answers.push_back(Scripted{true, core::MessageAnswer::Cancel, std::move(raw)}); }

    core::MessageAnswer MsgBox(std::string_view text, core::MessageButtons) override
    {
        m_asked.emplace_back(text);
        if (m_answers.empty() || m_answers.front().input) {
            Unexpected("unexpected message box: ", text);
            return core::MessageAnswer::Cancel;
        }
        const auto answer = m_answers.front().answer;
        m_answers.pop_front();
        return answer;
    }

    std::string fInputBox(std::string_view, std::string_view message, std::string_view initial, std::string_view,
                          std::size_t maxBytes) override
    {
        m_asked.emplace_back(message);
        m_initialTexts.emplace_back(initial);
        if (m_answers.empty() || !m_answers.front().input) {
            Unexpected("unexpected input box: ", message);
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
        Unexpected("unexpected two-button box: ", message);
        return -1;
    }

    /// The texts of every box asked, in order.
    const std::vector<std::string>& Asked() const { return m_asked; }
    /// The starting texts of the input boxes, in order.
    const std::vector<std::string>& InitialTexts() const { return m_initialTexts; }
    /// The questions the script had no answer for.
    const std::vector<std::string>& Unexpected() const { return m_unexpected; }
    bool AllAnswered() const { return m_answers.empty(); }

    /// What went wrong with the script: the unexpected questions, or answers left over; empty when
    /// nothing did.
    std::string Problem() const
    {
        std::string problem;
        for (const std::string& question : m_unexpected) {
            problem += (problem.empty() ? "" : " | ") + question;
        }
        if (problem.empty() && !AllAnswered()) {
            problem = "scripted answers were left over";
        }
        return problem;
    }

private:
    void Unexpected(const char* kind, std::string_view text)
    {
        m_unexpected.push_back(kind + std::string(text));
        if (m_report) {
            m_report(m_unexpected.back());
        }
    }

    struct Scripted
    {
        bool input = false;
        core::MessageAnswer answer = core::MessageAnswer::Cancel;
        std::string raw;
    };
    Report m_report;
    std::deque<Scripted> m_answers;
    std::vector<std::string> m_asked;
    std::vector<std::string> m_initialTexts;
    std::vector<std::string> m_unexpected;
};

} // namespace corvane::testing
