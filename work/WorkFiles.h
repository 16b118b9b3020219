#pragma once

#include "settings/WorkFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::core {
class Form1Core;
class Prompts;
} // namespace corvane::core

namespace corvane::settings {
class ProfileDocument;
}

namespace corvane::work {

/// The file of a work name in a folder: "work" + name + ".dat" ("work7.dat", "worksave.dat").
std::filesystem::path WorkFilePath(const std::filesystem::path& folder, std::string_view workName);

/// Fills the slot table from the work files in the data folder, enables the load buttons of the
/// slots 0..9 that exist, and brings bank 0 back if another was shown. A slot exists when anything stands
/// at its file's name: a file, readable or not, a link (to a file or not), a folder, a named pipe; so a
/// save asks before it replaces any of them, and a load of what cannot be read says there is no data.
/// The title is read from the first 64 KiB of a readable file only, so large files cannot slow the scan
/// down; a first line longer than that gives no title.
void ScanWorkSlots(core::Form1Core& form);

/// Loads the work of that name from the work folder: Clear, the file's values, a full refresh that
/// shows the file's page, then one calculation. A missing file is reported and changes nothing.
void LoadWork(core::Form1Core& form, std::string_view workName);

/// `LoadWork` for a file at any path: `OpenWorkFile`, then `ShowWorkFile`. Gives false when there is no
/// readable file (after telling the user), true when it was loaded.
bool LoadWorkFile(core::Form1Core& form, const std::filesystem::path& path);

/// Reads the work file at `path` once, and no more of it than `settings::kTextFileCap` (16 MiB): of a
/// longer file the lines that end within the cap read as a file of their own would. A file that does not
/// keep to the format reads as far as it can be read (see `settings::ReadWorkFile`). Nothing when there is
/// no readable file, after telling the user through `prompts` in `language`.
std::optional<settings::WorkFile> OpenWorkFile(core::Prompts& prompts, std::string_view language,
                                               const std::filesystem::path& path);

/// Shows a work file read by `settings::ReadWorkFile` in the window: Clear, the file's title and values,
/// a full refresh that shows the file's page, then one calculation.
void ShowWorkFile(core::Form1Core& form, const settings::WorkFile& work);

/// Loads the sample work beside the program, then points the work folder back at the data folder. The
/// shipped sample's title shows in the interface language.
void LoadSample(core::Form1Core& form);

/// Loads the plan that was on screen when the program last ended.
void LoadLastWork(core::Form1Core& form);

/// Writes the plan into the file of `workName` in the data folder. For a slot it first asks: whether
/// to overwrite an occupied slot (keeping the title of the work opened last), or the title of a new
/// work, in a box that takes no more than the 199 bytes a slot gives back. The last work is written under
/// the title "LastWork" without a question. The title is stored in UTF-8, or in code page 932 when only
/// that keeps a longer one (read from a file of the older program) whole. The file is replaced in one
/// step, so a failure leaves the former work whole; "Saving Failed" tells the user. A link at the file's
/// name is replaced, never written through.
void SaveWork(core::Form1Core& form, std::string_view workName, bool asLastWork);

/// Writes the plan into `file` under `title`, key by key in the order of a slot save, so that the
/// document's bytes are those of a work file. Gives false when the title cannot be stored (it is not
/// UTF-8 or holds a line break); the other keys are written all the same.
bool WriteWorkDocument(settings::ProfileDocument& file, const core::PlanState& plan, std::string_view title);

/// Asks whether to delete the work file of slot `slot` and, on OK, deletes it and scans the slots
/// again.
void DeleteWorkSlot(core::Form1Core& form, int slot);

} // namespace corvane::work
