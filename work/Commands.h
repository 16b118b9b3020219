#pragma once

namespace corvane::core {
class EventRouter;
class Form1Core;
} // namespace corvane::core

namespace corvane::work {

/// Registers the handlers that need the files: the slot buttons (load, delete, save, their titles on
/// hover), the menu's LoadSample and LoadLastWork, and the User mode's mux ratio prompt.
void RegisterCommandHandlers(core::EventRouter& events, core::Form1Core& form);

/// Opens the help document beside the program with the desktop's handler, or tells the user it is
/// missing.
void OpenHelp(core::Form1Core& form);

/// Asks for the mux ratio of the User mode until the answer is a number of at least 1 or the user
/// cancels; a new ratio recalculates. The selected mode does not change.
void AskMuxRatio(core::Form1Core& form);

} // namespace corvane::work
