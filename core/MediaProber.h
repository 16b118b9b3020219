#pragma once

#include <string>

namespace corvane::core {

/// Measures the playing time of media files for the track rows. The window reaches the media
/// libraries only through this seam, so that it neither links nor loads them; tests pass a fake.
class MediaProber
{
public:
    virtual ~MediaProber() = default;

    /// The playing time of the file at `path` as the probe answers it: the seconds with at most two
    /// decimals followed by ",done..." ("83.48,done..."), or exactly "0,failed...". Never throws.
    virtual std::string ProbeMediaLength(const std::string& path) = 0;
};

} // namespace corvane::core
