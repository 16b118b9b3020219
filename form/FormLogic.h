#pragma once

#include "core/Controls.h"
#include "core/Events.h"
#include "core/Form1Core.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace corvane::core {
class MediaProber;
class Prompts;
class View;
} // namespace corvane::core

namespace corvane::settings {
class LanguageTexts;
}

namespace corvane::form {

class Dialogs;

/// How the program starts.
struct StartOptions
{
    /// The folder the program runs from: its files are found by the layout around it. Without it
    /// nothing is read: the form keeps its default fields, its paths and its language.
    std::optional<std::filesystem::path> programFolder;
    /// Replaces the language of the defaults file for this start and later ones.
    std::optional<std::string> language;
    /// Gets the texts of the current language, for the tooltips, when given.
    settings::LanguageTexts* languageTexts = nullptr;
};

/// A window position in twips, top and left of the outer frame.
struct WindowPosition
{
    double top = 0;
    double left = 0;
};

/// A rectangle of the screen in twips.
struct ScreenArea
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

/// The main window's behaviour: it owns the window's state (`Form1Core`) and registers every handler
/// of the window's controls from one table, so the Qt window and the headless form run the same set.
/// The start and the shutdown live here too, beside the handlers they share state with; the window
/// adds only what needs the window system (showing itself, its place on the screen, the close box).
class FormLogic
{
public:
    /// Registers every handler with `events`. Questions go to `prompts`, the menu's dialogs to
    /// `dialogs`, dropped files to `prober`; all of them must outlive the form.
    FormLogic(core::View& view, core::EventRouter& events, core::Prompts& prompts, Dialogs& dialogs,
              core::MediaProber& prober);
    FormLogic(const FormLogic&) = delete;
    FormLogic& operator=(const FormLogic&) = delete;

    core::Form1Core& Core() { return m_core; }
    const core::Form1Core& Core() const { return m_core; }

    /// The steps of the start that come before the window shows, in their order: the flags; with a
    /// program folder, the paths (by the layout around it), the first-run test, the defaults, the
    /// language given (stored as the key "Language" of the defaults file, the only key written) and the
    /// captions; Clear; with a program folder, the slot scan; one collection of the inputs. No
    /// calculation runs: the figures show zeros until the first edit. The defaults file and the
    /// language file are read once each. Gives true on the first run (no defaults file yet).
    bool StartUp(const StartOptions& options = {});
    /// The steps after the window shows: on the first run the two greetings (OK on the first loads the
    /// sample), then the focus to the off-screen button.
    void FinishStartUp(bool firstRun);

    /// The window's place at start: the saved "Top" and "Left" that the start read from the defaults
    /// file over the centred place; a coordinate beyond the bottom or right edge of the screen is
    /// centred again. Then the window is moved, as little as it takes, to lie wholly on `available`, the
    /// part of the screen that windows may take: a place saved at another scale or on another screen
    /// may have left it partly off. A window larger than that area keeps its top left corner on it, so
    /// that its caption can be reached. All values in twips.
    WindowPosition RestoredWindowPosition(double screenWidth, double screenHeight, double windowWidth,
                                          double windowHeight, const ScreenArea& available) const;

    /// Runs whenever the window closes: the plan is saved as the last work without questions and the
    /// window position is stored.
    void ShutDown(const WindowPosition& position);

    /// Runs a command of the menu.
    void RunMenuCommand(core::MenuCommand command);

private:
    using Handler = void (FormLogic::*)(core::Event&, int);
    struct HandlerEntry
    {
        std::string_view control;
        core::EventKind kind;
        Handler handler;
    };
    static std::span<const HandlerEntry> Handlers();

    void OnFigureEdited(core::Event&, int);
    void OnVideoFixedClick(core::Event&, int);
    void OnOwnAudioClick(core::Event&, int row);
    void OnFormatClick(core::Event&, int option);
    void OnUnitClick(core::Event&, int option);
    void OnModeClick(core::Event&, int option);
    void OnModeMouseDown(core::Event& e, int option);
    void OnPageClick(core::Event&, int page);
    void OnPageMouseDown(core::Event&, int);
    void OnMenuClick(core::Event&, int index);
    void OnWindowKeyDown(core::Event& e, int);
    void OnCommonAudioKeyDown(core::Event& e, int);
    void OnWindowKeyUp(core::Event& e, int);
    void OnSizeBoxDoubleClick(core::Event&, int row);
    void OnCommonAudioStepped(core::Event&, int);
    void OnTopMostClick(core::Event&, int);
    void OnProgramBoxKey(core::Event& e, int);
    void OnNumericKeyPress(core::Event& e, int);
    void OnNumericKeyDown(core::Event& e, int);
    void OnLoadClick(core::Event&, int column);
    void OnLoadMouseDown(core::Event& e, int column);
    void OnSaveClick(core::Event&, int column);
    void OnSlotHover(core::Event&, int column);
    void OnDrop(core::Event& e, int row);
    void FocusSink(core::Event&, int);

    void ShowCustomSettings();

    core::Form1Core m_core;
    Dialogs& m_dialogs;
    core::MediaProber& m_prober;
};

} // namespace corvane::form
