// Loading a 100 MB work file, and scanning thirty slots that each hold one.
#include "form/HeadlessForm.h"
#include "work/WorkFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace corvane;

// A folder with data/work0.dat: a real plan of 70 tracks followed by 100 MB of keys nobody reads,
// and data/work1.dat .. work29.dat as hard links to it.
class LargeWorkFolder
{
public:
    // mkdtemp replaces the trailing XXXXXX in place to make a fresh folder; without one no
    // benchmark can run, so it aborts.
    LargeWorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern;
        const auto data = m_path / "data";
        std::filesystem::create_directories(data);
        std::ofstream out(data / "work0.dat", std::ios::binary);
        // The header declares 70 tracks and 70 data lines follow; BM_LoadLargeWorkFile checks for
        // exactly this count.
        out << "[HEAD]\r\nTITLE=Large\r\nMSize=702\r\nAllAudioBit=224\r\nFormat=0\r\nByte=0\r\nFrame=0\r\nMPEG=0\r\n"
               "UserConst=1\r\nNumber=70\r\n[DATA]\r\n";
        for (int t = 0; t < 70; ++t) {
            out << t << "=0,0,0,224,1800,0\r\n";
        }
        out << "[PADDING]\r\n";
        const std::string line = "key=" + std::string(90, 'x') + "\r\n";
        // Whole lines are written until at least 100 MiB is reached, so the padding can end
        // slightly above that size.
        for (std::size_t written = 0; written < 100u * 1024 * 1024; written += line.size()) {
            out << line;
        }
        out.close();
        // Hard links give thirty full-size slot files while taking up the disk space of only one.
        for (int n = 1; n < 30; ++n) {
            std::filesystem::create_hard_link(data / "work0.dat", data / ("work" + std::to_string(n) + ".dat"));
        }
    }
    ~LargeWorkFolder()
    {
        // The error_code overload keeps the destructor from throwing if the folder cannot be
        // removed.
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const LargeWorkFolder& Folder()
{
    // A function-local static: the folder is built on the first benchmark that asks for it, shared
    // by both, and removed at program exit.
    static const LargeWorkFolder folder;
    return folder;
}

void BM_LoadLargeWorkFile(benchmark::State& state)
{
    form::HeadlessForm h;
    h.form.UsePaths(core::ProgramPaths::ForProgramFolder(Folder().Path()));
    h.StartUp();
    for (auto _ : state) {
        work::LoadWork(h.form, "0");
    }
    // The check runs after the timed loop, so it adds nothing to the measured time; SkipWithError
    // marks the result as failed.
    if (h.form.Plan().UsedTracks != 70) {
        state.SkipWithError("the plan was not loaded");
    }
}
// Five iterations only, since each one reads the whole 100 MB file.
BENCHMARK(BM_LoadLargeWorkFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScanThirtyLargeSlots(benchmark::State& state)
{
    form::HeadlessForm h;
    h.form.UsePaths(core::ProgramPaths::ForProgramFolder(Folder().Path()));
    h.StartUp();
    for (auto _ : state) {
        work::ScanWorkSlots(h.form);
    }
    // "Large" comes from the TITLE line of the shared header, so slot 29 holding it shows that the
    // scan reached the last slot.
    if (h.form.WorkSlots()[29].Title != "Large") {
        state.SkipWithError("the slots were not scanned");
    }
}
BENCHMARK(BM_ScanThirtyLargeSlots)->Unit(benchmark::kMillisecond);

} // namespace
