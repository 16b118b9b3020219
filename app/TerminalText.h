#pragma once

#include <string>
#include <string_view>

namespace corvane::cli {

/// `text` (a file's name, say) made safe to print in a line of a table on a terminal. Text that is
/// valid UTF-8 without control characters comes back unchanged. Otherwise every byte that is no part of
/// a valid UTF-8 sequence is written `\xNN`, a tab, line feed or carriage return `\t`, `\n`, `\r`, any
/// other control character below U+0020 and DEL `\xNN`, and a C1 control, a line or paragraph separator
/// or a bidirectional control `\u` and four hex digits; a backslash is then doubled, so that the
/// escaped text reads back one way. No newline can break the line and no escape sequence reaches the
/// terminal.
std::string EscapeForTerminal(std::string_view text);

} // namespace corvane::cli
