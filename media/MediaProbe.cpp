#include "media/MediaProbe.h"

#include "core/ProbeAnswer.h"
#include "media/MpegVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace corvane::media {

using core::kProbeFailed;

namespace {

using Clock = MediaInput::Clock;

// The read size of the file callbacks; libavformat's own file reader uses the same.
constexpr int kReadBufferSize = 32768;

constexpr AVRational kMilliseconds{1, 1000};

// How far the probe reads on without a seek or a frame. The stream analysis stops after a few
// megabytes, and no MPEG picture comes near this size; a demuxer reading further is scanning
// junk for a start code (a valid header followed by gigabytes of zeros), and gives up at once.
constexpr std::int64_t kLongestUnbrokenRead = 64 << 20;

// The shares of the time limit an elementary stream's pictures are counted in. Counting goes on to
// the end when at the pace so far it ends within half the limit (judged after a fifth of it, so
// that the pace is known); else the length comes from the time codes or the bytes, whose reading
// must be done by four fifths of the limit.
constexpr int kCountUntilTenths = 5;
constexpr int kJudgeFromTenths = 2;
constexpr int kFinishByTenths = 8;

// How long before its time limit the measuring of a file stops, at most a tenth of the limit: the
// time to close the file and hand the answer over.
constexpr std::chrono::milliseconds kWindDown{500};

// An open regular file.
class FileInput : public MediaInput
{
public:
    explicit FileInput(int fd)
        : m_fd(fd)
    {}
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;
    ~FileInput() override { ::close(m_fd); }

