#pragma once

#include "core/Prompts.h"

class QWidget;

namespace corvane::ui {

/// The program's questions as modal dialogs: the standard message box (titled with the program's
/// title, no icon) and the input box.
class QtPrompts : public core::Prompts
{
public:
    explicit QtPrompts(QWidget* parent);

    core::MessageAnswer MsgBox(std::string_view text, core::MessageButtons buttons) override;
    std::string fInputBox(std::string_view caption, std::string_view message, std::string_view initial,
                          std::string_view secret, std::size_t maxBytes) override;
    int fOrgMsgBox(std::string_view caption, std::string_view message, std::string_view button1,
                   std::string_view button2) override;

private:
    QWidget* m_parent = nullptr;
};

} // namespace corvane::ui
