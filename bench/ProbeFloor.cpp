// The floor of bench/probe_bench.sh: the plain way to a media file's duration with libavformat.
// For every file on the command line: open it, read its stream information, print its duration,
// close it. Prints "path<TAB>seconds" (six decimals, as ffprobe does) or "path<TAB>N/A".

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cinttypes>
#include <cstdio>

int main(int argc, char* argv[])
{
    av_log_set_level(AV_LOG_QUIET);
    for (int i = 1; i < argc; ++i) {
        AVFormatContext* context = nullptr;
        std::int64_t duration = AV_NOPTS_VALUE;
        if (avformat_open_input(&context, argv[i], nullptr, nullptr) == 0) {
            if (avformat_find_stream_info(context, nullptr) >= 0) {
                duration = context->duration;
            }
            avformat_close_input(&context);
        }
        if (duration == AV_NOPTS_VALUE) {
            std::printf("%s\tN/A\n", argv[i]);
        } else {
            std::printf("%s\t%" PRId64 ".%06" PRId64 "\n", argv[i], duration / AV_TIME_BASE, duration % AV_TIME_BASE);
        }
    }
    return 0;
}
