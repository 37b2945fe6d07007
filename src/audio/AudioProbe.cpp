#include "audio/AudioProbe.h"

#include "audio/LocalMediaFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <limits>

namespace tess {

Expected<AudioProbeResult, AudioAnalysisError> AudioProbe::probe(
    const std::filesystem::path& path) {
    auto opened = openLocalMedia(path);
    if (!opened) {
        return Expected<AudioProbeResult, AudioAnalysisError>::failure(opened.error());
    }
    AVFormatContext* format = opened->get();
    // Most containers state their length in their header. Without it (an MP3 without a header,
    // say) a short read of the stream estimates it.
    if (format->duration == AV_NOPTS_VALUE) {
        avformat_find_stream_info(format, nullptr);
    }

    AudioProbeResult result;
    result.durationSeconds = std::numeric_limits<double>::quiet_NaN();
    if (format->duration != AV_NOPTS_VALUE && format->duration >= 0) {
        result.durationSeconds =
            static_cast<double>(format->duration) / static_cast<double>(AV_TIME_BASE);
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
