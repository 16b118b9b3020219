// The DVD-Video image model for the real-tool test: counts each file's VOBUs and predicts the image.
// Usage: corvane_dvd_image_predict FILE=SECONDS... [-- FILE=SECONDS...]...  (one title set per group)
// Prints "vobus FILE N" for each file, then "sectors TOTAL vobs V ifos I fs F"; exits 1 with the
// reason on stderr when a file cannot be read or the titles cannot be authored.
#include "disc/DvdVideoImage.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace corvane::disc;

namespace {

bool CountVobus(const std::string& path, std::int64_t& bytes, std::int64_t& vobus)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    DvdVobuCounter counter;
    std::vector<char> buffer(1 << 20);
    bytes = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes += static_cast<std::int64_t>(got);
        counter.Add(std::string_view(buffer.data(), got));
    }
    const VobuCount count = counter.Finish();
    if (!count.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), count.error.c_str());
        return false;
    }
    vobus = count.vobus;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<DvdTitleSet> sets(1);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            sets.emplace_back();
            continue;
        }
        const auto equals = arg.rfind('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "%s: expected FILE=SECONDS\n", arg.c_str());
            return 2;
        }
        DvdTitle title;
        const std::string path = arg.substr(0, equals);
        title.seconds = std::strtod(arg.c_str() + equals + 1, nullptr);
        if (!CountVobus(path, title.bytes, title.vobus)) {
            return 1;
        }
        std::printf("vobus %s %lld\n", path.c_str(), static_cast<long long>(title.vobus));
        sets.back().push_back(title);
    }
    const DvdImageSectors image = CountDvdImageSectors(sets);
    if (!image.error.empty()) {
        std::fprintf(stderr, "%s\n", image.error.c_str());
        return 1;
    }
    std::printf("sectors %lld vobs %lld ifos %lld fs %lld\n", static_cast<long long>(image.total),
                static_cast<long long>(image.vobs), static_cast<long long>(image.ifos),
                static_cast<long long>(image.fileSystem));
    return 0;
}
