#pragma once

#include "core/MediaProber.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace corvane::platform {

/// Measures each file in a helper process, `mpeg-corvane-cli probe -- PATH`, so that the window
/// never loads the media libraries and a crash or a hang inside them costs one answer, not the plan.
///
/// The helper is started without a shell (the path is one argument, whatever characters it holds),
/// in a process group of its own, with stdin and stderr on /dev/null. It must print exactly the path,
/// a tab, the answer and a newline, and exit with 0, or with 1 (a file not measured) when the answer
/// is a length of 0; anything else, no helper, a crash or a helper still running at the
/// deadline (it is then killed with everything it started) answers "0,failed...".
class ProcessMediaProber : public core::MediaProber
{
public:
    /// How long one file may take, the helper's start included. Longer than the helper's own limit
    /// for one file, so that a slow file is given up by the helper and killed only when it hangs.
    static constexpr std::chrono::milliseconds kDefaultDeadline{15000};

    /// Once `cancelDescriptor` (when not -1) becomes readable, the file at hand is given up at once as
    /// at the deadline: the program is ending and must not wait for a slow file.
    explicit ProcessMediaProber(std::filesystem::path cliExecutable,
                                std::chrono::milliseconds deadline = kDefaultDeadline, int cancelDescriptor = -1);

    /// The prober of a program whose executables lie in `appFolder`.
    static ProcessMediaProber ForProgramFolder(const std::filesystem::path& appFolder, int cancelDescriptor = -1);

    std::string ProbeMediaLength(const std::string& path) override;

private:
    std::filesystem::path m_cli;
    std::chrono::milliseconds m_deadline;
    int m_cancel = -1;
};

} // namespace corvane::platform
