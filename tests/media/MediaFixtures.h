#pragma once

// Media files made by the tests themselves: a WAV written byte by byte (WavFile.h), and encoded files
// written through libavcodec and libavformat.

#include "WavFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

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

/// A copy of a file on a disk whose reads stop answering from a given byte on: a FUSE file system
/// served by corvane_slow_disk in a folder of its own. Such a read waits in the kernel until the file
/// system goes, which ends the reads still waiting with an error; it goes with this object, or
/// earlier on `EndAfter`'s timer. Mounting takes root: where it cannot be done, `Mounted` is false
/// and the test is skipped.
class StalledDisk
{
public:
    /// Serves `source` in `folder` (an empty folder that exists), its reads of any byte from
    /// `stallFrom` on never answered.
    StalledDisk(const std::filesystem::path& source, const std::filesystem::path& folder, std::uint64_t stallFrom);
    ~StalledDisk();
    StalledDisk(const StalledDisk&) = delete;
    StalledDisk& operator=(const StalledDisk&) = delete;

    bool Mounted() const { return m_server > 0; }
    /// Why it could not be mounted.
    const std::string& Problem() const { return m_problem; }
    /// The copy of the source.
    std::filesystem::path File() const { return m_file; }

    /// Ends the file system after `delay` unless this object goes first: whatever waits for a stalled
    /// read then goes on, and a test that waited for one fails instead of hanging.
    void EndAfter(std::chrono::seconds delay);
    /// Whether `EndAfter`'s timer ended it.
    bool EndedByTimer() const { return m_endedByTimer; }

private:
    void End();

    std::filesystem::path m_folder;
    std::filesystem::path m_file;
    std::string m_problem;
    int m_server = -1; // its process
    int m_input = -1;  // its standard input: it ends when this is closed
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::atomic<bool> m_endedByTimer{false};
    std::thread m_timer;
};

} // namespace corvane::testing
