// One keystroke's work in the main window: a digit typed into a length box raises the box's change,
// which recalculates the plan and refreshes every control of the page.
#include "core/NumericEditing.h"
#include "form/HeadlessForm.h"

#include <benchmark/benchmark.h>

namespace {

using namespace corvane::core;

void BM_KeystrokeInFullPlan(benchmark::State& state)
{
    corvane::form::HeadlessForm h;
    h.StartUp();
    for (int page = kPageCount - 1; page >= 0; --page) {
        h.view.Click(RowName("ChangePage", page));
        for (int r = 0; r < kRowCount; ++r) {
            h.view.Replace(RowName("LengthS", r), "1800");
        }
    }
    if (h.form.Plan().UsedTracks != kTrackCount) {
        state.SkipWithError("the plan is not full");
        return;
    }

    for (auto _ : state) {
        h.view.PressKey("LengthS(0)", '7');
        h.view.PressKey("LengthS(0)", keys::kBackspace);
    }
    // Two keystrokes an iteration, each a full calculation and refresh.
    state.counters["per_keystroke"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeystrokeInFullPlan)->Unit(benchmark::kMicrosecond);

} // namespace
