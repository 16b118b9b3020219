#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace corvane::media {

/// The bytes a probe measures and the clock its time limit runs on. The probe of a path reads the
/// file and the steady clock; tests pass inputs that stand for slow disks, with a clock of their own
/// that moves with the bytes read, so that what the probe does at its time limit is seen without
/// waiting for it.
class MediaInput
{
public:
    using Clock = std::chrono::steady_clock;

    virtual ~MediaInput() = default;

    /// The size in bytes, or -1 when it cannot be told.
    virtual std::int64_t Size() = 0;

    /// Reads up to `size` bytes at `offset` into `buffer`: how many were read, 0 at the end, -1 on
    /// an error.
    virtual std::int64_t ReadAt(std::int64_t offset, std::uint8_t* buffer, std::size_t size) = 0;

    /// The time now, for the probe's time limit.
    virtual Clock::time_point Now() { return Clock::now(); }
};

} // namespace corvane::media
