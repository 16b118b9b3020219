// Number texts are written for every control of every refresh: their cost bounds a keystroke's work.
#include "core/NumberText.h"

#include <benchmark/benchmark.h>

namespace {

using namespace corvane::core;

void BM_FormatFloat(benchmark::State& state)
{
    // Each pass adds 0.25, so every call formats a new value and none can be served from the last
    // one; a quarter is exact in binary, so the step itself adds no rounding.
    float value = 791.3856811523438f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat(value));
        value += 0.25f;
    }
}
BENCHMARK(BM_FormatFloat);

void BM_FormatDouble(benchmark::State& state)
{
    double value = 810275.0399999999;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatDouble(value));
        value += 0.25;
    }
}
BENCHMARK(BM_FormatDouble);

void BM_SizeLabelText(benchmark::State& state)
{
    double value = 791.3856811523438;
    for (auto _ : state) {
        // Times the whole chain behind one size label: round to one decimal, format, make sure a
        // decimal point is present, then append the unit.
        benchmark::DoNotOptimize(EnsureDecimalPoint(FormatDouble(RoundToOneDecimal(value))) + "MB");
        value += 0.25;
    }
}
BENCHMARK(BM_SizeLabelText);

void BM_ReadNumber(benchmark::State& state)
{
    for (auto _ : state) {
        // The same text is parsed on every pass, so only the cost of reading a number is measured.
        benchmark::DoNotOptimize(ReadNumber("3600.25"));
    }
}
BENCHMARK(BM_ReadNumber);

} // namespace
