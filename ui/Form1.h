#pragma once

#include "core/Events.h"
#include "core/Form1Core.h"
#include "ui/QtView.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace corvane::core {
class Prompts;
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
    /// are given. The window is created hidden: `StartUp` shows it.
    explicit Form1(std::filesystem::path appFolder, core::Prompts* prompts = nullptr, QWidget* parent = nullptr);
    ~Form1() override;

    /// The start: settings, captions, the empty plan, the slots, the saved place, showing the window
    /// and, on the first run, the greetings.
    /// `language`, when given, replaces the language of the defaults file for this start and later ones.
    void StartUp(const std::optional<std::string>& language = std::nullopt);

    core::Form1Core& Core() { return m_core; }
    QtView& View() { return m_view; }
    /// The balloon tips; nullptr when they are switched off.
    BalloonTips* ToolTipWindow() { return m_toolTips.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateToolTips();

public:
private:
    std::filesystem::path m_appFolder;
    core::EventRouter m_events;
    std::unique_ptr<QtPrompts> m_ownPrompts;
    core::Prompts& m_prompts;
    QtView m_view;
    core::Form1Core m_core;
    std::unique_ptr<BalloonTips> m_toolTips;
    bool m_shutDown = false;
};

} // namespace corvane::ui
