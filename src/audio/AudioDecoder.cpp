#include "audio/AudioDecoder.h"

#include "audio/AudioStrings.h"
#include "audio/LocalMediaFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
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

// The most a codec pads its last frame with (AAC pads to 1024 or 2048 samples, Vorbis and Opus
// less): decoded samples this far past the length the container states are padding.
constexpr std::int64_t kMaxPaddingFrames = 8192;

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

// Decodes one file in stages: open the file, open the decoder of its best audio stream, read and
// decode every packet into the store, then finish the store. Each stage either succeeds or gives
// the user-facing reason decoding stops.
class Decoder {
public:
    Decoder(const fs::path& path, const AudioDecoder::Options& options)
        : path_(path), name_(path.filename().string()), options_(options) {}

    Result run();

private:
    using Stop = std::optional<std::string>;

    Stop openFile();
    Stop openDecoder();
    Stop decodePackets();
    Stop sendNextPacket();
    Stop receiveFrames();
    Stop appendFrame();
    Stop append(const float* interleaved, std::int64_t frames);
    Result finish();

    bool cancelled() const { return options_.isCancelled && options_.isCancelled(); }
    Stop readError(int code) const {
        return fileText(audio_strings::kFileReadError, name_, ffmpegErrorText(code));
    }

    fs::path path_;
    std::string name_;
    AudioDecoder::Options options_;

    MediaFormatContext format_;
    // A file that shrinks while it is read ends early without any error from FFmpeg.
    std::int64_t sizeAtOpen_ = -1;
    int streamIndex_ = -1;
    std::unique_ptr<AVCodecContext, CodecFreer> codec_;
    std::unique_ptr<AVPacket, PacketFreer> packet_{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> frame_{av_frame_alloc()};
    int consecutiveErrors_ = 0;
    bool draining_ = false;
    // The shape of the first decoded frame; frames of another shape are dropped.
    int sampleRate_ = 0;
    int channels_ = 0;
    std::unique_ptr<PcmStoreBuilder> builder_;
    std::vector<float> scratch_;
    // The length the container states in decoded frames, when it states one it has not guessed
    // (an MP4's edit list, say): samples past it are the encoder's padding and are held back in
    // `tail_`, and dropped at the end unless more than a codec's padding follows.
    std::optional<std::int64_t> statedFrames_;
    std::vector<float> tail_;
};

Result Decoder::run() {
    for (const auto stage : {&Decoder::openFile, &Decoder::openDecoder, &Decoder::decodePackets}) {
        if (auto stop = (this->*stage)()) {
            return Unexpected(AudioAnalysisError{std::move(*stop)});
        }
    }
    return finish();
}

Decoder::Stop Decoder::openFile() {
    auto opened = openLocalMedia(path_);
    if (!opened) {
        return opened.error().message;
    }
    format_ = std::move(opened).value();
    sizeAtOpen_ = format_->pb != nullptr ? avio_size(format_->pb) : -1;
    if (avformat_find_stream_info(format_.get(), nullptr) < 0) {
        // Some files yield stream details only once decoding starts; carry on.
    }
    return std::nullopt;
}

Decoder::Stop Decoder::openDecoder() {
    const AVCodec* codec = nullptr;
    streamIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex_ == AVERROR_DECODER_NOT_FOUND) {
        return fileText(audio_strings::kFileCodecMissing, name_);
    }
    if (streamIndex_ < 0 || codec == nullptr) {
        return fileText(audio_strings::kFileNoAudioTrack, name_);
    }
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        format_->streams[i]->discard =
            static_cast<int>(i) == streamIndex_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    const AVStream* stream = format_->streams[streamIndex_];
    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_ || avcodec_parameters_to_context(codec_.get(), stream->codecpar) < 0) {
        return fileText(audio_strings::kFileCodecMissing, name_);
    }
    codec_->pkt_timebase = stream->time_base;
    if (avcodec_open2(codec_.get(), codec, nullptr) < 0) {
        return fileText(audio_strings::kFileCodecMissing, name_);
    }
    return std::nullopt;
}

Decoder::Stop Decoder::decodePackets() {
    while (!draining_) {
        if (cancelled()) {
            return std::string(audio_strings::kCancelled);
        }
        if (auto stop = sendNextPacket()) {
            return stop;
        }
        if (auto stop = receiveFrames()) {
            return stop;
        }
        if (consecutiveErrors_ > kMaxConsecutiveErrors) {
            return readError(AVERROR_INVALIDDATA);
        }
    }
    return std::nullopt;
}

