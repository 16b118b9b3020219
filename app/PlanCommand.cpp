/*
 * Runs the `plan` subcommand: it parses arguments into an optional defaults file, exactly one work
 * file and the --json and --check flags, then builds a headless form whose prompts go to the error
 * stream. Defaults are read into the form before StartUp, and the work file's bytes are then shown
 * on it as the window's load does. The plan is printed as JSON or as a table, image warnings go to
 * the error stream, and the plan's fit changes the exit code only with --check.
 */
#include "app/PlanCommand.h"

#include "app/CliPrompts.h"
#include "app/FileProblem.h"
#include "app/PlanReport.h"
#include "disc/PlanSummary.h"
#include "form/HeadlessForm.h"
#include "settings/Defaults.h"
#include "settings/TextFile.h"
#include "settings/WorkFile.h"
#include "work/WorkFiles.h"

#include <optional>
#include <ostream>

namespace corvane::cli {

namespace {
// These three codes match the exit codes listed in PlanUsage.
constexpr int kExitMissing = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDoesNotFit = 3;
} // namespace

const char* PlanUsage()
{
    return "Usage: mpeg-corvane-cli plan [--defaults DEFAULT_INI] [--json] [--check] WORKFILE\n"
           "\n"
           "Loads a work file as the window's load does and prints its plan. The defaults that the\n"
           "file does not set come from DEFAULT_INI (read only), or are those of a new defaults file.\n"
           "--check exits 3 when the plan does not fit (for a VideoCD: or its image does not).\n"
           "Exit codes: 0 loaded, 1 a file is missing, 2 bad arguments, 3 with --check: does not fit.\n";
}

int RunPlanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::optional<std::string> defaultsFile;
    std::optional<std::string> workFile;
    bool json = false;
    bool check = false;
    // Arguments may come in any order; for example ["--check", "a.wrk"] sets check and takes a.wrk
    // as the work file.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--defaults") {
            // "--defaults" takes the next argument as its value, so a final "--defaults" has none.
            if (i + 1 >= args.size()) {
                err << "mpeg-corvane-cli plan: --defaults: a value is missing\n";
                return kExitUsage;
            }
            defaultsFile = args[++i];
        } else if (arg.rfind('-', 0) == 0) {
            err << "mpeg-corvane-cli plan: " << arg << ": unknown option\n";
            return kExitUsage;
        } else if (workFile) {
            err << "mpeg-corvane-cli plan: " << arg << ": only one work file\n";
            return kExitUsage;
        } else {
            workFile = arg;
        }
    }
    if (!workFile) {
        err << "mpeg-corvane-cli plan: a work file is missing\n";
        return kExitUsage;
    }

    CliPrompts prompts(err);
    form::HeadlessForm h(prompts);
    if (defaultsFile) {
        // ReadDefaults receives the current language, which is then applied with SetLanguage once
        // the file has been read.
        std::string language = h.form.CurrentLanguage();
        if (!settings::ReadDefaults(*defaultsFile, h.form.Defaults(), language)) {
            err << "mpeg-corvane-cli plan: " << *defaultsFile << ": no readable defaults file\n";
            return kExitMissing;
        }
        h.form.SetLanguage(language);
    }
    h.StartUp();
    std::error_code readError;
    auto bytes = settings::ReadFileBytes(*workFile, readError);
    if (!bytes) {
        err << "mpeg-corvane-cli plan: " << *workFile << ": " << FileProblem(readError) << '\n';
        return kExitMissing;
    }
    const settings::WorkFile work = settings::ReadWorkFile(std::move(bytes->bytes));
    // The headless window calculates the plan and shows it as the window's load does: the report prints both.
    work::ShowWorkFile(h.form, work);

    const std::string& title = work.Title;
    if (json) {
        nlohmann::ordered_json result;
        result["Title"] = title;
        const auto plan = PlanJson(h.form, h.view);
        // With ordered_json, Title comes first, and a plan key also named Title would replace its
        // value in that position.
        for (const auto& [key, value] : plan.items()) {
            result[key] = value;
        }
        out << result.dump() << '\n';
    } else {
        out << "Title: " << title << '\n';
        PrintPlanTable(out, h.form, h.view);
    }
    const disc::PlanSummary summary = disc::SummarizePlan(h.form.Plan());
    WarnAboutImage(err, summary);
    // Without --check, a plan that does not fit still exits 0, and WarnAboutImage only writes to
    // the error stream.
    return check && !summary.fits ? kExitDoesNotFit : 0;
}

} // namespace corvane::cli
