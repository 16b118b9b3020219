#pragma once

#include "core/Languages.h"
#include "core/Paths.h"
#include "core/Plan.h"

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

namespace corvane::core {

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

/// The state of the main window and the plan operations on it: it owns the plan, the default fields,
/// the program's paths, the language, the slots and the drop in progress, and shows the plan through
/// the view. The handlers that drive it are registered in one table by form::FormLogic, which the Qt
/// window and the headless form both use, so both run exactly this logic.
///
/// The figures on screen and the plan re-enter each other, because writing a control runs its
/// handlers. Two flags of the plan keep that in check, in this order:
///  1. An edit of a figure (a Change or Click handler) calls `RequestCalc`, which does nothing while
///     `Calculating` is set; `CalcBitrates` then does nothing unless `Ready` is set.
///  2. `CalcBitrates` sets `Calculating`, collects the inputs, computes, and calls `RefreshDisplay(false)`;
///     it clears `Calculating` last.
///  3. `RefreshDisplay` clears `Ready` first, so the Change handlers its writes run skip their
///     calculation; its write to the page option runs that option's Click when the page shown changes, which calls
///     `ShowPage`, which calls `RefreshDisplay(true)` again (nested; it ends by setting `Ready`). The outer refresh
///     then writes the common audio rate and sets `Ready` last.
///  4. `ShowPage` numbers the rows and calls `RefreshDisplay(true)`; the page option's Click moves the
///     focus to the off-screen button only when `Ready` is set again afterwards.
///  5. `Clear` clears `Ready`, resets the plan, selects page 1 (whose Click runs `ShowPage` as in 3),
///     calls `ShowPage(0)` and `RefreshDisplay(true)` itself, and sets `Ready` last. It never calculates.
///  6. The start-up clears both flags before its `Clear`, so nothing calculates before the first edit.
class Form1Core
{
public:
    /// Questions go to `prompts`; the plan is shown through `view`.
    Form1Core(core::View& view, core::Prompts& prompts);
    Form1Core(const Form1Core&) = delete;
    Form1Core& operator=(const Form1Core&) = delete;

    PlanState& Plan() { return m_plan; }
    const PlanState& Plan() const { return m_plan; }
    DefaultFields& Defaults() { return m_defaults; }
    const std::string& ProgramTitle() const { return m_programTitle; }
    core::View& View() { return m_view; }
    core::Prompts& Prompts() { return m_prompts; }

    const ProgramPaths& Paths() const { return m_paths; }
    /// From now on the program's files are looked for where `paths` says.
    void UsePaths(ProgramPaths paths) { m_paths = std::move(paths); }
    /// Work files are loaded from `folder` until this is called again (the sample lies beside the program).
    void SetWorkFolder(std::filesystem::path folder) { m_paths.WorkFolder = std::move(folder); }

    /// The section of the language file that texts are looked up in: "Japanese" or "English".
    const std::string& CurrentLanguage() const { return m_currentLanguage; }
    void SetLanguage(std::string language) { m_currentLanguage = std::move(language); }

    /// The window's place as the defaults file held it at start-up.
    const SavedWindowPlace& SavedPlace() const { return m_savedPlace; }
    void SetSavedPlace(SavedWindowPlace place) { m_savedPlace = std::move(place); }

    const std::array<WorkSlot, kSlotCount>& WorkSlots() const { return m_workSlots; }
    /// Records what a scan of the data folder found in slot `slot` (0..29).
    void SetWorkSlot(int slot, WorkSlot found) { m_workSlots.at(static_cast<std::size_t>(slot)) = std::move(found); }
    /// True while the slot buttons show slots 10..19 or 20..29.
    bool BankSwitched() const { return m_bankSwitched; }

    /// True while dropped media files are being measured (between `BeginDrop` and `EndDrop`): further
    /// drops are refused, and a close asked for meanwhile (`RequestClose`) ends the measuring after the
    /// file at hand and is carried out then.
    bool DropRunning() const { return m_dropRunning; }
    void BeginDrop() { m_dropRunning = true; }
    void EndDrop() { m_dropRunning = false; }
    bool CloseRequested() const { return m_closeRequested; }
    void RequestClose() { m_closeRequested = true; }

    /// Shows bank `bank` (0, 1 or 2) of the slots on both button rows: captions "k", "1k" or "2k", and
    /// each load button enabled exactly when the slot it shows exists. The buttons' accessible names
    /// follow.
    void ShowSlotBank(int bank);
    /// The slot that column `column` (0..9) of the slot buttons stands for, read from the caption of its
    /// load button: the captions are the one record of the bank shown.
    int SlotShownIn(int column) const;
    /// Gives both slot buttons of each column the title of the slot they stand for as their description
    /// (empty for a slot without a file): what hovering shows reaches the keyboard and screen readers
    /// too. Runs whenever the bank shown or the table of slots changes.
    void DescribeSlotButtons();

    /// Gives every control its accessible name in the current language, which stays the names' language
    /// until the next call, as the captions keep theirs until the next start. `ShowPage` and
    /// `ShowSlotBank` rename the rows and the slot buttons they change.
    void NameControls();

    /// Makes every track usable and clears both re-entry flags, as the start does before its Clear.
    void ResetForStart();

    /// Runs `CalcBitrates` unless a calculation is already running.
    void RequestCalc();
    /// Collects the inputs, computes the common video bitrate and the sizes, and shows them.
    void CalcBitrates();
    /// Copies the parameters and the ten visible rows from the view into the plan.
    void CollectInputs();
    /// Sets the plan's used tracks from the lengths it holds: 1 + the highest track with a length.
    /// Whatever writes lengths into the plan outside a calculation calls it, so that a save made
    /// before the next calculation writes every such track.
    void CountUsedTracks();
    /// Writes the plan into the controls. A full refresh also rewrites the audio and length boxes, the
    /// video boxes of fixed tracks and the medium size from the plan; otherwise they keep what was typed.
    void RefreshDisplay(bool fullRefresh);
    /// Shows page `page` (0..6) of ten tracks; the rows' accessible names name its tracks.
    void ShowPage(int page);
    /// Resets the plan from the default fields and shows page 1, without calculating.
    void Clear();

    /// The common audio bitrate was stepped: every row without its own rate takes it, and the plan is
    /// calculated again.
    void OnCommonAudioBitrateChanged();

private:
    /// Names the controls of the arrays `arrays` ("LengthS", ...) for the page and the bank shown.
    void NameRows(std::initializer_list<std::string_view> arrays);

    core::View& m_view;
    core::Prompts& m_prompts;
    PlanState m_plan;
    DefaultFields m_defaults;
    std::string m_programTitle;
    ProgramPaths m_paths;
    std::string m_currentLanguage{kJapanese};
    SavedWindowPlace m_savedPlace;
    std::array<WorkSlot, kSlotCount> m_workSlots{};
    bool m_bankSwitched = false;
    int m_slotBank = 0;
    std::string m_namesLanguage{kJapanese};
    bool m_dropRunning = false;
    bool m_closeRequested = false;
};

} // namespace corvane::core