// Reads the next packet of the audio stream and hands it to the decoder; at the end of the file
// the decoder is told to drain.
Decoder::Stop Decoder::sendNextPacket() {
    const int read = av_read_frame(format_.get(), packet_.get());
    if (read == AVERROR_EOF) {
        draining_ = true;
        avcodec_send_packet(codec_.get(), nullptr);
        return std::nullopt;
    }
    if (read < 0) {
        if (read != AVERROR_INVALIDDATA || ++consecutiveErrors_ > kMaxConsecutiveErrors) {
            return readError(read);
        }
        return std::nullopt;
    }
    if (packet_->stream_index != streamIndex_) {
        av_packet_unref(packet_.get());
        return std::nullopt;
    }
    const int sent = avcodec_send_packet(codec_.get(), packet_.get());
    av_packet_unref(packet_.get());
    if (sent == AVERROR_INVALIDDATA) {
        // An isolated corrupt packet: skip it, as players do.
        ++consecutiveErrors_;
    } else if (sent < 0 && sent != AVERROR(EAGAIN)) {
        return readError(sent);
    }
    return std::nullopt;
}

// Takes every frame the decoder has ready.
Decoder::Stop Decoder::receiveFrames() {
    while (true) {
        const int got = avcodec_receive_frame(codec_.get(), frame_.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return std::nullopt;
        }
        if (got == AVERROR_INVALIDDATA) {
            ++consecutiveErrors_;
            continue;
        }
        if (got < 0) {
            return ffmpegErrorText(got);
        }
        auto stop = appendFrame();
        av_frame_unref(frame_.get());
        if (stop) {
            return stop;
        }
    }
}

Decoder::Stop Decoder::appendFrame() {
    const AVFrame& frame = *frame_;
    const int frameChannels = frame.ch_layout.nb_channels;
    if (sampleRate_ == 0 && frame.sample_rate > 0 && frameChannels > 0) {
        // The rate of decoded frames, not the stream header (HE-AAC doubles it).
        sampleRate_ = frame.sample_rate;
        channels_ = frameChannels;
        builder_ = std::make_unique<PcmStoreBuilder>(
            sampleRate_, channels_, options_.memoryLimitBytes, options_.spillFolder);
        const AVStream& stream = *format_->streams[streamIndex_];
        if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0 &&
            format_->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
            statedFrames_ =
                av_rescale_q(stream.duration, stream.time_base, AVRational{1, sampleRate_});
        }
    }
    const bool fits = sampleRate_ != 0 && frame.sample_rate == sampleRate_ &&
                      frameChannels == channels_ && frame.nb_samples > 0;
    if (!fits || !convertFrame(frame, channels_, scratch_)) {
        return std::nullopt;
    }
    consecutiveErrors_ = 0;
    return append(scratch_.data(), frame.nb_samples);
}

Decoder::Stop Decoder::append(const float* interleaved, std::int64_t frames) {
    const auto channels = static_cast<std::size_t>(channels_);
    std::int64_t kept = frames;
    if (statedFrames_) {
        const std::int64_t room = std::max<std::int64_t>(0, *statedFrames_ - builder_->frames());
        kept = tail_.empty() ? std::min(frames, room) : 0;
        tail_.insert(tail_.end(), interleaved + static_cast<std::size_t>(kept) * channels,
                     interleaved + static_cast<std::size_t>(frames) * channels);
    }
    if (kept > 0 && !builder_->append(interleaved, kept)) {
        return fileText(audio_strings::kStoreWriteError, name_, builder_->error());
    }
    if (tail_.size() / channels > static_cast<std::size_t>(kMaxPaddingFrames)) {
        // More than padding: the stated length is wrong, and every sample counts.
        statedFrames_.reset();
        std::vector<float> held;
        held.swap(tail_);
        return append(held.data(), static_cast<std::int64_t>(held.size() / channels));
    }
    return std::nullopt;
}

Result Decoder::finish() {
    if (!builder_) {
        // No frame decoded at all: an empty store at the stream's nominal shape.
        const AVCodecParameters& nominal = *format_->streams[streamIndex_]->codecpar;
        builder_ = std::make_unique<PcmStoreBuilder>(
            std::max(0, nominal.sample_rate), std::max(1, nominal.ch_layout.nb_channels),
            options_.memoryLimitBytes, options_.spillFolder);
    }
    if (auto problem = endedEarly(*format_, sizeAtOpen_, builder_->frames(), sampleRate_, name_)) {
        builder_->noteReadProblem(std::move(*problem));
    }
    auto store = builder_->finish();
    if (!store) {
        return Unexpected(AudioAnalysisError{
            fileText(audio_strings::kStoreWriteError, name_, builder_->error())});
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
