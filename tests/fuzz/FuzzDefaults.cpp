// Reading any bytes as the defaults file, in either form.
#include "FuzzInput.h"
#include "settings/Defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = corvane::fuzz::WriteInputFile(data, size, ".ini");
    corvane::core::DefaultFields defaults;
    std::string language = "Japanese";
    (void)corvane::settings::ReadDefaults(path, defaults, language);
    return 0;
}
