#pragma once

#include "core/Prompts.h"

#include <functional>
#include <string>

class QWidget;

namespace corvane::ui {

/// The program's questions as modal dialogs: the standard message box (titled with the program's
/// title, no icon) and the input box. Texts are shown cut to what a box can show.
class QtPrompts : public core::Prompts
{
public:
    /// The message box's buttons speak the language `language` gives at each question; without it,
    /// Japanese.
    explicit QtPrompts(QWidget* parent, std::function<std::string()> language = {});

    core::MessageAnswer MsgBox(std::string_view text, core::MessageButtons buttons) override;
    std::string fInputBox(std::string_view caption, std::string_view message, std::string_view initial,
                          std::string_view secret, std::size_t maxBytes) override;
    int fOrgMsgBox(std::string_view caption, std::string_view message, std::string_view button1,
                   std::string_view button2) override;

    /// While the program ends, no box opens any more: every question is answered at once as its close
    /// box would answer it (Cancel, No, a cancelled input, no button).
    void SetEnding(bool ending) { m_ending = ending; }

private:
    QWidget* m_parent = nullptr;
    std::function<std::string()> m_language;
    bool m_ending = false;
};

} // namespace corvane::ui
