#pragma once

#include "core/Events.h"
#include "core/Form1Core.h"
#include "form/FormLogic.h"
#include "ui/MenuDialogs.h"
#include "ui/QtView.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace corvane::core {
class MediaProber;
class Prompts;
} // namespace corvane::core

namespace corvane::settings {
class LanguageTexts;
}

namespace corvane::ui {

class BalloonTips;
class QtPrompts;

/// The main window: the program's logic (Form1Core) shown through real widgets.
class Form1 : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)

public:
    /// `appFolder` holds the program's files; questions go to `prompts`, or to real dialogs when none
    /// are given; dropped files are measured by `prober`, or by the command-line program in `appFolder`
    /// when none is given. The window is created hidden: `StartUp` shows it.
    explicit Form1(std::filesystem::path appFolder, core::Prompts* prompts = nullptr,
                   core::MediaProber* prober = nullptr, QWidget* parent = nullptr);
    ~Form1() override;

    /// The start: settings, captions, the empty plan, the slots, the saved place, showing the window
    /// and, on the first run, the greetings.
    /// `language`, when given, replaces the language of the defaults file for this start and later ones.
    void StartUp(const std::optional<std::string>& language = std::nullopt);

    core::Form1Core& Core() { return m_logic.Core(); }
    form::FormLogic& Logic() { return m_logic; }
    QtView& View() { return m_view; }
    /// The balloon tips; nullptr when they are switched off.
    BalloonTips* ToolTipWindow() { return m_toolTips.get(); }

    /// Saves the plan as the last work and the window's place, as a close does, and leaves the window
    /// open as it was: the desktop session is ending, and the program may be ended without a close.
    /// Nothing is asked meanwhile.
    void SaveLastWork();
    /// True once the window has closed and its shutdown has run.
    bool ShutDownDone() const { return m_shutDown; }
    /// The program is ending: from now on the window's own questions are answered at once, as their
    /// close boxes would answer them, without showing a box.
    void SetEnding();
    /// The shutdown of a window whose display is gone: the last work and the last place the window was
    /// seen at are saved, and no box is shown. Does nothing after the shutdown has run.
    void ShutDownWithoutDisplay();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void CreateToolTips(const settings::LanguageTexts& texts);
    /// The outer frame's place in twips, as the settings file keeps it.
    static form::WindowPosition InTwips(QPoint framePlace);

private:
    std::filesystem::path m_appFolder;
    core::EventRouter m_events;
    std::unique_ptr<QtPrompts> m_ownPrompts;
    core::Prompts& m_prompts;
    std::unique_ptr<core::MediaProber> m_ownProber;
    core::MediaProber& m_prober;
    /// `m_prober`, with a look at the termination signals after each answer.
    std::unique_ptr<core::MediaProber> m_signalAwareProber;
    QtView m_view;
    MenuDialogs m_dialogs;
    form::FormLogic m_logic;
    std::unique_ptr<BalloonTips> m_toolTips;
    bool m_shutDown = false;
    bool m_ending = false;
    /// Where the outer frame was last seen, for a shutdown that can no longer ask the window system.
    QPoint m_framePlace;
};

} // namespace corvane::ui
