#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::core {

/// The answer of the media length probe for one file: the text that `mpeg-corvane-cli probe` prints,
/// that its helper process hands to the window and that the track rows take. It is the seconds with at
/// most two decimals, a comma and the status "done..." ("83.48,done...", "0,done..." for a file too
/// short to tell), or exactly "0,failed..." when the file cannot be measured. A row shows the status
/// while a drop is measured.
inline constexpr std::string_view kProbeDoneStatus = "done...";
inline constexpr std::string_view kProbeFailedStatus = "failed...";
inline constexpr const char* kProbeFailed = "0,failed...";
static_assert(std::string_view(kProbeFailed).substr(0, 2) == "0," &&
              std::string_view(kProbeFailed).substr(2) == kProbeFailedStatus);

/// The answer for a measured length: `seconds`, a comma and "done...".
std::string ProbeDoneAnswer(std::string_view seconds);

/// The seconds of a "N,done..." answer whose N is a number that is not negative; nothing for
/// "0,failed..." and for any text that is no probe answer.
std::optional<std::string_view> ProbeAnswerSeconds(std::string_view answer);

/// Whether `answer` is one the probe gives: "0,failed..." or a "N,done..." that `ProbeAnswerSeconds`
/// reads.
bool IsProbeAnswer(std::string_view answer);

} // namespace corvane::core
