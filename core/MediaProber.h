#pragma once

#include "core/ProbeAnswer.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::core {

/// The answers for the files of one drop, one per `Next` in the order of the files.
class MediaProbeRun
{
public:
    virtual ~MediaProbeRun() = default;

    /// The answer for the next file, as `MediaProber::ProbeMediaLength` gives it. Called at most once
    /// per file; the run may be dropped before its last file (a close ends the measuring).
    virtual std::string Next() = 0;

    /// The answer for the next file if it comes within `wait`; else nothing, and the next call goes on
    /// waiting for the same file, whose own time limit still runs. A window waits in short steps and
    /// lets its events through in between, so that it stays live and a close can end the run. This one
    /// waits for `Next`.
    virtual std::optional<std::string> NextWithin(std::chrono::milliseconds wait)
    {
        (void)wait; // the answer is awaited whole
        return Next();
    }
};

/// Measures the playing time of media files for the track rows. The window reaches the media
/// libraries only through this seam, so that it neither links nor loads them; tests pass a fake.
class MediaProber
{
public:
    virtual ~MediaProber() = default;

    /// The playing time of the file at `path` as the probe answers it (core/ProbeAnswer.h): the seconds
    /// with at most two decimals followed by ",done..." ("83.48,done..."), or exactly "0,failed...".
    /// Never throws.
    virtual std::string ProbeMediaLength(const std::string& path) = 0;

    /// Starts measuring the files of a drop. This one probes one file per `Next`; a prober that can
    /// answer many files at once streams them instead.
    virtual std::unique_ptr<MediaProbeRun> StartDrop(std::vector<std::string> files)
    {
        return std::make_unique<FileByFile>(*this, std::move(files));
    }

private:
    class FileByFile final : public MediaProbeRun
    {
    public:
        FileByFile(MediaProber& prober, std::vector<std::string> files)
            : m_prober(prober)
            , m_files(std::move(files))
        {}
        std::string Next() override
        {
            return m_next < m_files.size() ? m_prober.ProbeMediaLength(m_files[m_next++]) : kProbeFailed;
        }

    private:
        MediaProber& m_prober;
        std::vector<std::string> m_files;
        std::size_t m_next = 0;
    };
};

/// The prober of a form that measures nothing: every file fails.
class NoMediaProber final : public MediaProber
{
public:
    std::string ProbeMediaLength(const std::string&) override { return kProbeFailed; }
};

} // namespace corvane::core
