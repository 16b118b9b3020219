#include "form/FormLogic.h"

#include "core/Controls.h"
#include "core/FixedTexts.h"
#include "core/Keys.h"
#include "core/Languages.h"
#include "core/MediaProber.h"
#include "core/NumberText.h"
#include "core/NumericEditing.h"
#include "core/Prompts.h"
#include "core/View.h"
#include "form/ApplyLanguage.h"
#include "form/Dialogs.h"
#include "platform/ProgramLocation.h"
#include "settings/Defaults.h"
#include "settings/DefaultsKeys.h"
#include "settings/Language.h"
#include "settings/ProfileDocument.h"
#include "settings/ProfileStore.h"
#include "settings/TextFile.h"
#include "work/Commands.h"
#include "work/MediaDrop.h"
#include "work/WorkFiles.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

namespace corvane::form {

namespace {

using core::Event;
using core::RowControl;

} // namespace

FormLogic::FormLogic(core::View& view, core::EventRouter& events, core::Prompts& prompts, Dialogs& dialogs,
                     core::MediaProber& prober)
    : m_core(view, prompts)
    , m_dialogs(dialogs)
    , m_prober(prober)
{
    for (const HandlerEntry& entry : Handlers()) {
        events.On(entry.control, entry.kind,
                  [this, handler = entry.handler](Event& e, int index) { (this->*handler)(e, index); });
    }
}

// Every handler of the window, in the order each control runs its own. Writing a control runs its
// handlers at once, so a handler may run inside another (see Form1Core for the refresh's order).
std::span<const FormLogic::HandlerEntry> FormLogic::Handlers()
{
    using K = core::EventKind;
    using F = FormLogic;
    static const std::array kFixed{
        // The figures: an edit calculates once the display is ready.
        HandlerEntry{core::ControlNamed("MSize"), K::Change, &F::OnFigureEdited},
        HandlerEntry{core::ControlOrArrayNamed("VideoBit"), K::Change, &F::OnFigureEdited},
        HandlerEntry{core::ControlOrArrayNamed("AudioBit"), K::Change, &F::OnFigureEdited},
        HandlerEntry{core::ControlOrArrayNamed("LengthS"), K::Change, &F::OnFigureEdited},
        HandlerEntry{core::ControlOrArrayNamed("VideoCHK"), K::Click, &F::OnVideoFixedClick},
        HandlerEntry{core::ControlOrArrayNamed("AudioCHK"), K::Click, &F::OnOwnAudioClick},
        HandlerEntry{core::ControlOrArrayNamed("OptFormat"), K::Click, &F::OnFormatClick},
        HandlerEntry{core::ControlOrArrayNamed("OptByte"), K::Click, &F::OnUnitClick},
        HandlerEntry{core::ControlOrArrayNamed("OptMpeg"), K::Click, &F::OnModeClick},
        // Pressing an option hands the focus to the off-screen button, so no option shows a focus frame.
        HandlerEntry{core::ControlOrArrayNamed("OptFormat"), K::MouseDown, &F::FocusSink},
        HandlerEntry{core::ControlOrArrayNamed("OptByte"), K::MouseDown, &F::FocusSink},
        HandlerEntry{core::ControlOrArrayNamed("OptMpeg"), K::MouseDown, &F::FocusSink},
        HandlerEntry{core::ControlOrArrayNamed("OptMpeg"), K::MouseDown, &F::OnModeMouseDown},
        // The pages.
        HandlerEntry{core::ControlOrArrayNamed("ChangePage"), K::Click, &F::OnPageClick},
        HandlerEntry{core::ControlOrArrayNamed("ChangePage"), K::MouseDown, &F::OnPageMouseDown},
        // The menu.
        HandlerEntry{core::ControlOrArrayNamed("mnuMenu"), K::Click, &F::OnMenuClick},
        // The window sees every key first: Help, closing, the slot banks.
        HandlerEntry{core::ControlNamed("Form1"), K::KeyDown, &F::OnWindowKeyDown},
        HandlerEntry{core::ControlNamed("Form1"), K::KeyUp, &F::OnWindowKeyUp},
        // The rows' size boxes and the common audio rate.
        HandlerEntry{core::ControlOrArrayNamed("InfoLabel"), K::DoubleClick, &F::OnSizeBoxDoubleClick},
        HandlerEntry{core::ControlNamed("UDAllAudioBit"), K::Change, &F::OnCommonAudioStepped},
        HandlerEntry{core::ControlNamed("ChkOnTop"), K::Click, &F::OnTopMostClick},
        // Boxes that only the program writes take no keys. A click on one takes the focus away from the
        // box the user left, so that a key typed next edits no other box.
        HandlerEntry{core::ControlNamed("LblAllABit"), K::KeyPress, &F::OnProgramBoxKey},
        HandlerEntry{core::ControlNamed("LblAllABit"), K::KeyDown, &F::OnCommonAudioKeyDown},
        HandlerEntry{core::ControlNamed("LblAllABit"), K::MouseDown, &F::FocusSink},
        HandlerEntry{core::ControlOrArrayNamed("InfoLabel"), K::KeyPress, &F::OnProgramBoxKey},
        HandlerEntry{core::ControlOrArrayNamed("InfoLabel"), K::KeyDown, &F::OnProgramBoxKey},
        HandlerEntry{core::ControlOrArrayNamed("InfoLabel"), K::MouseDown, &F::FocusSink},
        // The slot buttons: load, delete, save, and the slot's title on hover.
        HandlerEntry{core::ControlOrArrayNamed("CmdLoad"), K::Click, &F::OnLoadClick},
        HandlerEntry{core::ControlOrArrayNamed("CmdLoad"), K::MouseDown, &F::OnLoadMouseDown},
        HandlerEntry{core::ControlOrArrayNamed("CmdSave"), K::Click, &F::OnSaveClick},
        HandlerEntry{core::ControlOrArrayNamed("CmdLoad"), K::MouseMove, &F::OnSlotHover},
        HandlerEntry{core::ControlOrArrayNamed("CmdLoad"), K::MouseUp, &F::FocusSink},
        HandlerEntry{core::ControlOrArrayNamed("CmdSave"), K::MouseMove, &F::OnSlotHover},
        HandlerEntry{core::ControlOrArrayNamed("CmdSave"), K::MouseUp, &F::FocusSink},
        // Media files dropped on a row's size box.
        HandlerEntry{core::ControlOrArrayNamed("InfoLabel"), K::Drop, &F::OnDrop},
    };
    // The numeric fields of the window refuse every key that would leave something other than a number
    // within their limits, and those whose rule says so step their value with Up and Down.
    static const std::vector<HandlerEntry> kTable = [] {
        std::vector<HandlerEntry> table(kFixed.begin(), kFixed.end());
        for (const core::NumericFieldRule& rule : core::kNumericFieldRules) {
            if (core::InMainWindow(rule)) {
                table.push_back({rule.name, K::KeyPress, &F::OnNumericKeyPress});
                if (rule.arrowStepping) {
                    table.push_back({rule.name, K::KeyDown, &F::OnNumericKeyDown});
                }
            }
        }
        return table;
    }();
    return kTable;
}

bool FormLogic::StartUp(const StartOptions& options)
{
    m_core.ResetForStart();
    bool firstRun = false;
    if (options.programFolder) {
        m_core.UsePaths(platform::LocateProgram(*options.programFolder));
        const core::ProgramPaths& paths = m_core.Paths();
        std::error_code error;
        firstRun = !std::filesystem::exists(paths.DefaultIniPath, error);
        std::string language = firstRun ? std::string(core::kJapanese) : m_core.CurrentLanguage();
        // The defaults file is read once: the window's place comes from the same reading.
        core::SavedWindowPlace place = m_core.SavedPlace();
        settings::LoadDefaults(paths.DataPath, paths.DefaultIniPath, m_core.Defaults(), language, &place);
        m_core.SetSavedPlace(place);
        if (options.language) {
            language = *options.language;
            settings::WriteIni(settings::kDefaultsSection, settings::defaults_keys::kLanguage.written, language,
                               paths.DefaultIniPath);
        }
        m_core.SetLanguage(language);
        const settings::LanguageTexts texts = settings::ReadLanguageTexts(language, paths.LanguageIniPath);
        ApplyLanguage(m_core.View(), texts);
        ApplyAccessibleDescriptions(m_core.View(), texts);
        if (options.languageTexts != nullptr) {
            *options.languageTexts = texts;
        }
    }
    m_core.NameControls();
    // The rows are built with the window; Clear shows the empty plan with the defaults.
    m_core.Clear();
    if (options.programFolder) {
        // Half-written files of a save that a crash or a kill cut short are of no use to anyone.
        settings::RemoveStrayTemporaryFiles(m_core.Paths().DataPath);
        work::ScanWorkSlots(m_core);
    }
    m_core.CollectInputs();
    return firstRun;
}

void FormLogic::FinishStartUp(bool firstRun)
{
    if (firstRun) {
        const std::string& language = m_core.CurrentLanguage();
        if (m_core.Prompts().MsgBox(core::FixedTextIn(core::FixedText::Welcome, language),
                                    core::MessageButtons::OkCancel) == core::MessageAnswer::Ok) {
            work::LoadSample(m_core);
        }
        m_core.Prompts().MsgBox(core::FixedTextIn(core::FixedText::ReadTheTutorial, language),
                                core::MessageButtons::Ok);
    }
    m_core.View().SetFocus(core::kFocusSink);
}

WindowPosition FormLogic::RestoredWindowPosition(double screenWidth, double screenHeight, double windowWidth,
                                                 double windowHeight, const ScreenArea& available) const
{
    WindowPosition position{(screenHeight - windowHeight) / 2, (screenWidth - windowWidth) / 2};
    // A saved value that is not a number is passed over: the window stays centred on that axis.
    const core::SavedWindowPlace& saved = m_core.SavedPlace();
    if (core::IsNumber(saved.Top)) {
        position.top = core::ReadNumber(saved.Top);
    }
    if (core::IsNumber(saved.Left)) {
        position.left = core::ReadNumber(saved.Left);
    }
    // Only a place past the bottom or the right edge is brought back; a negative one stays as read.
    if (position.top > screenHeight) {
        position.top = (screenHeight - windowHeight) / 2;
    }
    if (position.left > screenWidth) {
        position.left = (screenWidth - windowWidth) / 2;
    }
    // The whole window on the area windows may take; where it is too large, its top left corner.
    position.left = std::max(available.left, std::min(position.left, available.left + available.width - windowWidth));
    position.top = std::max(available.top, std::min(position.top, available.top + available.height - windowHeight));
    return position;
}

void FormLogic::ShutDown(const WindowPosition& position)
{
    work::SaveWork(m_core, "save", true);
    // Both keys in one reading and one replacement of the file, with the bytes that writing them one at a
    // time would give. A file that cannot be read, or only in part, is left as it is.
    const auto& ini = m_core.Paths().DefaultIniPath;
    try {
        if (auto file = settings::ProfileDocument::Load(ini)) {
            file->Write(settings::kDefaultsSection, settings::defaults_keys::kTop.written,
                        core::FormatFloat(static_cast<float>(position.top)));
            file->Write(settings::kDefaultsSection, settings::defaults_keys::kLeft.written,
                        core::FormatFloat(static_cast<float>(position.left)));
            (void)file->SaveAtomically(ini);
        }
    } catch (const std::exception&) {
        // The window's place is not worth more than the plan, which is saved already.
    }
}

void FormLogic::RunMenuCommand(core::MenuCommand command)
{
    switch (command) {
    case core::MenuCommand::Clear:
        m_core.Clear();
        break;
    case core::MenuCommand::Sample:
        work::LoadSample(m_core);
        break;
    case core::MenuCommand::LastWork:
        work::LoadLastWork(m_core);
        break;
    case core::MenuCommand::Custom:
        ShowCustomSettings();
        break;
    case core::MenuCommand::Help:
        work::OpenHelp(m_core);
        break;
    case core::MenuCommand::Version:
        m_dialogs.ShowAbout(m_core.Paths(), m_core.CurrentLanguage());
        break;
    }
}

void FormLogic::ShowCustomSettings()
{
    const CustomSettingsOutcome outcome = m_dialogs.ShowCustomSettings(m_core.Paths(), m_core.CurrentLanguage());
    if (!outcome.shown) {
        return;
    }
    // However the dialog closed, the defaults file is read again. The plan on screen stays; the new
    // defaults apply from the next Clear.
    std::string language = outcome.language.value_or(m_core.CurrentLanguage());
    settings::LoadDefaults(m_core.Paths().DataPath, m_core.Paths().DefaultIniPath, m_core.Defaults(), language);
    m_core.SetLanguage(language);
}

void FormLogic::OnFigureEdited(Event&, int)
{
    if (m_core.Plan().Ready) {
        m_core.RequestCalc();
    }
}

void FormLogic::OnVideoFixedClick(Event&, int)
{
    m_core.RequestCalc();
}

void FormLogic::OnOwnAudioClick(Event&, int row)
{
    core::View& view = m_core.View();
    // Back to the common audio bitrate when the row's own is switched off.
    if (view.Value(RowControl("AudioCHK", row)) == 0) {
        view.SetText(RowControl("AudioBit", row), view.Text(core::ControlNamed("LblAllABit")));
    }
    m_core.RequestCalc();
}

void FormLogic::OnFormatClick(Event&, int option)
{
    m_core.Plan().Format = static_cast<core::MediaFormat>(option);
    m_core.RequestCalc();
}

void FormLogic::OnUnitClick(Event&, int option)
{
    m_core.Plan().Unit = static_cast<core::KbUnit>(option);
    m_core.RequestCalc();
}

void FormLogic::OnModeClick(Event&, int option)
{
    m_core.Plan().Mode = static_cast<core::MpegMode>(option);
    m_core.RequestCalc();
}

void FormLogic::OnModeMouseDown(Event& e, int option)
{
    // A right click on the User mode asks for its mux ratio.
    if (option == static_cast<int>(core::MpegMode::User) && e.button == core::mouse::kRight) {
        work::AskMuxRatio(m_core);
    }
}

void FormLogic::OnPageClick(Event&, int page)
{
    m_core.ShowPage(page);
    if (m_core.Plan().Ready) {
        m_core.View().SetFocus(core::kFocusSink);
    }
}

void FormLogic::OnPageMouseDown(Event&, int)
{
    if (m_core.Plan().Ready) {
        m_core.View().SetFocus(core::kFocusSink);
    }
}

void FormLogic::OnMenuClick(Event&, int index)
{
    RunMenuCommand(static_cast<core::MenuCommand>(index));
}

// F1 opens the help as the menu does, and Ctrl+Q closes the window as its close box does; neither key
// goes on to the control with the focus. Otherwise Shift alone shows slots 20..29 and Ctrl alone 10..19 on
// both button rows, until the key is released.
void FormLogic::OnWindowKeyDown(Event& e, int)
{
    if (e.key == core::keys::kF1 && e.shift == 0) {
        e.key = 0;
        RunMenuCommand(core::MenuCommand::Help);
        return;
    }
    if (e.key == 'Q' && e.shift == core::modifiers::kCtrl) {
        e.key = 0;
        // The Ctrl that came down first switched the bank. Its release may never reach this window (a
        // drop's question may have the focus by then, or the window is gone), so the bank goes back now.
        if (m_core.BankSwitched()) {
            m_core.ShowSlotBank(0);
        }
        m_core.View().CloseWindow();
        return;
    }
    if ((e.shift == core::modifiers::kShift || e.shift == core::modifiers::kCtrl) && !m_core.BankSwitched()) {
        m_core.ShowSlotBank(e.shift == core::modifiers::kShift ? 2 : 1);
    }
}

void FormLogic::OnWindowKeyUp(Event& e, int)
{
    if (m_core.BankSwitched() && (e.key == core::keys::kShiftKey || e.key == core::keys::kCtrlKey)) {
        m_core.ShowSlotBank(0);
    }
}

// A double-click on a size box clears its row.
void FormLogic::OnSizeBoxDoubleClick(Event&, int row)
{
    core::View& view = m_core.View();
    view.SetValue(RowControl("VideoCHK", row), 0);
    view.SetValue(RowControl("AudioCHK", row), 0);
    view.SetText(RowControl("VideoBit", row), "0");
    view.SetText(RowControl("AudioBit", row), core::FormatDouble(m_core.Plan().AllAudioBitrate));
    view.SetText(RowControl("LengthS", row), "0");
    view.SetFocus(RowControl("LengthS", row));
    m_core.RefreshDisplay(false);
    m_core.CalcBitrates();
}

void FormLogic::OnCommonAudioStepped(Event&, int)
{
    m_core.OnCommonAudioBitrateChanged();
}

// The common audio box takes no typed key, but Up and Down step its rate as its spin's arrows do: the rate
// can be changed without a mouse.
void FormLogic::OnCommonAudioKeyDown(Event& e, int)
{
    const int key = e.key;
    e.key = 0;
    if (key != core::keys::kUp && key != core::keys::kDown) {
        return;
    }
    const core::ControlSpec& spin = core::MainWindowControl(core::ControlNamed("UDAllAudioBit"));
    core::View& view = m_core.View();
    const auto step =
        core::StepSpin(view.Text(spin.partner), key == core::keys::kUp, spin.increment, spin.minimum, spin.maximum);
    if (step.moved) {
        view.SetText(spin.partner, step.text);
        m_core.OnCommonAudioBitrateChanged();
    }
}

void FormLogic::OnTopMostClick(Event&, int)
{
    m_core.View().SetTopMost(m_core.View().Value(core::ControlNamed("ChkOnTop")));
}

void FormLogic::OnProgramBoxKey(Event& e, int)
{
    e.key = 0;
}

void FormLogic::OnNumericKeyPress(Event& e, int)
{
    core::View& view = m_core.View();
    const auto rule = core::FindNumericField(e.control);
    const std::string text = view.Text(e.control);
    const std::string clipboard = e.key == core::keys::kPaste ? view.ClipboardText() : std::string();
    e.key = core::FilterNumericKey(e.key, {text, e.selectionStart, e.selectionLength}, *rule, clipboard);
    if (e.key == 0) {
        view.Beep();
    }
}

void FormLogic::OnNumericKeyDown(Event& e, int)
{
    if (e.key != core::keys::kUp && e.key != core::keys::kDown) {
        return;
    }
    const std::string control(e.control);
    const int key = e.key;
    // The arrow only steps the number; it does not also move the caret.
    e.key = 0;
    core::View& view = m_core.View();
    view.SetText(control, core::StepByArrowKey(key, view.Text(control), e.shift));
}

// Every slot operation takes its slot from the caption of the button in question.
// The captions are the one record of the bank on screen, so a button always acts on the slot it shows.
void FormLogic::OnLoadClick(Event&, int column)
{
    work::LoadWork(m_core, m_core.View().Text(RowControl("CmdLoad", column)));
}

void FormLogic::OnLoadMouseDown(Event& e, int column)
{
    if (e.button == core::mouse::kRight) {
        work::DeleteWorkSlot(m_core,
                             core::RoundToInt32(core::ReadNumber(m_core.View().Text(RowControl("CmdLoad", column)))));
    }
}

void FormLogic::OnSaveClick(Event&, int column)
{
    work::SaveWork(m_core, m_core.View().Text(RowControl("CmdSave", column)), false);
    work::ScanWorkSlots(m_core);
}

// Hovering shows the title of the slot the column stands for.
void FormLogic::OnSlotHover(Event&, int column)
{
    m_core.View().SetText(core::ControlNamed("LblSaveName"),
                          m_core.WorkSlots()[static_cast<std::size_t>(work::SlotShownIn(m_core, column))].Title);
}

// The drop is accepted at once; its files are measured from a call posted to the window's event loop, so
// the drop event returns first. While a run goes on, further drops are refused; a close of the window
// asked for meanwhile ends the run after the file at hand, and the window closes then.
void FormLogic::OnDrop(Event& e, int row)
{
    // A drop without files does nothing; one during a run is refused.
    if (e.files.empty() || m_core.DropRunning()) {
        return;
    }
    m_core.BeginDrop();
    m_core.View().Post([this, row, files = e.files, shift = e.shift] {
        work::RunMediaDrop(m_core, m_prober, row, files, shift);
        m_core.EndDrop();
        if (m_core.CloseRequested()) {
            m_core.View().CloseWindow();
        }
    });
}

void FormLogic::FocusSink(Event&, int)
{
    m_core.View().SetFocus(core::kFocusSink);
}

} // namespace corvane::form
