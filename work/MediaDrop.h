#pragma once

#include <string>
#include <vector>

namespace corvane::core {
class Form1Core;
class MediaProber;
} // namespace corvane::core

namespace corvane::work {

/// One run over dropped files on row `row` of the page shown, in the mode that the modifier state
/// `shift` chooses: none, one track per file from the row on; Shift, added to the row's track; Ctrl,
/// their total into the row's track; anything else, only reported. A close asked for during the run
/// ends it at once, without storing an answer that came after it and without the report: each
/// answer is awaited in short steps, with the window's events let through in between. The files are
/// measured as one run of `prober`, started when the first file is measured.
void RunMediaDrop(core::Form1Core& form, core::MediaProber& prober, int row, const std::vector<std::string>& files,
                  int shift);

} // namespace corvane::work
