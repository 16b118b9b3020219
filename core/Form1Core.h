#pragma once

#include "core/Paths.h"
#include "core/Plan.h"

#include <array>
#include <string>

namespace corvane::core {

class EventRouter;
class Prompts;
class View;

inline constexpr int kSlotCount = 30; ///< work slots 0..29, shown ten at a time

/// One work slot: whether its file exists in the data folder, and the title stored in it.
struct WorkSlot
{
    bool Exists = false;
    std::string Title;
};

/// "Top" and "LEFT" of the defaults file as its last reading found them: the window's saved place in
/// twips, as stored ("" when not stored).
struct SavedWindowPlace
{
    std::string Top;
    std::string Left;
};

/// A size in MB as the labels show it: rounded to one decimal, always with a point, then "MB".
std::string SizeLabelText(double megabytes);

/// The window-free half of the main window: it owns the plan and the default fields, handles the
/// events of the parameter and row controls, and shows the plan through the view. The Qt window and
/// the headless view both drive it, so both run exactly this logic.
class Form1Core
{
public:
    /// Registers the handlers of the main window's controls with `events`; questions go to `prompts`.
    Form1Core(View& view, EventRouter& events, Prompts& prompts);
    Form1Core(const Form1Core&) = delete;
    Form1Core& operator=(const Form1Core&) = delete;

    PlanState& Plan() { return m_plan; }
    const PlanState& Plan() const { return m_plan; }
    DefaultFields& Defaults() { return m_defaults; }
    const std::string& ProgramTitle() const { return m_programTitle; }
    View& view() { return m_view; }
    Prompts& prompts() { return m_prompts; }

    ProgramPaths& Paths() { return m_paths; }
    const ProgramPaths& Paths() const { return m_paths; }
    /// The section of the language file that texts are looked up in: "Japanese" or "English".
    std::string& CurrentLanguage() { return m_currentLanguage; }
    /// The window's place as the defaults file held it at start-up.
    SavedWindowPlace& SavedPlace() { return m_savedPlace; }
    const SavedWindowPlace& SavedPlace() const { return m_savedPlace; }
    std::array<WorkSlot, kSlotCount>& WorkSlots() { return m_workSlots; }
    /// True while the slot buttons show slots 10..19 or 20..29.
    bool BankSwitched() const { return m_bankSwitched; }

    /// True while dropped media files are being measured: further drops are refused, and a close
    /// asked for meanwhile (`CloseRequested`) ends the measuring after the file at hand and is carried
    /// out then.
    bool& DropRunning() { return m_dropRunning; }
    bool& CloseRequested() { return m_closeRequested; }

    /// Shows bank `bank` (0, 1 or 2) of the slots on both button rows: captions "k", "1k" or "2k", and
    /// each load button enabled exactly when the slot it shows exists.
    void ShowSlotBank(int bank);

    /// The start-up steps that need no window system: the track count, the flags, the Clear command
    /// and one collection of the inputs. No calculation runs: the figures show zeros until the first
    /// edit.
    void StartUp();

    /// Runs `CalcBitrates` unless a calculation is already running.
    void RequestCalc();
    /// Collects the inputs, computes the common video bitrate and the sizes, and shows them.
    void CalcBitrates();
    /// Copies the parameters and the ten visible rows from the view into the plan.
    void CollectInputs();
    /// Writes the plan into the controls. A full refresh also rewrites the audio and length boxes, the
    /// video boxes of fixed tracks and the medium size from the plan; otherwise they keep what was typed.
    void RefreshDisplay(bool fullRefresh);
    /// Shows page `page` (0..6) of ten tracks.
    void ShowPage(int page);
    /// Resets the plan from the default fields and shows page 1, without calculating.
    void Clear();

private:
    void RegisterHandlers(EventRouter& events);
    void OnCommonAudioBitrateChanged();

    View& m_view;
    Prompts& m_prompts;
    PlanState m_plan;
    DefaultFields m_defaults;
    std::string m_programTitle;
    ProgramPaths m_paths;
    std::string m_currentLanguage = "Japanese";
    SavedWindowPlace m_savedPlace;
    std::array<WorkSlot, kSlotCount> m_workSlots{};
    bool m_bankSwitched = false;
    bool m_dropRunning = false;
    bool m_closeRequested = false;
};

} // namespace corvane::core
