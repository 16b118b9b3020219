// The authoring builders as a program, for tests/encode/authoring.sh to run the real tools with.
// Usage: corvane_authoring vcd|svcd NAME TITLE FILE...     vcdimager's arguments, one a line
//        corvane_authoring dvd pal|ntsc FILE=SECONDS=SET... dvdauthor's control file
//        corvane_authoring dvdauthor FOLDER XML            dvdauthor's arguments, one a line
//        corvane_authoring iso FOLDER NAME TITLE           genisoimage's arguments, one a line
// Exits 1 with the builder's reason on stderr, 2 on bad usage.
#include "disc/Authoring.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace corvane::disc;

namespace {

int Print(const ToolCall& call)
{
    if (!call.error.empty()) {
        std::fprintf(stderr, "%s\n", call.error.c_str());
        return 1;
    }
    for (const std::string& argument : call.arguments) {
        std::printf("%s\n", argument.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && (args[0] == "vcd" || args[0] == "svcd")) {
        return Print(VcdImagerCall(args[0] == "vcd" ? Medium::VideoCD : Medium::Svcd,
                                   std::vector<std::string>(args.begin() + 3, args.end()), args[1], args[2]));
    }
    if (args.size() == 3 && args[0] == "dvdauthor") {
        return Print(DvdAuthorCall(args[1], args[2]));
    }
    if (args.size() == 4 && args[0] == "iso") {
        return Print(DvdIsoCall(args[1], args[2], args[3]));
    }
    if (args.size() >= 2 && args[0] == "dvd") {
        std::vector<DvdAuthoringTitle> titles;
        for (std::size_t i = 2; i < args.size(); ++i) {
            const auto last = args[i].rfind('=');
            const auto middle = last == std::string::npos ? last : args[i].rfind('=', last - 1);
            if (middle == std::string::npos) {
                std::fprintf(stderr, "%s: expected FILE=SECONDS=SET\n", args[i].c_str());
                return 2;
            }
            titles.push_back({args[i].substr(0, middle), std::strtod(args[i].c_str() + middle + 1, nullptr),
                              std::atoi(args[i].c_str() + last + 1)});
        }
        const DvdAuthorXml xml = MakeDvdAuthorXml(args[1] == "ntsc" ? TvSystem::Ntsc : TvSystem::Pal, titles);
        if (!xml.error.empty()) {
            std::fprintf(stderr, "%s\n", xml.error.c_str());
            return 1;
        }
        std::fputs(xml.xml.c_str(), stdout);
        return 0;
    }
    std::fprintf(stderr, "usage: corvane_authoring vcd|svcd|dvd|iso ...\n");
    return 2;
}
