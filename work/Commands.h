#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::core {
class Form1Core;
struct WorkSlot;
} // namespace corvane::core

namespace corvane::work {

/// The slot that column `column` of the slot buttons stands for, read from the caption of its load
/// button (the captions are the only record of the bank shown).
int SlotShownIn(core::Form1Core& form, int column);

/// Opens the help document beside the program with the desktop's handler, or tells the user it is
/// missing, or that no application on the desktop opens it (giving its path to open by hand).
void OpenHelp(core::Form1Core& form);

/// The notice that no application on the desktop opens `document`, in English when `language` is
/// "English", else in Japanese; it names the document's path.
std::string NoViewerText(std::string_view language, const std::filesystem::path& document);

/// Asks for the mux ratio of the User mode until the answer is a number of at least 1 or the user
/// cancels; a new ratio recalculates. The selected mode does not change.
void AskMuxRatio(core::Form1Core& form);

} // namespace corvane::work
