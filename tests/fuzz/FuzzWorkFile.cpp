// Loading any bytes as a work file, in either form, leaves a consistent plan.
#include "FuzzInput.h"
#include "form/HeadlessForm.h"
#include "work/WorkFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static corvane::form::HeadlessForm* h = [] {
        auto* form = new corvane::form::HeadlessForm;
        form->StartUp();
        return form;
    }();
    const auto path = corvane::fuzz::WriteInputFile(data, size, ".dat");
    corvane::work::LoadWorkFile(h->form, path);
    const auto& plan = h->form.Plan();
    if (!plan.Ready || plan.Calculating || plan.Page < 0 || plan.Page > 6 || plan.UsedTracks < 0 ||
        plan.UsedTracks > 70 || static_cast<int>(plan.Mode) < 0 || static_cast<int>(plan.Mode) > 4) {
        std::abort();
    }
    return 0;
}
