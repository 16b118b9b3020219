#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::core {

/// The most characters one caption, label, balloon or line of a message box shows. Texts from files
/// can be of any length; the window system refuses a request past its own limit (a caption of
/// millions of characters ends the program's display connection), and nobody reads that much anyway.
inline constexpr std::size_t kDisplayCharLimit = 4096;

/// The most characters a message box shows in all: room for the report of a drop on every track, each
/// line of it cut to `kDisplayCharLimit`.
inline constexpr std::size_t kMessageCharLimit = 65536;

/// `text` (UTF-8) as the window shows it: at most `limit` characters, the last of them "…" when the text
/// was cut. A cut never splits a character. Only what is shown is cut: the program keeps and stores the
/// whole text.
std::string CutForDisplay(std::string_view text, std::size_t limit = kDisplayCharLimit);

/// A message box's text as shown: every line (ended by CR, LF or CR LF) cut as by `CutForDisplay`, and
/// the whole cut to `kMessageCharLimit` characters.
std::string CutMessageForDisplay(std::string_view text);

} // namespace corvane::core
