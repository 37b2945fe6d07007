#include "audio/AudioProbe.h"

#include "audio/LocalMediaFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {

namespace {

// The length the container states: its own, else that of its longest stream; NaN without one.
double statedDuration(const AVFormatContext& format) {
    if (format.duration != AV_NOPTS_VALUE && format.duration >= 0) {
        return static_cast<double>(format.duration) / static_cast<double>(AV_TIME_BASE);
    }
    double longest = std::numeric_limits<double>::quiet_NaN();
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream& stream = *format.streams[i];
        if (stream.duration != AV_NOPTS_VALUE && stream.duration >= 0) {
            const double seconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
            longest = std::isnan(longest) ? seconds : std::max(longest, seconds);
        }
    }
    return longest;
}

}  // namespace

Expected<AudioProbeResult, AudioAnalysisError> AudioProbe::probe(
    const std::filesystem::path& path) {
    auto opened = openLocalMedia(path);
    if (!opened) {
        return Unexpected(opened.error());
    }
    AVFormatContext* format = opened->get();
    AudioProbeResult result;
    result.durationSeconds = statedDuration(*format);
    // Most containers state their length in their header. Without it (an MP3 without a header,
    // a fragmented MP4, say) a short read of the stream estimates it.
    if (!(result.durationSeconds > 0)) {
        avformat_find_stream_info(format, nullptr);
        result.durationSeconds = statedDuration(*format);
    }
    result.durationEstimated = format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++result.audioTracks;
        }
    }
    return result;
}

}  // namespace tess
