/*
 * Reads the window program's arguments before the window system starts, and checks afterwards
 * whether a chosen language reached the defaults file. ParseWindowOptions walks the arguments left
 * to right. --help and --version print on out and end the walk with exit code 0. --language stores
 * its value. Other dashed arguments are passed over only when they name a window-system option.
 * Anything else prints the usage on err and sets exit code 2. LanguageNotKeptMessage reads the
 * stored language back and compares it with the one asked for.
 */
#include "app/WindowOptions.h"

#include "core/FixedTexts.h"
#include "core/Languages.h"
#include "core/Version.h"
#include "settings/DefaultsKeys.h"
#include "settings/Language.h"
#include "settings/ProfileStore.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

namespace corvane::app {

namespace {

// Set by every rejected argument: an unknown word, an unknown option, or a missing or wrong
// --language value.
constexpr int kExitUsage = 2;

// The options the window system reads itself, by whether a value follows.
constexpr std::array<std::string_view, 27> kQtOptionsWithValue{"platform",
                                                               "platformpluginpath",
                                                               "platformtheme",
                                                               "plugin",
                                                               "qwindowgeometry",
                                                               "qwindowicon",
                                                               "qwindowtitle",
                                                               "session",
                                                               "display",
                                                               "geometry",
                                                               "style",
                                                               "stylesheet",
                                                               "title",
                                                               "name",
                                                               "visual",
                                                               "ncols",
                                                               "cmap",
                                                               "fn",
                                                               "font",
                                                               "bg",
                                                               "background",
                                                               "fg",
                                                               "foreground",
                                                               "btn",
                                                               "button",
                                                               "im",
                                                               "inputstyle"};
// These take no value. Anything after '=' is ignored, so "-reverse=x" passes over just as
// "-reverse" does.
constexpr std::array<std::string_view, 7> kQtFlags{"reverse", "widgetcount",   "nograb",        "dograb",
                                                   "sync",    "qmljsdebugger", "graphicssystem"};

constexpr const char* kUsage = "Usage: mpeg-corvane [--language English|Japanese]\n"
                               "       mpeg-corvane --help | --version\n"
                               "\n"
                               "Starts the bitrate planner's window. --language starts it in that language\n"
                               "and keeps it for later starts (key Language of data/default.ini).\n"
                               "The window system's own options (-platform, -display, -session, ...) are\n"
                               "taken as well. The command-line planner is mpeg-corvane-cli.\n";

// Exact, case-sensitive linear search. "Platform" does not match "platform".
template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

WindowOptions ParseWindowOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    WindowOptions options;
    // Prints the reason and then the whole usage, sets exit code 2 and returns the options. A
    // language read earlier stays in them, but the exit code makes the caller stop.
    const auto usage = [&](const std::string& why) {
        err << "mpeg-corvane: " << why << "\n\n" << kUsage;
        options.exitCode = kExitUsage;
        return options;
    };
    // The first argument that decides the outcome wins. "--bogus --help" gives exit 2, while
    // "--help --bogus" prints help and gives 0.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            options.exitCode = 0;
            return options;
        }
        if (arg == "--version") {
            out << "mpeg-corvane " << core::kVersionText << '\n';
            options.exitCode = 0;
            return options;
        }
        // rfind with position 0 is a prefix test, so "--languages" does not match and falls
        // through to the window-system lookup.
        if (arg == "--language" || arg.rfind("--language=", 0) == 0) {
            std::string value;
            if (arg == "--language") {
                // "--language" as the last argument has no value to take.
                if (i + 1 >= args.size()) {
                    return usage("--language: a value is missing");
                }
                // The value is consumed here, so the loop's ++i moves past it. "--language --help"
                // takes "--help" as the value and rejects it.
                value = args[++i];
            } else {
                // "--language=" yields an empty value, which the check below rejects.
                value = arg.substr(arg.find('=') + 1);
            }
            // Only the exact spellings are accepted. "english" or "en" gives the usage error.
            if (value != core::kEnglish && value != core::kJapanese) {
                return usage("--language '" + value + "': must be English or Japanese");
            }
            // A repeated --language overwrites the earlier one, so the last one wins.
            options.language = value;
            continue;
        }
        // The window system's options, with one dash or two, "=value" or the value next.
        std::string_view name = arg;
        // The double dash is tested first; otherwise "--x" would lose only one dash and stay "-x".
        // A lone "-" or "--" leaves an empty name, which is an unknown option.
        if (name.rfind("--", 0) == 0) {
            name.remove_prefix(2);
        } else if (name.rfind('-', 0) == 0) {
            name.remove_prefix(1);
        } else {
            return usage("'" + arg + "': unknown argument");
        }
        const auto equals = name.find('=');
        const std::string_view bare = name.substr(0, equals);
        if (Contains(kQtOptionsWithValue, bare)) {
            // When the option is the last argument, ++i reaches the end and the loop stops without
            // reading past it.
            if (equals == std::string_view::npos) {
                ++i;
            }
            continue;
        }
        if (Contains(kQtFlags, bare)) {
            continue;
        }
        return usage("'" + arg + "': unknown option");
    }
    return options;
}

std::string LanguageNotKeptMessage(const std::string& language, const std::filesystem::path& defaultIni)
{
    const auto& key = settings::defaults_keys::kLanguage;
    // Whatever stands in the file decides, whether or not this start wrote it. A file that already
    // held the language counts as kept.
    if (settings::ReadIni(settings::kDefaultsSection, key.read, key.length, defaultIni) == language) {
        return {};
    }
    // The message uses the requested language's texts, with the file's path as its only argument.
    return core::FixedTextIn(core::FixedText::LanguageNotKept, language, {defaultIni.string()});
}

} // namespace corvane::app
