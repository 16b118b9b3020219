#include "work/Commands.h"

#include "core/Commas.h"
#include "core/Controls.h"
#include "core/Events.h"
#include "core/Form1Core.h"
#include "core/NumberText.h"
#include "core/Prompts.h"
#include "core/View.h"
#include "settings/Language.h"
#include "work/WorkFiles.h"

#include <algorithm>
#include <filesystem>

namespace corvane::work {

namespace {

using core::Event;
using core::EventKind;
using core::Form1Core;
using core::RowName;

constexpr const char* kAtLeastOne = "１以上を指定してください";
constexpr const char* kHelpFile = "MPEGCorvane.html";
constexpr const char* kNoHelp =
    "ヘルプが開けません。\rファイルが存在しないか、HTML Help Componentがインストールされていません";

// Every slot operation takes its slot from the caption of the button in question.
// The captions are the one record of the bank on screen, so a button always acts on the slot it shows.
std::string Caption(Form1Core& form, const char* array, int column)
{
    return form.view().Text(RowName(array, column));
}

const core::WorkSlot& SlotShownIn(Form1Core& form, int column)
{
    const int slot =
        std::clamp(core::RoundToInt32(core::ReadNumber(Caption(form, "CmdLoad", column))), 0, core::kSlotCount - 1);
    return form.WorkSlots()[static_cast<std::size_t>(slot)];
}

} // namespace

void AskMuxRatio(Form1Core& form)
{
    const std::string message = settings::ReadLanguageText(
        form.CurrentLanguage(), settings::LanguageKeyNamed("MuxRatioInput"), form.Paths().LanguageIniPath);
    while (true) {
        const std::string answer =
            form.prompts().fInputBox("Mux Ratio", message, core::FormatDouble(form.Plan().UserMuxRatio), "", 0);
        const auto pieces = core::SplitAtCommas(answer);
        // Only "False" cancels: a comma typed into the field shifts the pieces, as it always did.
        if (pieces.size() < 2 || pieces[1] == "False") {
            return;
        }
        if (!core::IsNumber(pieces[0]) || core::ReadNumber(pieces[0]) < 1) {
            form.prompts().MsgBox(kAtLeastOne, core::MessageButtons::Ok);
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
    std::error_code error;
    if (!std::filesystem::is_regular_file(help, error)) {
        form.prompts().MsgBox(kNoHelp, core::MessageButtons::Ok);
        return;
    }
    if (!form.view().OpenDocument(help.string())) {
        form.prompts().MsgBox(NoViewerText(form.CurrentLanguage(), help), core::MessageButtons::Ok);
    }
}

std::string NoViewerText(std::string_view language, const std::filesystem::path& document)
{
    if (language == "English") {
        return "No application on this desktop opens the help document.\rOpen it with a web browser:\r" +
               document.string();
    }
    return "ヘルプの文書を開くアプリケーションがありません。\rWebブラウザで開いてください：\r" + document.string();
}

void RegisterCommandHandlers(core::EventRouter& events, Form1Core& form)
{
    using core::kFocusSink;

    events.On("CmdLoad", EventKind::Click, [&form](Event&, int k) { LoadWork(form, Caption(form, "CmdLoad", k)); });
    events.On("CmdLoad", EventKind::MouseDown, [&form](Event& e, int k) {
        if (e.button == core::mouse::kRight) {
            DeleteWorkSlot(form, core::RoundToInt32(core::ReadNumber(Caption(form, "CmdLoad", k))));
        }
    });
    events.On("CmdSave", EventKind::Click, [&form](Event&, int k) {
        SaveWork(form, Caption(form, "CmdSave", k), false);
        ScanWorkSlots(form);
    });
    // Hovering shows the title of the slot the column stands for.
    for (const char* array : {"CmdLoad", "CmdSave"}) {
        events.On(array, EventKind::MouseMove,
                  [&form](Event&, int k) { form.view().SetText("LblSaveName", SlotShownIn(form, k).Title); });
        events.On(array, EventKind::MouseUp, [&form](Event&, int) { form.view().SetFocus(kFocusSink); });
    }

    events.On("mnuMenu", EventKind::Click, [&form](Event&, int index) {
        if (index == 2) {
            LoadSample(form);
        } else if (index == 4) {
            LoadLastWork(form);
        } else if (index == 10) {
            OpenHelp(form);
        }
    });

    events.On("OptMpeg", EventKind::MouseDown, [&form](Event& e, int k) {
        if (k == static_cast<int>(core::MpegMode::User) && e.button == core::mouse::kRight) {
            AskMuxRatio(form);
        }
    });
}

} // namespace corvane::work
