/*
 * Builds and reads the probe's "seconds,done..." answers. Reading strips the status, then the
 * comma, then checks the seconds. The failed answer matches only as the exact text.
 */
#include "core/ProbeAnswer.h"

#include "core/NumberText.h"

namespace corvane::core {

std::string ProbeDoneAnswer(std::string_view seconds)
{
    std::string answer(seconds);
    answer += ',';
    answer += kProbeDoneStatus;
    return answer;
}

std::optional<std::string_view> ProbeAnswerSeconds(std::string_view answer)
{
    if (!answer.ends_with(kProbeDoneStatus)) {
        return std::nullopt;
    }
    const std::string_view head = answer.substr(0, answer.size() - kProbeDoneStatus.size());
    if (!head.ends_with(',')) {
        return std::nullopt;
    }
    const std::string_view seconds = head.substr(0, head.size() - 1);
    // Empty or negative seconds, as in ",done..." or "-3,done...", give nothing.
    if (seconds.empty() || seconds.front() == '-' || !IsNumber(seconds)) {
        return std::nullopt;
    }
    return seconds;
}

bool IsProbeAnswer(std::string_view answer)
{
    return answer == kProbeFailed || ProbeAnswerSeconds(answer).has_value();
}

} // namespace corvane::core