    std::int64_t Size() override
    {
        struct stat info = {};
        return ::fstat(m_fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
    }

    std::int64_t ReadAt(std::int64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        ssize_t got = 0;
        do {
            got = ::pread(m_fd, buffer, size, static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        return got;
    }

private:
    int m_fd;
};

// Where libavformat reads from: the input, its place in it, and the moment reading stops.
struct Source
{
    MediaInput* input = nullptr;
    std::int64_t position = 0;
    Clock::time_point deadline;
    std::int64_t unbrokenRead = 0; // bytes since the last seek or frame

    bool Overdue() const { return input->Now() >= deadline; }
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
    const std::int64_t got = source->input->ReadAt(source->position, buffer, static_cast<std::size_t>(size));
    if (got < 0) {
        return AVERROR(EIO);
    }
    source->position += got;
    source->unbrokenRead += got;
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence)
{
    auto* source = static_cast<Source*>(opaque);
    const std::int64_t size = source->input->Size();
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size >= 0 ? size : AVERROR(ENOSYS);
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += source->position;
        break;
    case SEEK_END:
        if (size < 0) {
            return AVERROR(ENOSYS);
        }
        offset += size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0) {
        return AVERROR(EINVAL);
    }
    source->position = offset;
    source->unbrokenRead = 0;
    return offset;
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

// Opens `path` as a regular file. Reading through a file descriptor checked after the open keeps
// FIFOs and devices out even when the path is swapped after the first check, and libavformat never
// interprets the path as an address.
std::unique_ptr<FileInput> OpenRegularFile(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr;
    }
    // O_NONBLOCK: should a FIFO have taken the file's place since the check, the open must not wait
    // for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    auto file = std::make_unique<FileInput>(fd);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr;
    }
    return file;
}

// Hands `input` to libavformat through our own reader.
bool Open(MediaInput& input, const std::string& name, OpenedMedia& media)
{
    media.source.input = &input;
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
    // The name goes along for its extension, which helps to tell formats apart.
    const int opened = avformat_open_input(&media.context, name.c_str(), nullptr, &options);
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

// When an elementary stream's pictures are counted, and until when the rest may be read.
struct Schedule
{
    Clock::time_point start;
    Clock::time_point judgeFrom;
    Clock::time_point countUntil;
    Clock::time_point finishBy;

    Schedule(Clock::time_point begin, std::chrono::milliseconds limit)
        : start(begin)
        , judgeFrom(begin + limit * kJudgeFromTenths / 10)
        , countUntil(begin + limit * kCountUntilTenths / 10)
        , finishBy(begin + limit * kFinishByTenths / 10)
    {}

    // Whether counting should stop now, having read `bytes` of `size` by `now`: the time for it is up,
    // or the pace so far would not reach the end in it.
    bool StopCounting(Clock::time_point now, std::int64_t bytes, std::int64_t size) const
    {
        if (now >= countUntil) {
            return true;
        }
        if (now < judgeFrom || bytes <= 0) {
            return false;
        }
        const double share = static_cast<double>(size) / static_cast<double>(bytes);
        const auto projected = std::chrono::duration<double>(now - start) * share;
        return start + std::chrono::duration_cast<Clock::duration>(projected) > countUntil;
    }
};

// Reads the frames of an MPEG video elementary stream without decoding and adds up their durations:
// the exact length, in milliseconds, when the count reaches the end in time. libavformat's parser
// gives a frame with repeated fields (3:2 pulldown) its longer duration. A stream too long to be
// counted through in time gets its length from what was counted, its time codes and its size.
std::optional<MediaLength> MeasureMpegVideo(AVFormatContext& context, Source& source, const Schedule& schedule)
{
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        return std::nullopt;
    }
    MediaInput& input = *source.input;
    const std::int64_t size = input.Size();
    const AVRational timeBase = context.streams[0]->time_base;
    source.deadline = schedule.countUntil;

    mpegvideo::Scanner scanner;
    mpegvideo::CountedStart counted;
    std::int64_t total = 0;
    bool complete = false;
    bool stopped = false;
    for (;;) {
        const int read = av_read_frame(&context, packet);
        if (read < 0) {
            complete = read == AVERROR_EOF;
            stopped = !complete && source.Overdue();
            break;
        }
        if (packet->stream_index == 0) {
            // The time codes in this picture's headers, each with the time counted before it.
            const std::size_t known = scanner.Groups().size();
            scanner.Feed(packet->data, static_cast<std::size_t>(packet->size));
            const double before = static_cast<double>(total) * av_q2d(timeBase);
            for (std::size_t i = known; i < scanner.Groups().size(); ++i) {
                const auto frame =
                    mpegvideo::FrameNumber(scanner.Groups()[i].timeCode, scanner.CurrentSequence().frameRate);
                if (frame) {
                    counted.timeCodes.push_back({*frame, before, packet->pos >= 0 ? packet->pos : counted.bytes});
                }
            }
            if (packet->duration > 0) {
                total += packet->duration;
            }
            if (packet->pos >= 0) {
                counted.bytes = packet->pos + packet->size;
            }
        }
        source.unbrokenRead = 0;
        av_packet_unref(packet);
        if (size > 0 && schedule.StopCounting(input.Now(), counted.bytes, size)) {
            stopped = true;
            break;
        }
    }
    av_packet_free(&packet);
    if (complete) {
        return MediaLength{av_rescale_q_rnd(total, timeBase, kMilliseconds,
                                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX)),
                           LengthMethod::Count};
    }
    if (!stopped) {
        return std::nullopt; // unreadable, not slow
    }
    counted.seconds = static_cast<double>(total) * av_q2d(timeBase);
    counted.sequence = scanner.CurrentSequence();
    const double elapsed = std::chrono::duration<double>(input.Now() - schedule.start).count();
    counted.bytesPerSecond = elapsed > 0 ? static_cast<double>(counted.bytes) / elapsed : 0.0;
    return mpegvideo::EstimateLength(input, size, counted, schedule.finishBy);
}

std::optional<MediaLength> Measure(MediaInput& input, const std::string& name, std::chrono::milliseconds timeLimit)
{
    const Schedule schedule(input.Now(), timeLimit);
    OpenedMedia media;
    media.source.deadline = schedule.start + timeLimit;
    if (!Open(input, name, media)) {
        return std::nullopt;
    }
    AVFormatContext& context = *media.context;
    if (IsPictureOrTextFormat(*context.iformat)) {
        return std::nullopt;
    }

    std::optional<std::int64_t> microseconds = HeaderDuration(context);
    if (!microseconds) {
        if (IsMpegVideoElementaryStream(context)) {
            return MeasureMpegVideo(context, media.source, schedule);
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
    return MediaLength{av_rescale_rnd(*microseconds, 1, 1000, AV_ROUND_NEAR_INF), LengthMethod::Header};
}

// The answer for a file, measured on this thread however long its reads take.
std::string ProbeOnThisThread(const std::string& path, std::chrono::milliseconds timeLimit)
{
    try {
        const auto file = OpenRegularFile(path);
        if (file == nullptr) {
            return kProbeFailed;
        }
        const auto length = MeasureMediaLength(*file, path, timeLimit);
        return length ? FormatProbeAnswer(length->milliseconds) : kProbeFailed;
    } catch (...) {
        return kProbeFailed;
    }
}

// An answer handed from the thread that measures to the one that waits for it. Both hold it: the
// measuring thread may outlive the wait.
class AwaitedAnswer
{
public:
    void Give(std::string answer)
    {
        const std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
        m_given.notify_all();
    }

    /// The answer, once given; nothing when it is not given by `deadline`.
    std::optional<std::string> Take(Clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        m_given.wait_until(lock, deadline, [this] { return m_answer.has_value(); });
        return m_answer;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_given;
    std::optional<std::string> m_answer;
};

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
    return core::ProbeDoneAnswer(answer);
}

std::optional<MediaLength> MeasureMediaLength(MediaInput& input, const std::string& name,
                                              std::chrono::milliseconds timeLimit)
{
    try {
        SilenceLibav();
        return Measure(input, name, timeLimit);
    } catch (...) {
        // Only memory can run out here; the file is then simply not measured.
        return std::nullopt;
    }
}

std::string ProbeMediaLength(const std::string& path, std::chrono::milliseconds timeLimit)
{
    if (timeLimit <= std::chrono::milliseconds(0)) {
        return kProbeFailed; // no time to read anything
    }
    try {
        const auto deadline = Clock::now() + timeLimit;
        // The measuring stops a little before the deadline, so that a file read in time has its answer.
        const auto measuring = timeLimit - std::min(timeLimit / 10, kWindDown);
        auto waited = std::make_shared<AwaitedAnswer>();
        try {
            std::thread([waited, path, measuring] { waited->Give(ProbeOnThisThread(path, measuring)); }).detach();
        } catch (const std::system_error&) {
            return ProbeOnThisThread(path, measuring); // no thread to be had: measured here, as it comes
        }
        return waited->Take(deadline).value_or(kProbeFailed);
    } catch (...) {
        return kProbeFailed;
    }
}

} // namespace corvane::media
