// One start-up or one load with a file far larger than the program's own, and what it cost: the time
// it took and the process's peak resident memory. Each run is a process of its own, so that the peak
// is that of the run alone; bench/large_files.sh makes the files and runs the cases.
//
// Usage: corvane_bench_large_files startup PROGRAM_FOLDER   (PROGRAM_FOLDER/data/default.ini is read)
//        corvane_bench_large_files load WORK_FILE
#include "form/HeadlessForm.h"
#include "form/ToolTips.h"
#include "settings/Language.h"
#include "work/WorkFiles.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using namespace corvane;

// The process's peak resident memory in KiB, as the kernel counts it (VmHWM).
long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Every step of the window's start-up that touches a file: the defaults, the captions, the slot scan,
// the tooltips and the saved place.
bool StartUp(form::HeadlessForm& h, const std::filesystem::path& folder)
{
    settings::LanguageTexts texts;
    h.StartUp({folder, std::nullopt, &texts});
    const auto tips = form::MainWindowToolTips(texts);
    h.logic.RestoredWindowPosition(19200, 14400, 7365, 6540, {0, 0, 19200, 14400});
    return !tips.empty();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::string_view(argv[1]) != "startup" && std::string_view(argv[1]) != "load")) {
        std::fprintf(stderr, "usage: %s startup PROGRAM_FOLDER | load WORK_FILE\n", argv[0]);
        return 2;
    }
    const std::string_view mode = argv[1];
    const std::filesystem::path path = argv[2];

    form::HeadlessForm h;
    h.StartUp();
    const auto start = std::chrono::steady_clock::now();
    const bool done = mode == "startup" ? StartUp(h, path) : work::LoadWorkFile(h.form, path);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

    std::printf("%s: %.1f ms, peak RSS %.1f MiB, media size %g, %d tracks%s\n", argv[1], elapsed.count(),
                static_cast<double>(PeakResidentKiB()) / 1024.0, h.form.Plan().MediaSize, h.form.Plan().UsedTracks,
                done ? "" : " (failed)");
    return done ? 0 : 1;
}
