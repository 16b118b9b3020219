/*
 * Writes small media files with libavformat and libavcodec for the tests, and runs a FUSE helper
 * program that serves a file from a folder it mounts. WriteMedia opens one encoder per stream the
 * recipe names, then repeatedly advances whichever unflushed track is furthest behind in time;
 * each Advance fills one frame, encodes it and writes the packets out, until every track has been
 * flushed. PulldownFlagger yields a packet editor that rewrites MPEG-2 headers in the video
 * packets as they are written. StalledDisk spawns the helper with pipes, waits for it to say it is
 * ready, and ends it by closing its input, at once in End or after a delay from a timer thread
 * that the destructor stops.
 */
#include "MediaFixtures.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so that the helper inherits the test's environment.
extern char** environ;

namespace corvane::testing {

namespace {

// One stream being encoded: its codec, its stream in the file and the next frame's timestamp.
struct Track
{
    // Owned by the track and freed in its destructor; the stream itself belongs to the format
    // context.
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    std::int64_t next = 0; // in the codec's time base
    std::int64_t end = 0;  // where the input ends, same unit
    // Set once the end of input has been sent; WriteMedia then no longer picks this track.
    bool flushed = false;

    ~Track()
    {
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

// Owns the format context and its open output, closing and freeing both when it goes out of scope
// on any return path.
struct Output
{
    AVFormatContext* context = nullptr;
    ~Output()
    {
        if (context != nullptr) {
            avio_closep(&context->pb);
            avformat_free_context(context);
        }
    }
};

// Sets up one encoder, its stream and a reusable frame; returns "" on success or a short reason,
// leaving whatever was allocated for the Track destructor to free.
std::string OpenTrack(Track& track, AVCodecID id, AVFormatContext& output, const MediaRecipe& recipe)
{
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (encoder == nullptr) {
        return "no encoder";
    }
    track.codec = avcodec_alloc_context3(encoder);
    AVCodecContext& c = *track.codec;
    if (encoder->type == AVMEDIA_TYPE_VIDEO) {
        c.width = recipe.width;
        c.height = recipe.height;
        c.pix_fmt = AV_PIX_FMT_YUV420P;
        c.time_base = av_inv_q(recipe.frameRate);
        c.framerate = recipe.frameRate;
        c.gop_size = 12;
        c.max_b_frames = recipe.maxBFrames; // none: pictures stay in display order
        c.bit_rate = recipe.bitRate;
        if (recipe.constantRate) {
            c.rc_min_rate = c.rc_max_rate = recipe.bitRate;
            // Minimum and maximum both at the bit rate, with a buffer of an eighth of a second of
            // data: 1150000 bit/s gives 143750 bits.
            c.rc_buffer_size = static_cast<int>(recipe.bitRate / 8);
        }
        if (recipe.quantizer > 0) {
            c.flags |= AV_CODEC_FLAG_QSCALE;
            // FillFrame copies this into every frame's quality, which is how the fixed quantizer
            // reaches each picture.
            c.global_quality = FF_QP2LAMBDA * recipe.quantizer;
        }
        track.end = recipe.frames;
    } else {
        // The first sample format the encoder lists, or signed 16-bit when it lists none.
        c.sample_fmt = encoder->sample_fmts != nullptr ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        c.sample_rate = recipe.sampleRate;
        // One channel; the time base is one sample, so timestamps count samples.
        av_channel_layout_default(&c.ch_layout, 1);
        c.time_base = AVRational{1, recipe.sampleRate};
        c.bit_rate = 64000;
        track.end = recipe.samples;
    }
    // Containers that keep codec headers apart need the encoder to put them in the extradata.
    if ((output.oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    if (encoder->type == AVMEDIA_TYPE_VIDEO) {
        // Groups of pictures of 12 even where the noise changes: no extra key frames at cuts.
        av_dict_set(&options, "sc_threshold", "1000000000", 0);
    }
    if (recipe.dropFrameTimeCode) {
        av_dict_set(&options, "drop_frame_timecode", "1", 0);
    }
    const int opened = avcodec_open2(&c, encoder, &options);
    av_dict_free(&options);
    if (opened < 0) {
        return "cannot open the encoder";
    }
    track.stream = avformat_new_stream(&output, nullptr);
    if (track.stream == nullptr || avcodec_parameters_from_context(track.stream->codecpar, &c) < 0) {
        return "cannot add a stream";
    }
    // Only a request: the muxer may change it when the header is written, which is why Advance
    // rescales every packet.
    track.stream->time_base = c.time_base;

    track.frame = av_frame_alloc();
    AVFrame& f = *track.frame;
    if (encoder->type == AVMEDIA_TYPE_VIDEO) {
        f.format = c.pix_fmt;
        f.width = c.width;
        f.height = c.height;
    } else {
        f.format = c.sample_fmt;
        f.sample_rate = c.sample_rate;
        // Encoders that take any frame size report 0; those frames then carry 1024 samples.
        f.nb_samples = c.frame_size > 0 ? c.frame_size : 1024;
        av_channel_layout_copy(&f.ch_layout, &c.ch_layout);
    }
    // An empty string means the track is ready.
    return av_frame_get_buffer(&f, 0) < 0 ? "cannot allocate a frame" : "";
}

// Pseudo-random, the same for the same place and frame.
int Noise(int x, int y, std::int64_t frame)
{
    auto h = static_cast<std::uint32_t>(x) * 73856093U ^ static_cast<std::uint32_t>(y) * 19349663U ^
             static_cast<std::uint32_t>(frame) * 83492791U;
    // Taking the top 8 bits of the mixed value gives a number from 0 to 255.
    h *= 2654435761U;
    return static_cast<int>(h >> 24);
}

void FillFrame(Track& track, const MediaRecipe& recipe)
{
    AVFrame& f = *track.frame;
    // The encoder may still hold a reference to the last buffer, so the frame is made writable
    // before it is filled again.
    av_frame_make_writable(&f);
    f.pts = track.next;
    f.quality = track.codec->global_quality;
    if (track.codec->codec_type == AVMEDIA_TYPE_AUDIO) {
        // The timestamp moves by a whole frame, so the audio can run past end: 2000 samples in
        // frames of 1024 are two frames, 2048 samples.
        av_samples_set_silence(f.data, 0, f.nb_samples, f.ch_layout.nb_channels, static_cast<AVSampleFormat>(f.format));
        track.next += f.nb_samples;
        return;
    }
    // A diagonal pattern that moves, so that every picture has something to encode, and the noise.
    const int noise = recipe.noise ? recipe.noise(track.next) : 0;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            // Spreads the grain around zero: with noise 40 it runs from 0 to 40 less 20, -20 to
            // +20.
            const int grain = noise > 0 ? Noise(x, y, track.next) * noise / 255 - noise / 2 : 0;
            // The byte wraps around; the 3 per frame moves the diagonal so that successive
            // pictures differ.
            f.data[0][y * f.linesize[0] + x] = static_cast<std::uint8_t>(x + y + 3 * track.next + grain);
        }
    }
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < f.height / 2; ++y) {
            // 128 in both chroma planes leaves the picture grey apart from its brightness.
            std::fill_n(f.data[plane] + y * f.linesize[plane], f.width / 2, std::uint8_t{128});
        }
    }
    track.next += 1;
}

// Sends the next frame (or the end) to the encoder and writes what comes out.
std::string Advance(Track& track, AVFormatContext& output, const MediaRecipe& recipe)
{
    int sent = 0;
    if (track.next < track.end) {
        FillFrame(track, recipe);
        sent = avcodec_send_frame(track.codec, track.frame);
    } else {
        // A null frame asks the encoder to drain; this happens once per track, since flushed keeps
        // it from being picked again.
        sent = avcodec_send_frame(track.codec, nullptr);
        track.flushed = true;
    }
    if (sent < 0) {
        return "the encoder refused a frame";
    }
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    for (;;) {
        const int received = avcodec_receive_packet(track.codec, packet.get());
        // EAGAIN means the encoder wants another frame; EOF means it has drained after the flush.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return "";
        }
        if (received < 0) {
            return "the encoder failed";
        }
        if (track.codec->codec_type == AVMEDIA_TYPE_VIDEO && recipe.editVideoPacket) {
            // The editor writes into the packet's bytes, so the data must not be shared with
            // another reference.
            av_packet_make_writable(packet.get());
            recipe.editVideoPacket(packet->data, packet->size);
        }
        // From the encoder's time base to the stream's, which the muxer may have set differently
        // at the header.
        av_packet_rescale_ts(packet.get(), track.codec->time_base, track.stream->time_base);
        packet->stream_index = track.stream->index;
        if (av_interleaved_write_frame(&output, packet.get()) < 0) {
            return "cannot write a packet";
        }
    }
}

} // namespace

