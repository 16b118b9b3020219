#pragma once

#include <string>

namespace corvane::media {

/// What an encoder needs to know of a media file's pictures to encode it for another format.
struct StreamFormat
{
    bool hasVideo = false;
    int width = 0;
    int height = 0;
    /// Pictures a second as a fraction; 0/0 when unknown.
    int frameRateNum = 0;
    int frameRateDen = 0;
    bool hasAudio = false;
};

/// The format of the first video stream (the one libavformat rates best) and whether the file has
/// sound. Only the one regular file is opened; nothing is left open. A file that cannot be read gives
/// a format without video and without audio. Never throws.
StreamFormat ProbeStreamFormat(const std::string& path);

} // namespace corvane::media
