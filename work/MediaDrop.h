#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane::core {
class EventRouter;
class Form1Core;
} // namespace corvane::core

namespace corvane::work {

/// Measures one media file: "83.48,done..." with its length in seconds, or "0,failed...".
using ProbeFunction = std::function<std::string(const std::string& path)>;

/// Registers the drop of media files on the rows' size boxes. The drop is accepted at once; its files
/// are measured from a call posted to the window's event loop, so the drop event returns first. While
/// a run goes on, further drops are refused; a close of the window asked for meanwhile
/// (`Form1Core::CloseRequested`) ends the run after the file at hand, and the window closes then.
void RegisterDropHandlers(core::EventRouter& events, core::Form1Core& form, ProbeFunction probe);

/// One run over dropped files on row `row` of the page shown, in the mode that the modifier state
/// `shift` chooses: none, one track per file from the row on; Shift, added to the row's track; Ctrl,
/// their total into the row's track; anything else, only reported. A close asked for during the run
/// ends it before the next file, without storing an answer that came after it and without the report.
void RunMediaDrop(core::Form1Core& form, const ProbeFunction& probe, int row, const std::vector<std::string>& files,
                  int shift);

} // namespace corvane::work
