// The profile parser, its reads with every buffer length, and writes that must read back.
#include "FuzzInput.h"
#include "settings/ProfileDocument.h"
#include "settings/ProfileStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using corvane::settings::ProfileDocument;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProfileDocument document = ProfileDocument::Parse(std::string(bytes));
    for (int length : {0, 1, 2, 10, 20, 200}) {
        (void)document.Read("HEAD", "Title", length);
        (void)document.Read("DATA", "0", length);
    }
    const std::string title = document.Read("HEAD", "Title", 200);
    const std::string track = document.Read("DATA", "0", 100);
    if (document.Write("HEAD", "Number", "7")) {
        const ProfileDocument again = ProfileDocument::Parse(document.Serialize());
        if (again.Read("HEAD", "Number", 10) != "7") {
            std::abort(); // a written key must read back
        }
        if (again.Read("HEAD", "Title", 200) != title || again.Read("DATA", "0", 100) != track) {
            std::abort(); // and every other key must read as before
        }
    }
    const auto path = corvane::fuzz::WriteInputFile(data, size, ".ini");
    (void)corvane::settings::ReadIni("Japanese", "TipMSize", 255, path);
    return 0;
}
