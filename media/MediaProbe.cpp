#include "media/MediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::media {

namespace {

using Clock = std::chrono::steady_clock;

// The read size of the file callbacks; libavformat's own file reader uses the same.
constexpr int kReadBufferSize = 32768;

constexpr AVRational kMilliseconds{1, 1000};

// How far the probe reads on without a seek or a frame. The stream analysis stops after a few
// megabytes, and no MPEG picture comes near this size; a demuxer reading further is scanning
// junk for a start code (a valid header followed by gigabytes of zeros), and gives up at once.
constexpr std::int64_t kLongestUnbrokenRead = 64 << 20;

// Where the probe reads from: the one file it opened, and the moment it gives up.
struct Source
{
    int fd = -1;
    Clock::time_point deadline;
    std::int64_t unbrokenRead = 0; // bytes since the last seek or frame

    bool Overdue() const { return Clock::now() >= deadline; }
};

int ReadSource(void* opaque, std::uint8_t* buffer, int size)
{
    auto* source = static_cast<Source*>(opaque);
    if (source->Overdue()) {
        return AVERROR_EXIT;
    }
    if (source->unbrokenRead > kLongestUnbrokenRead) {
        return AVERROR_INVALIDDATA;
    }
    ssize_t got = 0;
    do {
        got = ::read(source->fd, buffer, static_cast<std::size_t>(size));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return AVERROR(errno);
    }
    source->unbrokenRead += got;
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence)
{
    auto* source = static_cast<Source*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat info = {};
        return ::fstat(source->fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(errno);
    }
    const off_t position = ::lseek(source->fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    if (position < 0) {
        return AVERROR(errno);
    }
    source->unbrokenRead = 0;
    return static_cast<std::int64_t>(position);
}

// libavformat asks this between reads and in its longer loops; a true answer makes it stop.
int InterruptWhenOverdue(void* opaque)
{
    return static_cast<const Source*>(opaque)->Overdue() ? 1 : 0;
}

// Everything one probe holds, released in one place whatever way the probe ends.
class OpenedMedia
{
public:
    OpenedMedia() = default;
    OpenedMedia(const OpenedMedia&) = delete;
    OpenedMedia& operator=(const OpenedMedia&) = delete;
    ~OpenedMedia()
    {
        avformat_close_input(&context);
        if (io != nullptr) {
            // libavformat may have replaced the buffer it was given; free the one it holds now.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (source.fd >= 0) {
            ::close(source.fd);
        }
    }

    Source source;
    AVIOContext* io = nullptr;
    AVFormatContext* context = nullptr;
};

void SilenceLibav()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

bool IsRegularFile(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Opens `path` as a regular file and hands it to libavformat through our own reader. Reading
// through a file descriptor we checked ourselves keeps FIFOs and devices out even when the path is
// swapped between the check and the open, and libavformat never interprets the path as an address.
bool Open(const std::string& path, OpenedMedia& media)
{
    if (!IsRegularFile(path)) {
        return false;
    }
    // O_NONBLOCK: should a FIFO have taken the file's place since the check, the open must not wait
    // for a writer.
    media.source.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat info = {};
    if (media.source.fd < 0 || ::fstat(media.source.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }

    auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBufferSize));
    if (buffer == nullptr) {
        return false;
    }
    media.io = avio_alloc_context(buffer, kReadBufferSize, 0, &media.source, ReadSource, nullptr, SeekSource);
    if (media.io == nullptr) {
        av_free(buffer);
        return false;
    }
    media.context = avformat_alloc_context();
    if (media.context == nullptr) {
        return false;
    }
    media.context->pb = media.io;
    media.context->flags |= AVFMT_FLAG_CUSTOM_IO;
    media.context->interrupt_callback = AVIOInterruptCB{InterruptWhenOverdue, &media.source};

    // No protocol is allowed for anything the file itself refers to: playlists and concatenation
    // scripts would otherwise open other files (a FIFO among them) or network addresses.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    // The path goes along for its extension, which helps to tell formats apart.
    const int opened = avformat_open_input(&media.context, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    return opened >= 0; // on failure libavformat has freed the context and set it to null
}

// Demuxers that take a still picture or a text for a video stream: what they report is no playing time.
bool IsPictureOrTextFormat(const AVInputFormat& format)
{
    const std::string_view name = format.name;
    return (format.flags & AVFMT_NOFILE) != 0 || name == "tty" || name.ends_with("_pipe");
}

bool HasSoundOrPicture(const AVFormatContext& context)
{
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        const AVMediaType type = stream.codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO ||
            (type == AVMEDIA_TYPE_VIDEO && (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)) {
            return true;
        }
    }
    return false;
}

// What the file's header says, in microseconds: the whole file's duration, or else the longest of
// its streams' (a WAV or an MP3 with a frame count keeps it per stream).
std::optional<std::int64_t> HeaderDuration(const AVFormatContext& context)
{
    if (context.duration != AV_NOPTS_VALUE && context.duration >= 0) {
        return context.duration;
    }
    std::optional<std::int64_t> longest;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        if (stream.duration != AV_NOPTS_VALUE && stream.duration >= 0) {
            const std::int64_t duration = av_rescale_q(stream.duration, stream.time_base, AVRational{1, AV_TIME_BASE});
            if (!longest || duration > *longest) {
                longest = duration;
            }
        }
    }
    return longest;
}

// An MPEG-1 or MPEG-2 video elementary stream (.m1v, .m2v), read by the raw "mpegvideo" demuxer: no
// container, no timestamps, so no duration short of counting its frames.
bool IsMpegVideoElementaryStream(const AVFormatContext& context)
{
    if (context.nb_streams != 1 || std::string_view(context.iformat->name) != "mpegvideo") {
        return false;
    }
    const AVCodecID codec = context.streams[0]->codecpar->codec_id;
    return codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO;
}

// Reads every frame without decoding and adds up their durations, in milliseconds. libavformat's
// parser gives a frame with repeated fields (3:2 pulldown) its longer duration.
std::optional<std::int64_t> SumFrameDurations(AVFormatContext& context, Source& source)
{
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        return std::nullopt;
    }
    std::int64_t total = 0;
    bool complete = false;
    for (;;) {
        const int read = av_read_frame(&context, packet);
        if (read < 0) {
            complete = read == AVERROR_EOF;
            break;
        }
        if (packet->stream_index == 0 && packet->duration > 0) {
            total += packet->duration;
        }
        source.unbrokenRead = 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (!complete) {
        return std::nullopt;
    }
    return av_rescale_q_rnd(total, context.streams[0]->time_base, kMilliseconds,
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

std::optional<std::int64_t> MeasureMilliseconds(const std::string& path, std::chrono::milliseconds timeLimit)
{
    OpenedMedia media;
    media.source.deadline = Clock::now() + timeLimit;
    if (!Open(path, media)) {
        return std::nullopt;
    }
    AVFormatContext& context = *media.context;
    if (IsPictureOrTextFormat(*context.iformat)) {
        return std::nullopt;
    }

    std::optional<std::int64_t> microseconds = HeaderDuration(context);
    if (!microseconds) {
        if (IsMpegVideoElementaryStream(context)) {
            return SumFrameDurations(context, media.source);
        }
        // Program and transport streams keep their length in their timestamps, which only the
        // stream analysis reads (from the first packets and the end of the file).
        if (avformat_find_stream_info(&context, nullptr) < 0 || media.source.Overdue()) {
            return std::nullopt;
        }
        microseconds = HeaderDuration(context);
    }
    if (!microseconds || !HasSoundOrPicture(context)) {
        return std::nullopt;
    }
    return av_rescale_rnd(*microseconds, 1, 1000, AV_ROUND_NEAR_INF);
}

} // namespace

std::string FormatProbeAnswer(std::int64_t milliseconds)
{
    if (milliseconds < 0) {
        return kProbeFailed;
    }
    // In whole hundredths of a second, so that an exact half is seen as one.
    std::int64_t hundredths = milliseconds / 10;
    const std::int64_t rest = milliseconds % 10;
    if (rest > 5 || (rest == 5 && hundredths % 2 != 0)) {
        ++hundredths;
    }
    std::string answer = std::to_string(hundredths / 100);
    const auto fraction = static_cast<int>(hundredths % 100);
    if (fraction != 0) {
        answer += '.';
        answer += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) {
            answer += static_cast<char>('0' + fraction % 10);
        }
    }
    return answer + ",done...";
}

std::string ProbeMediaLength(const std::string& path, std::chrono::milliseconds timeLimit)
{
    try {
        SilenceLibav();
        const auto milliseconds = MeasureMilliseconds(path, timeLimit);
        return milliseconds ? FormatProbeAnswer(*milliseconds) : kProbeFailed;
    } catch (...) {
        // Only memory can run out here; the file is then simply not measured.
        return kProbeFailed;
    }
}

} // namespace corvane::media
