/*
 * Puts the core's questions up as modal Qt boxes over one parent. Message text is cut and its line
 * breaks are turned into newlines, other texts are only cut, and each answer comes back in the
 * form the core expects. Once ending is set, each call returns its close-box answer without
 * showing anything.
 */
#include "ui/QtPrompts.h"

#include "core/DisplayText.h"
#include "core/Languages.h"
#include "core/Version.h"
#include "ui/InputBox.h"
#include "ui/MessageDialog.h"

namespace corvane::ui {

namespace {

// A carriage return alone or with a line feed starts a new line.
QString LineBreaks(std::string_view text)
{
    const std::string shown = core::CutMessageForDisplay(text);
    QString result = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
    // "\r\n" is replaced first; the other order would turn each pair into two line breaks.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QString ToQt(std::string_view text)
{
    const std::string shown = core::CutForDisplay(text);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

} // namespace

QtPrompts::QtPrompts(QWidget* parent, std::function<std::string()> language)
    : m_parent(parent)
    , m_language(std::move(language))
{}

core::MessageAnswer QtPrompts::MsgBox(std::string_view text, core::MessageButtons buttons)
{
    if (m_ending) {
        return MessageDialog::EscapeAnswer(buttons);
    }
    // The language is asked for at each question, so a change takes effect with the next box;
    // without a function the buttons are Japanese.
    const std::string language = m_language ? m_language() : std::string(core::kJapanese);
    MessageDialog box(QString::fromUtf8(core::kProgramTitle), LineBreaks(text), buttons, m_parent, language);
    box.exec();
    return box.Answer();
}

std::string QtPrompts::fInputBox(std::string_view caption, std::string_view message, std::string_view initial,
                                 std::string_view secret, std::size_t maxBytes)
{
    if (m_ending) {
        // This is the same answer an input box closed by its close box gives.
        return ",False";
    }
    // The field's starting text is what OK hands back: it is not cut.
    return InputBox::fInputBox(m_parent, ToQt(caption), ToQt(message),
                               QString::fromUtf8(initial.data(), static_cast<qsizetype>(initial.size())), ToQt(secret),
                               maxBytes);
}

int QtPrompts::fOrgMsgBox(std::string_view caption, std::string_view message, std::string_view button1,
                          std::string_view button2)
{
    if (m_ending) {
        return -1;
    }
    return OrgMsgBox::fOrgMsgBox(m_parent, ToQt(caption), ToQt(message), ToQt(button1), ToQt(button2));
}

} // namespace corvane::ui
