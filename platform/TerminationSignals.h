#pragma once

namespace corvane::platform {

/// SIGTERM, SIGHUP and SIGINT (the session's end, a closed terminal, Ctrl+C, `kill`) as a request to end
/// the program the way closing its window does. A handler only notes the first signal and writes one
/// byte into a pipe, so that an event loop watching `WakeDescriptor` learns of it; everything else runs
/// outside the handler. A signal that was ignored when the program started (`nohup`, a background job)
/// stays ignored.
namespace TerminationSignals {

/// Makes the pipe and installs the handlers; later calls do nothing. False when that failed.
bool Install();

/// The read end of the pipe, or -1 before `Install`. It is readable from the first signal on: nothing
/// drains it, so every wait that watches it ends at once after a signal.
int WakeDescriptor();

/// The first of the signals received, or 0.
int Received();

} // namespace TerminationSignals

} // namespace corvane::platform
