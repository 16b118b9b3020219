#pragma once

namespace corvane::platform {

/// Whether `fd` is a terminal.
bool IsTerminal(int fd);

/// The columns of the terminal on `fd`; 80 when it is none or does not say.
int TerminalColumns(int fd);

} // namespace corvane::platform
