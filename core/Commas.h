#pragma once

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace corvane::core {

/// The pieces of `text` between its commas, in order: "a,,b" gives "a", "" and "b", and a text without
/// a comma, the empty text too, is one piece. The pieces point into `text`, which must outlive them.
/// At most `most` pieces are taken, each still ending at a comma. Lines of the work and defaults files
/// and the answers of input boxes ("text,True") are split so.
inline std::vector<std::string_view> SplitAtCommas(std::string_view text,
                                                   std::size_t most = std::numeric_limits<std::size_t>::max())
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (pieces.size() < most) {
        const std::size_t comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return pieces;
        }
        start = comma + 1;
    }
    return pieces;
}

} // namespace corvane::core
