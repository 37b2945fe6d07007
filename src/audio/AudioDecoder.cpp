#include "audio/AudioDecoder.h"

#include "audio/AudioStrings.h"
#include "audio/LocalMediaFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tess {
namespace {

namespace fs = std::filesystem;
using Result = Expected<std::shared_ptr<const PcmStore>, AudioAnalysisError>;

// Give up on a stream that yields nothing but errors for this many packets in a row.
constexpr int kMaxConsecutiveErrors = 256;

struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

float sanitize(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// Converts one decoded frame to interleaved float, whatever the decoder's sample format.
bool convertFrame(const AVFrame& frame, int channels, std::vector<float>& out) {
    const int n = frame.nb_samples;
    out.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(channels));
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    auto sample = [&](int ch, int i) -> float {
        const uint8_t* base = planar ? frame.extended_data[ch] : frame.extended_data[0];
        const int index = planar ? i : i * channels + ch;
        switch (format) {
            case AV_SAMPLE_FMT_FLT:
            case AV_SAMPLE_FMT_FLTP:
                return sanitize(reinterpret_cast<const float*>(base)[index]);
            case AV_SAMPLE_FMT_DBL:
            case AV_SAMPLE_FMT_DBLP:
                return sanitize(static_cast<float>(reinterpret_cast<const double*>(base)[index]));
            case AV_SAMPLE_FMT_S16:
            case AV_SAMPLE_FMT_S16P:
                return static_cast<float>(reinterpret_cast<const int16_t*>(base)[index]) / 32768.0f;
            case AV_SAMPLE_FMT_S32:
            case AV_SAMPLE_FMT_S32P:
                return static_cast<float>(
                    static_cast<double>(reinterpret_cast<const int32_t*>(base)[index]) /
                    2147483648.0);
            case AV_SAMPLE_FMT_S64:
            case AV_SAMPLE_FMT_S64P:
                return static_cast<float>(
                    static_cast<double>(reinterpret_cast<const int64_t*>(base)[index]) /
                    9223372036854775808.0);
            case AV_SAMPLE_FMT_U8:
            case AV_SAMPLE_FMT_U8P:
                return (static_cast<float>(base[index]) - 128.0f) / 128.0f;
            default:
                return 0.0f;
        }
    };
    switch (format) {
        case AV_SAMPLE_FMT_FLT:
        case AV_SAMPLE_FMT_FLTP:
        case AV_SAMPLE_FMT_DBL:
        case AV_SAMPLE_FMT_DBLP:
        case AV_SAMPLE_FMT_S16:
        case AV_SAMPLE_FMT_S16P:
        case AV_SAMPLE_FMT_S32:
        case AV_SAMPLE_FMT_S32P:
        case AV_SAMPLE_FMT_S64:
        case AV_SAMPLE_FMT_S64P:
        case AV_SAMPLE_FMT_U8:
        case AV_SAMPLE_FMT_U8P:
            break;
        default:
            return false;
    }
    float* dst = out.data();
    if (format == AV_SAMPLE_FMT_FLTP) {
        // The common case (MP3, AAC, Vorbis): a tight loop without the per-sample switch.
        for (int ch = 0; ch < channels; ++ch) {
            const auto* src = reinterpret_cast<const float*>(frame.extended_data[ch]);
            for (int i = 0; i < n; ++i) {
                dst[static_cast<std::size_t>(i) * static_cast<std::size_t>(channels) +
                    static_cast<std::size_t>(ch)] = sanitize(src[i]);
            }
        }
        return true;
    }
    for (int i = 0; i < n; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            *dst++ = sample(ch, i);
        }
    }
    return true;
}

// Allowed shortfall of the decoded length against the length the container states: encoder
// delay and padding (well under a quarter second for every codec we read), and containers that
// round their stated length.
constexpr double kLengthToleranceSeconds = 0.25;
constexpr double kLengthToleranceShare = 0.005;

