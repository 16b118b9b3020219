/*
 * Commands for the main form: asking for the User mode's mux ratio, opening the help document, and
 * reading which slot a column of slot buttons shows. AskMuxRatio keeps reopening its input box
 * until it gets a number of at least 1 or a cancel, then stores the ratio and requests a
 * recalculation. OpenHelp checks for the help file in the program's folder before handing it to
 * the view, and uses NoViewerText when nothing opens it.
 */
#include "work/Commands.h"

#include "core/Commas.h"
#include "core/Controls.h"
#include "core/FixedTexts.h"
#include "core/Form1Core.h"
#include "core/NumberText.h"
#include "core/Prompts.h"
#include "core/View.h"
#include "settings/Language.h"
#include "work/WorkFiles.h"

#include <filesystem>

namespace corvane::work {

namespace {

using core::Form1Core;

constexpr const char* kHelpFile = "MPEGCorvane.html";

} // namespace

int SlotShownIn(Form1Core& form, int column)
{
    return form.SlotShownIn(column);
}

void AskMuxRatio(Form1Core& form)
{
    const std::string message = settings::ReadLanguageText(
        form.CurrentLanguage(), settings::LanguageKeyNamed("MuxRatioInput"), form.Paths().LanguageIniPath);
    while (true) {
        // The current ratio is offered as the box's starting text.
        const std::string answer =
            form.Prompts().fInputBox("Mux Ratio", message, core::FormatDouble(form.Plan().UserMuxRatio), "", 0);
        const auto pieces = core::SplitAtCommas(answer);
        // Only "False" cancels: a comma typed into the field shifts the pieces, as it always did.
        if (pieces.size() < 2 || pieces[1] == "False") {
            return;
        }
        // An answer such as "0.5" or "abc" fails here: the user is told, and the box opens again.
        if (!core::IsNumber(pieces[0]) || core::ReadNumber(pieces[0]) < 1) {
            form.Prompts().MsgBox(core::FixedTextIn(core::FixedText::MuxRatioAtLeastOne, form.CurrentLanguage()),
                                  core::MessageButtons::Ok);
            continue;
        }
        form.Plan().UserMuxRatio = core::ReadNumber(pieces[0]);
        form.RequestCalc();
        return;
    }
}

void OpenHelp(Form1Core& form)
{
    const auto help = form.Paths().AppPath / kHelpFile;
    // With the error code, is_regular_file does not throw; a failed check counts as no help file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(help, error)) {
        form.Prompts().MsgBox(core::FixedTextIn(core::FixedText::NoHelpFile, form.CurrentLanguage()),
                              core::MessageButtons::Ok);
        return;
    }
    if (!form.View().OpenDocument(help.string())) {
        form.Prompts().MsgBox(NoViewerText(form.CurrentLanguage(), help), core::MessageButtons::Ok);
    }
}

std::string NoViewerText(std::string_view language, const std::filesystem::path& document)
{
    return core::FixedTextIn(core::FixedText::NoHelpViewer, language, {document.string()});
}

} // namespace corvane::work
