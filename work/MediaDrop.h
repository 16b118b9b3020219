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
/// a run goes on, further drops are refused and a close of the window waits for its end.
void RegisterDropHandlers(core::EventRouter& events, core::Form1Core& form, ProbeFunction probe);

/// One run over dropped files on row `row` of the page shown, in the mode that the modifier state
/// `shift` chooses: none, one track per file from the row on; Shift, added to the row's track; Ctrl,
/// their total into the row's track; anything else, only reported.
void RunMediaDrop(core::Form1Core& form, const ProbeFunction& probe, int row, const std::vector<std::string>& files,
                  int shift);

} // namespace corvane::work