bool CanEncode(AVCodecID codec)
{
    return avcodec_find_encoder(codec) != nullptr;
}

// Returns "" on success, or a message naming the muxer, codec or step that failed.
std::string WriteMedia(const std::filesystem::path& path, const MediaRecipe& recipe)
{
    // A setting for the whole process, so it stays in force for later libav calls in the test run.
    av_log_set_level(AV_LOG_ERROR); // the encoders' notes and statistics would fill the test log
    Output output;
    if (avformat_alloc_output_context2(&output.context, nullptr, recipe.format.c_str(), path.c_str()) < 0) {
        return "no muxer " + recipe.format;
    }
    AVFormatContext& context = *output.context;
    std::vector<std::unique_ptr<Track>> tracks;
    // Video comes first, so on equal timestamps it is encoded before audio.
    for (const AVCodecID id : {recipe.video, recipe.audio}) {
        if (id == AV_CODEC_ID_NONE) {
            continue;
        }
        tracks.push_back(std::make_unique<Track>());
        if (auto error = OpenTrack(*tracks.back(), id, context, recipe); !error.empty()) {
            return std::string(avcodec_get_name(id)) + ": " + error;
        }
    }
    if (avio_open(&context.pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(&context, nullptr) < 0) {
        return "cannot start " + path.string();
    }
    // Encode in time order, so that the muxer interleaves as it goes.
    for (;;) {
        Track* behind = nullptr;
        for (const auto& track : tracks) {
            // The comparison is strict, so of tracks at the same time the earlier one in the list
            // is chosen.
            if (!track->flushed && (behind == nullptr || av_compare_ts(track->next, track->codec->time_base,
                                                                       behind->next, behind->codec->time_base) < 0)) {
                behind = track.get();
            }
        }
        if (behind == nullptr) {
            break;
        }
        if (auto error = Advance(*behind, context, recipe); !error.empty()) {
            return error;
        }
    }
    return av_write_trailer(&context) < 0 ? "cannot finish " + path.string() : "";
}

// The counters live in shared_ptrs captured by the lambda, so they persist from packet to packet
// and are shared by every copy of the returned function; each call gives fresh counters.
std::function<void(std::uint8_t* data, int size)> PulldownFlagger()
{
    auto picture = std::make_shared<int>(0);
    auto fields = std::make_shared<int>(0);
    return [picture, fields](std::uint8_t* data, int size) {
        // Stops 8 bytes before the end, so every byte read or written at i+3 up to i+7 lies inside
        // the packet.
        for (int i = 0; i + 8 < size; ++i) {
            if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) {
                continue;
            }
            if (data[i + 3] == 0xB8) {
                // The frame at which the group's first picture is shown.
                const int frame = *fields / 2;
                const int pictures = frame % 30;
                const int seconds = frame / 30 % 60;
                const int minutes = frame / 1800 % 60;
                // 108000 is 30 frames times 3600 seconds, a time code counted at 30 frames per
                // second.
                const int hours = frame / 108000;
                std::uint8_t* code = data + i + 4;
                // Bit 7, the drop-frame flag, stays 0; hours take bits 6 to 2 and the top two bits
                // of minutes bits 1 and 0.
                code[0] = static_cast<std::uint8_t>(hours << 2 | minutes >> 4);
                // 0x08 is the marker bit that sits between minutes and seconds.
                code[1] = static_cast<std::uint8_t>((minutes & 0x0F) << 4 | 0x08 | seconds >> 3);
                code[2] = static_cast<std::uint8_t>((seconds & 0x07) << 5 | pictures >> 1);
                // The top bit carries the last bit of the picture count; the low seven bits of
                // that byte are kept.
                code[3] = static_cast<std::uint8_t>((code[3] & 0x7F) | (pictures & 1) << 7);
                continue;
            }
            if (data[i + 3] != 0xB5) {
                continue;
            }
            std::uint8_t* extension = data + i + 4;
            const int kind = extension[0] >> 4;
            if (kind == 1) {
                // Marks the sequence as interlaced so that the field flags of the pictures are in
                // effect.
                extension[1] &= static_cast<std::uint8_t>(~0x08); // sequence extension: progressive_sequence = 0
            } else if (kind == 8) {
                // Picture coding extension: top_field_first is bit 7 and repeat_first_field bit 1 of
                // its fourth byte; progressive_frame stays set, as it is in film material.
                static constexpr std::uint8_t kFlags[4] = {0x82, 0x00, 0x02, 0x80};
                // The cycle gives 3, 2, 3, 2 fields: four coded pictures fill ten fields, that is
                // five frames.
                extension[3] = static_cast<std::uint8_t>((extension[3] & ~0x82) | kFlags[*picture % 4]);
                *fields += (kFlags[*picture % 4] & 0x02) != 0 ? 3 : 2;
                // Counts every picture coding extension, in the order the packets pass through.
                ++*picture;
            }
        }
    };
}

