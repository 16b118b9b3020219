#pragma once

// Media files made by the tests themselves: a WAV written byte by byte (WavFile.h), and encoded files
// written through libavcodec and libavformat.

#include "WavFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace corvane::testing {

/// What to encode: a moving picture of `frames` frames, a silent sound of at least `samples`
/// samples (whole encoder frames), or both, stored with the muxer `format`. The video encoder writes
/// a group of pictures (with its time code, counting frames from 0) every 12 frames, and no more.
struct MediaRecipe
{
    std::string format; ///< a libavformat muxer name: "mpeg", "mp4", "mpeg2video"
    AVCodecID video = AV_CODEC_ID_NONE;
    int frames = 0;
    AVRational frameRate{25, 1};
    AVCodecID audio = AV_CODEC_ID_NONE;
    int sampleRate = 44100;
    std::int64_t samples = 0;
    /// Called on every video packet before it is written, to change bits of the stream.
    std::function<void(std::uint8_t* data, int size)> editVideoPacket;
    int width = 320;
    int height = 240;
    /// The video's bit rate; with `constantRate` the stream is padded to it (MPEG video).
    std::int64_t bitRate = 800000;
    bool constantRate = false;
    /// A fixed quantizer (2 to 31) in place of the bit rate: each picture then takes the bits its
    /// content needs, as in a variable-rate stream.
    int quantizer = 0;
    int maxBFrames = 0;
    /// MPEG video time codes in drop-frame form (29.97 frames a second).
    bool dropFrameTimeCode = false;
    /// How much noise frame n carries, 0 to 255. Noise costs many bits, so with a fixed quantizer this
    /// shapes the bit rate along the stream.
    std::function<int(std::int64_t frame)> noise = {};
};

/// Whether this libavcodec can encode `codec`; tests of a format it cannot write are skipped.
bool CanEncode(AVCodecID codec);

/// Writes the file; returns "" when it is written, otherwise what went wrong.
std::string WriteMedia(const std::filesystem::path& path, const MediaRecipe& recipe);

/// Turns a progressive MPEG-2 video stream into film material with 3:2 pulldown flags, packet by
/// packet: the sequence is marked interlaced, and of every four pictures the first and third repeat
/// their first field (top field first on the first and fourth). Four pictures then last five frames,
/// and the groups' time codes are rewritten to count the frames shown (30 a second, non-drop), as
/// they do in such streams.
std::function<void(std::uint8_t* data, int size)> PulldownFlagger();

} // namespace corvane::testing
