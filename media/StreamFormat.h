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
    /// The shape of one picture element, width over height, as the file gives it (its container, else
    /// its stream); 0/0 when it says nothing, which players show as square.
    int sampleAspectNum = 0;
    int sampleAspectDen = 0;
    bool hasAudio = false;
    int audioChannels = 0; ///< of the best audio stream; 0 when unknown or without audio
};

/// The format of the best video stream (the one libavformat rates best) and whether the file has
/// sound, with the channels of its best audio stream. Only the one regular file is opened; nothing is left open. A file
/// that cannot be read gives a format without video and without audio. Never throws.
StreamFormat ProbeStreamFormat(const std::string& path);

} // namespace corvane::media