// The helper is given the source, the folder to serve it in, a 0 and the stall position; it reads
// its standard input and reports on its standard output.
StalledDisk::StalledDisk(const std::filesystem::path& source, const std::filesystem::path& folder,
                         std::uint64_t stallFrom)
    : m_folder(folder)
    , m_file(folder / source.filename())
{
    int input[2];
    int output[2];
    // Close-on-exec keeps the pipe ends out of the child except the two dup2 puts on its stdin and
    // stdout.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
        m_problem = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const std::string stall = std::to_string(stallFrom);
    const char* argv[] = {CORVANE_SLOW_DISK, source.c_str(), folder.c_str(), "0", stall.c_str(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    // The write end of the helper's input: closing it is what tells the helper to end.
    m_input = input[1];
    std::string said;
    if (spawned == 0) {
        m_server = pid;
        char c = 0;
        pollfd ready = {output[0], POLLIN, 0};
        // Reads one byte at a time up to a newline, at most 64 bytes, giving up when 10 s pass
        // with nothing to read.
        while (said.size() < 64 && ::poll(&ready, 1, 10000) > 0 && ::read(output[0], &c, 1) == 1 && c != '\n') {
            said += c;
        }
    }
    ::close(output[0]);
    // Any other answer, including none when the spawn failed, marks the disk unusable and ends the
    // helper.
    if (said != "ready") {
        m_problem = "cannot mount a FUSE file system here (it takes root and /dev/fuse)";
        End();
    }
}

// Stops the timer first, so that it cannot close the input while End does, and then ends the
// helper.
StalledDisk::~StalledDisk()
{
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
    if (m_timer.joinable()) {
        m_timer.join();
    }
    End();
}

// Starts the only thread that may end the helper early; it returns at once.
void StalledDisk::EndAfter(std::chrono::seconds delay)
{
    m_timer = std::thread([this, delay] {
        std::unique_lock lock(m_mutex);
        // Waits the delay unless the destructor sets m_finished first; only on a timeout does it
        // close the input.
        if (!m_done.wait_for(lock, delay, [this] { return m_finished; })) {
            // Records that the timer, not the destructor, ended the helper.
            m_endedByTimer = true;
            lock.unlock();
            ::close(m_input); // the server ends at the end of its input
            m_input = -1;
        }
    });
}

// Safe to call more than once: each step runs only while its descriptor or process is still there.
void StalledDisk::End()
{
    if (m_input >= 0) {
        ::close(m_input);
        m_input = -1;
    }
    if (m_server > 0) {
        // Retries while a signal interrupts the wait, so the helper is reaped before the unmount.
        while (::waitpid(m_server, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_server = -1;
    }
    // Should the server have died without unmounting, the folder is freed all the same.
    ::umount2(m_folder.c_str(), MNT_DETACH);
}

} // namespace corvane::testing
