// A program for the crash-safety test: it saves the same files over and over, switching between two
// plans, until it is killed. `save_loop FOLDER once A|B` writes one version and exits; `save_loop
// FOLDER loop` says "saving" and alternates forever; `save_loop FOLDER limited` saves slot 0 once under
// a file-size limit that stops any write past 100 bytes.
#include "form/HeadlessForm.h"
#include "settings/ProfileDocument.h"
#include "work/WorkFiles.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/resource.h>

namespace {

using namespace corvane;

// Answers every question with OK and every input box with a title.
class YesPrompts : public core::Prompts
{
public:
    core::MessageAnswer MsgBox(std::string_view text, core::MessageButtons) override
    {
        if (text == "Saving Failed") {
            ++savingFailed;
        }
        return core::MessageAnswer::Ok;
    }
    std::string fInputBox(std::string_view, std::string_view, std::string_view, std::string_view, std::size_t) override
    {
        return "Loop,True";
    }
    int fOrgMsgBox(std::string_view, std::string_view, std::string_view, std::string_view) override { return 0; }
    int savingFailed = 0;
};

void SavePlan(form::HeadlessForm& h, bool planA)
{
    h.view.Replace("LengthS(0)", planA ? "3600" : "1800");
    h.view.Replace("LengthS(1)", planA ? "600" : "2400.5");
    // Saving the last work names the plan "LastWork"; the slot keeps its own title.
    h.view.SetText("LblOpenedName", "Loop");
    work::SaveWork(h.form, "0", false);
    work::SaveWork(h.form, "save", true);
    settings::ProfileDocument defaults;
    defaults.Write("HEAD", "MSize", planA ? "702" : "650");
    defaults.Write("HEAD", "Language", "Japanese");
    (void)defaults.SaveAtomically(h.form.Paths().DefaultIniPath);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::cerr << "usage: save_loop FOLDER once A|B | loop | limited\n";
        return 2;
    }
    YesPrompts prompts;
    form::HeadlessForm h(prompts);
    h.form.UsePaths(core::ProgramPaths::ForProgramFolder(argv[1]));
    std::filesystem::create_directories(h.form.Paths().DataPath);
    h.StartUp();
    const std::string mode = argv[2];
    if (mode == "once") {
        // Slot 0 counts as occupied once a scan has seen it: then the save asks to overwrite.
        work::ScanWorkSlots(h.form);
        SavePlan(h, argc > 3 && std::strcmp(argv[3], "A") == 0);
        return 0;
    }
    if (mode == "limited") {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        work::ScanWorkSlots(h.form);
        h.view.Replace("LengthS(0)", "1234");
        work::SaveWork(h.form, "0", false);
        std::cout << prompts.savingFailed << '\n';
        return 0;
    }
    work::ScanWorkSlots(h.form);
    // The test kills the loop at random moments from now on.
    std::cout << "saving" << std::endl;
    for (bool planA = true;; planA = !planA) {
        SavePlan(h, planA);
        work::ScanWorkSlots(h.form);
    }
}