std::string minutesAndSeconds(double seconds) {
    const auto whole = static_cast<long long>(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

// Why the decoded frames stop before the file's end: an I/O error the reader met, a file that
// shrank while it was read, or one that ends before the length its container states (cut off).
// A length estimated from the bit rate is no statement and is not held against the file.
std::optional<std::string> endedEarly(AVFormatContext& format, std::int64_t sizeAtOpen,
                                      std::int64_t frames, int sampleRate,
                                      const std::string& name) {
    const double decoded = sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
    const std::string problem =
        fileText(audio_strings::kFileEndedEarly, name, minutesAndSeconds(decoded));
    if (format.pb != nullptr && format.pb->error < 0 && format.pb->error != AVERROR_EOF) {
        return problem + " (" + ffmpegErrorText(format.pb->error) + ")";
    }
    if (format.pb != nullptr && sizeAtOpen > 0) {
        const std::int64_t sizeNow = avio_size(format.pb);
        if (sizeNow >= 0 && sizeNow < sizeAtOpen) {
            return problem;
        }
    }
    if (format.duration == AV_NOPTS_VALUE || format.duration <= 0 ||
        format.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        return std::nullopt;
    }
    const double stated = static_cast<double>(format.duration) / AV_TIME_BASE;
    const double tolerance = std::max(kLengthToleranceSeconds, stated * kLengthToleranceShare);
    if (stated - decoded <= tolerance) {
        return std::nullopt;
    }
    return problem;
}

class Decoder {
public:
    Decoder(const fs::path& path, const AudioDecoder::Options& options)
        : path_(path), name_(path.filename().string()), options_(options) {}

    Result run();

private:
    Result fail(const std::string& message) const {
        return Unexpected(AudioAnalysisError{message});
    }

    fs::path path_;
    std::string name_;
    AudioDecoder::Options options_;
    std::unique_ptr<PcmStoreBuilder> builder_;
    std::vector<float> scratch_;
};

Result Decoder::run() {
    auto opened = openLocalMedia(path_);
    if (!opened) {
        return fail(opened.error().message);
    }
    MediaFormatContext format = std::move(opened).value();
    // A file that shrinks while it is read ends early without any error from FFmpeg.
    const std::int64_t sizeAtOpen = format->pb != nullptr ? avio_size(format->pb) : -1;
    if (avformat_find_stream_info(format.get(), nullptr) < 0) {
        // Some files yield stream details only once decoding starts; carry on.
    }
    const AVCodec* codec = nullptr;
    const int streamIndex =
        av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex == AVERROR_DECODER_NOT_FOUND) {
        return fail(fileText(audio_strings::kFileCodecMissing, name_));
    }
    if (streamIndex < 0 || codec == nullptr) {
        return fail(fileText(audio_strings::kFileNoAudioTrack, name_));
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        format->streams[i]->discard =
            static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    AVStream* stream = format->streams[streamIndex];
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) {
        return fail(fileText(audio_strings::kFileCodecMissing, name_));
    }
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return fail(fileText(audio_strings::kFileCodecMissing, name_));
    }

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    int consecutiveErrors = 0;
    bool draining = false;
    int sampleRate = 0;
    int channels = 0;

    auto receiveAll = [&]() -> std::optional<std::string> {
        while (true) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                return std::nullopt;
            }
            if (got == AVERROR_INVALIDDATA) {
                ++consecutiveErrors;
                continue;
            }
            if (got < 0) {
                return ffmpegErrorText(got);
            }
            const int frameChannels = frame->ch_layout.nb_channels;
            if (sampleRate == 0 && frame->sample_rate > 0 && frameChannels > 0) {
                // The rate of decoded frames, not the stream header (HE-AAC doubles it).
                sampleRate = frame->sample_rate;
                channels = frameChannels;
                builder_ = std::make_unique<PcmStoreBuilder>(
                    sampleRate, channels, options_.memoryLimitBytes, options_.spillFolder);
            }
            const bool fits = sampleRate != 0 && frame->sample_rate == sampleRate &&
                              frameChannels == channels && frame->nb_samples > 0;
            if (fits && convertFrame(*frame, channels, scratch_)) {
                consecutiveErrors = 0;
                if (!builder_->append(scratch_.data(), frame->nb_samples)) {
                    av_frame_unref(frame.get());
                    return fileText(audio_strings::kStoreWriteError, name_, builder_->error());
                }
            }
            av_frame_unref(frame.get());
        }
    };

    while (!draining) {
        if (options_.isCancelled && options_.isCancelled()) {
            return fail(audio_strings::kCancelled);
        }
        const int read = av_read_frame(format.get(), packet.get());
        if (read == AVERROR_EOF) {
            draining = true;
            avcodec_send_packet(decoder.get(), nullptr);
        } else if (read < 0) {
            if (read != AVERROR_INVALIDDATA || ++consecutiveErrors > kMaxConsecutiveErrors) {
                return fail(fileText(audio_strings::kFileReadError, name_, ffmpegErrorText(read)));
            }
            continue;
        } else {
            if (packet->stream_index != streamIndex) {
                av_packet_unref(packet.get());
                continue;
            }
            const int sent = avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            if (sent == AVERROR_INVALIDDATA) {
                // An isolated corrupt packet: skip it, as players do.
                ++consecutiveErrors;
            } else if (sent < 0 && sent != AVERROR(EAGAIN)) {
                return fail(fileText(audio_strings::kFileReadError, name_, ffmpegErrorText(sent)));
            }
        }
        if (auto error = receiveAll()) {
            return fail(*error);
        }
        if (consecutiveErrors > kMaxConsecutiveErrors) {
            return fail(fileText(audio_strings::kFileReadError, name_,
                                 ffmpegErrorText(AVERROR_INVALIDDATA)));
        }
    }
    if (!builder_) {
        // No frame decoded at all: an empty store at the stream's nominal shape.
        const int rate = std::max(0, stream->codecpar->sample_rate);
        const int count = std::max(1, stream->codecpar->ch_layout.nb_channels);
        builder_ = std::make_unique<PcmStoreBuilder>(rate, count, options_.memoryLimitBytes,
                                                     options_.spillFolder);
    }
    if (auto problem = endedEarly(*format, sizeAtOpen, builder_->frames(), sampleRate, name_)) {
        builder_->noteReadProblem(std::move(*problem));
    }
    auto store = builder_->finish();
    if (!store) {
        return fail(fileText(audio_strings::kStoreWriteError, name_, builder_->error()));
    }
    return Result(std::move(store));
}

}  // namespace

Result AudioDecoder::decode(const fs::path& path) {
    return decode(path, Options{});
}

Result AudioDecoder::decode(const fs::path& path, const Options& options) {
    return Decoder(path, options).run();
}

}  // namespace tess
