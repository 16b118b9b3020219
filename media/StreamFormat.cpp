#include "media/StreamFormat.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <chrono>
#include <filesystem>

namespace corvane::media {

namespace {

using Clock = std::chrono::steady_clock;

// Reading the headers of a file takes a moment; one that takes longer is not worth waiting for.
constexpr std::chrono::seconds kTimeLimit{10};

int InterruptWhenOverdue(void* opaque)
{
    return Clock::now() >= *static_cast<const Clock::time_point*>(opaque) ? 1 : 0;
}

} // namespace

StreamFormat ProbeStreamFormat(const std::string& path)
{
    StreamFormat format;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return format;
    }
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) {
        return format;
    }
    const Clock::time_point deadline = Clock::now() + kTimeLimit;
    context->interrupt_callback = AVIOInterruptCB{InterruptWhenOverdue, const_cast<Clock::time_point*>(&deadline)};
    AVDictionary* options = nullptr;
    // The "file:" prefix keeps a name holding ":" from being read as a protocol; no other protocol
    // is allowed, so references inside the file are never followed.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&context, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        return format; // the context is freed on failure
    }
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (video >= 0) {
            AVStream* stream = context->streams[video];
            format.hasVideo = true;
            format.width = stream->codecpar->width;
            format.height = stream->codecpar->height;
            AVRational rate = stream->avg_frame_rate;
            if (rate.num <= 0 || rate.den <= 0) {
                rate = stream->r_frame_rate;
            }
            if (rate.num > 0 && rate.den > 0) {
                format.frameRateNum = rate.num;
                format.frameRateDen = rate.den;
            }
            // The container's word wins over the stream's, as players take it (a Matroska display size).
            const AVRational shape = av_guess_sample_aspect_ratio(context, stream, nullptr);
            if (shape.num > 0 && shape.den > 0) {
                format.sampleAspectNum = shape.num;
                format.sampleAspectDen = shape.den;
            }
        }
        const int audio = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (audio >= 0) {
            format.hasAudio = true;
            format.audioChannels = context->streams[audio]->codecpar->ch_layout.nb_channels;
        }
    }
    avformat_close_input(&context);
    return format;
}

} // namespace corvane::media
