#pragma once

#include "core/MediaProber.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvane::platform {

/// Measures dropped files in a helper process, `mpeg-corvane-cli probe --null --end-with-parent --
/// PATH...`, so that the window never loads the media libraries and a crash or a hang inside them
/// costs one answer, not the plan.
///
/// One helper measures all the files of a drop and answers each in order as soon as it is measured:
/// the path and the answer, each ended by a NUL, which no path can hold. The helper is started
/// without a shell (each path is one argument, whatever characters it holds), in a process group of
/// its own, with stdin and stderr on /dev/null. Each file has its own deadline, counted from when its
/// answer is first asked for, also while it is awaited in steps (`NextWithin`). A helper that crashes, ends early,
/// hangs past a file's deadline or prints anything but the expected record is killed with its process group; that file
/// answers "0,failed...", and a new helper takes the files that remain. Its exit status means nothing here.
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

    /// One file, as a drop of that file alone.
    std::string ProbeMediaLength(const std::string& path) override;

    /// Starts no process yet: the first helper starts when the first answer is asked for. Whatever
    /// helper runs is killed when the run is destroyed.
    std::unique_ptr<core::MediaProbeRun> StartDrop(std::vector<std::string> files) override;

private:
    std::filesystem::path m_cli;
    std::chrono::milliseconds m_deadline;
    int m_cancel = -1;
};

} // namespace corvane::platform
