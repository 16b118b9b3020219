#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvane::core {
class Form1Core;
}

namespace corvane::settings {
class LanguageTexts;
}

namespace corvane::work {

/// The steps of the program's start that come before the window shows, in their order: the paths (by
/// the layout around `executableFolder`), the flags, the first-run test, the defaults, the captions,
/// Clear, the slot scan and one collection of the inputs. Gives true on the first run (no defaults file
/// yet). The defaults file and the language file are read once each; `languageTexts`, when given, gets the
/// texts of the current language, for the tooltips. A `language` given on the command line is set after the
/// defaults are read and before the captions, and stored as the key "Language" of the defaults file (the
/// only key written).
bool StartUpBeforeShow(core::Form1Core& form, const std::filesystem::path& executableFolder,
                       const std::optional<std::string>& language = std::nullopt,
                       settings::LanguageTexts* languageTexts = nullptr);

/// A window position in twips, top and left of the outer frame.
struct WindowPosition
{
    double top = 0;
    double left = 0;
};

/// The window's place at start: the saved "Top" and "Left" that the start-up read from the defaults file
/// (`Form1Core::SavedPlace`) over the centred place;
/// a coordinate beyond the bottom or right edge of the screen is centred again. All values in twips.
WindowPosition RestoredWindowPosition(const core::Form1Core& form, double screenWidth, double screenHeight,
                                      double windowWidth, double windowHeight);

/// The steps after the window shows: on the first run the two greetings (OK on the first loads the
/// sample), then the focus to the off-screen button.
void StartUpAfterShow(core::Form1Core& form, bool firstRun);

/// Runs whenever the window closes: the plan is saved as the last work without questions and the
/// window position is stored.
void ShutDown(core::Form1Core& form, const WindowPosition& position);

} // namespace corvane::work
