/*
 * Adds a soundtrack to a rendered silent video and writes both into one MP4. VideoSource reads the
 * first video stream's packets without decoding them and drops those that start at or after the
 * span's end. AacSource decodes the best audio stream, resamples it to planar-float stereo at
 * kSampleRate, drops samples before the span's start and queues exactly duration × rate samples in
 * a FIFO, padding with silence if the file ends early; the encoder pulls AAC packets from that
 * FIFO. MuxWriter copies both streams' parameters into an MP4 and writes packets interleaved,
 * sending video through TrackEnding. mux opens the sources before the writer, because the writer
 * copies the video stream and the opened encoder, then repeatedly writes whichever waiting packet
 * has the earlier dts.
 */
#include "export/SoundtrackMuxer.h"

#include "audio/LocalMediaFile.h"
#include "export/ExportStrings.h"
#include "export/FfmpegError.h"
#include "export/FfmpegHandles.h"
#include "export/H264Writer.h"
#include "export/MuxProgress.h"
#include "export/TrackEnding.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tess {

namespace {

namespace fs = std::filesystem;

// Failures that have no FFmpeg code carry only their message.
ExportError failure(std::string_view text) {
    return ExportError(text);
}

// FFmpeg codes from reading, decoding, encoding or sending, reported with the
// soundtrack-writer-stopped message.
ExportError stopped(int code) {
    return ffmpegFailure(code, export_strings::kSoundtrackWriterStopped);
}

// Steady-clock seconds for MuxProgress; the epoch is arbitrary, so only differences between
// readings mean anything.
double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// For packed audio the caller passes one plane, and perPlane counts every channel's interleaved
// samples.
template <typename Sample>
bool allFinite(const AVFrame& frame, int planes, std::size_t perPlane) {
    for (int p = 0; p < planes; ++p) {
        const auto* samples = reinterpret_cast<const Sample*>(frame.extended_data[p]);
        if (!std::all_of(samples, samples + perPlane, [](Sample v) { return std::isfinite(v); })) {
            return false;
        }
    }
    return true;
}

// Only non-finite values are replaced with zero; finite samples keep their values.
template <typename Sample>
void silence(AVFrame& frame, int planes, std::size_t perPlane) {
    for (int p = 0; p < planes; ++p) {
        auto* samples = reinterpret_cast<Sample*>(frame.extended_data[p]);
        std::replace_if(
            samples, samples + perPlane, [](Sample v) { return !std::isfinite(v); }, Sample(0));
    }
}

// Non-finite samples of a float soundtrack (damaged, or made so on purpose) are silence, as they
// are when the soundtrack plays: the encoder refuses them, and the resampler would spread each
// one over its neighbours. False when the frame could not be made writable.
bool silenceNonFinite(AVFrame& frame) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    // Integer sample formats cannot hold NaN or infinity, so S16, S32 and the like pass unchanged.
    if (packed != AV_SAMPLE_FMT_FLT && packed != AV_SAMPLE_FMT_DBL) {
        return true;
    }
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    // At least one channel, so a frame whose layout reports zero channels still has its single
    // plane checked.
    const int channels = std::max(1, frame.ch_layout.nb_channels);
    const int planes = planar ? channels : 1;
    // Example: 1024 stereo samples packed give one plane of 2048 values; planar gives two planes
    // of 1024.
    const std::size_t perPlane = static_cast<std::size_t>(frame.nb_samples) *
                                 static_cast<std::size_t>(planar ? 1 : channels);
    const bool isFloat = packed == AV_SAMPLE_FMT_FLT;
    // Checking first means a clean frame is never made writable, which could copy its buffers.
    if (isFloat ? allFinite<float>(frame, planes, perPlane)
                : allFinite<double>(frame, planes, perPlane)) {
        return true;
    }
    // A decoded frame's buffers may be shared, so the frame gets buffers of its own before any
    // sample changes.
    if (av_frame_make_writable(&frame) < 0) {
        return false;
    }
    if (isFloat) {
        silence<float>(frame, planes, perPlane);
    } else {
        silence<double>(frame, planes, perPlane);
    }
    return true;
}

// What a source gives on each request: a packet, the end of its track, or an error.
enum class Next { Packet, End, Error };

// The first video track of the rendered file, read packet by packet without decoding.
class VideoSource {
public:
    // Takes the first video stream. It is refused without codec configuration (extradata) because
    // its parameters are copied into the output as they are.
    ExportStatus open(const fs::path& path, double duration) {
        auto opened = openLocalMedia(path);
        if (!opened) {
            return ExportError(opened.error().message);
        }
        input_ = std::move(opened.value());
        // The probing result is ignored; if it fails, the streams keep what the header gave.
        avformat_find_stream_info(input_.get(), nullptr);
        for (unsigned i = 0; i < input_->nb_streams; ++i) {
            if (input_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                stream_ = input_->streams[i];
                break;
            }
        }
        if (stream_ == nullptr) {
            return failure(export_strings::kTrackMissing);
        }
        if (stream_->codecpar->extradata == nullptr || stream_->codecpar->extradata_size <= 0) {
            return failure(export_strings::kVideoFormatUnavailable);
        }
        // A zero or negative term in the time base would make the seconds-to-ticks conversion
        // below meaningless.
        if (stream_->time_base.num <= 0 || stream_->time_base.den <= 0) {
            return failure(export_strings::kCannotPrepareComposition);
        }
        // Exclusive end in stream ticks. Example: time base 1/15360 and duration 2.5 s give 38400,
        // so a packet with pts 38400 or later is dropped.
        endPts_ = std::llround(duration * stream_->time_base.den / stream_->time_base.num);
        return std::nullopt;
    }

    AVStream& stream() const { return *stream_; }

    // Loops until it has a packet of the chosen stream inside the span; each skipped packet is
    // unreferenced, so the caller's packet only ever holds a kept one.
    Next next(AVPacket& packet, ExportError& error) {
        while (true) {
            const int read = av_read_frame(input_.get(), &packet);
            if (read == AVERROR_EOF) {
                return Next::End;
            }
            if (read < 0) {
                error = stopped(read);
                return Next::Error;
            }
            // Only the span of the video is kept.
            if (packet.stream_index != stream_->index ||
                (packet.pts != AV_NOPTS_VALUE && packet.pts >= endPts_)) {
                av_packet_unref(&packet);
                continue;
            }
            // A packet without a pts is kept, since its place in time cannot be judged.
            return Next::Packet;
        }
    }

private:
    // The demuxer; stream_ points into it, so it is valid only while input_ is.
    MediaFormatContext input_;
    AVStream* stream_ = nullptr;
    // Set by open; next compares each packet's pts against it.
    std::int64_t endPts_ = 0;
};

// The soundtrack's span as AAC packets: decoded, resampled to stereo 44.1 kHz, cut to the span
// sample-exactly, padded with silence when the file ends early, and encoded.
class AacSource {
public:
    // Opens the decoder for the soundtrack, turns the span into sample counts, then opens the
    // encoder.
    ExportStatus open(const fs::path& path, double start, double duration) {
        auto opened = openLocalMedia(path);
        if (!opened) {
            return ExportError(opened.error().message);
        }
        input_ = std::move(opened.value());
        avformat_find_stream_info(input_.get(), nullptr);
        // The stream the analysis hears: FFmpeg's best audio stream that can be decoded.
        const AVCodec* codec = nullptr;
        streamIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        // An audio stream exists but no decoder handles it, so this is reported as undecodable
        // rather than missing.
        if (streamIndex_ == AVERROR_DECODER_NOT_FOUND) {
            return failure(export_strings::kCannotDecodeComposition);
        }
        if (streamIndex_ < 0 || codec == nullptr) {
            return failure(export_strings::kTrackMissing);
        }
        // Every other stream is discarded; decodeMore still checks the stream index in case the
        // demuxer returns one anyway.
        for (unsigned i = 0; i < input_->nb_streams; ++i) {
            input_->streams[i]->discard =
                static_cast<int>(i) == streamIndex_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        }
        AVStream* stream = input_->streams[streamIndex_];
        decoder_.reset(avcodec_alloc_context3(codec));
        if (!decoder_ || avcodec_parameters_to_context(decoder_.get(), stream->codecpar) < 0) {
            return failure(export_strings::kCannotDecodeComposition);
        }
        // Lets the decoder read the packets' timestamps in the stream's own clock.
        decoder_->pkt_timebase = stream->time_base;
        if (avcodec_open2(decoder_.get(), codec, nullptr) < 0) {
            return failure(export_strings::kCannotDecodeComposition);
        }
        // Example: start 12.5 s gives 551250 samples to drop and duration 30 s gives 1323000
        // samples to queue; negative rounding is clamped to 0.
        skip_ = std::max<std::int64_t>(0, std::llround(start * SoundtrackMuxer::kSampleRate));
        target_ = std::max<std::int64_t>(0, std::llround(duration * SoundtrackMuxer::kSampleRate));
        // Opened last: its frame_size sizes the FIFO.
        return openEncoder();
    }

    AVCodecContext& encoder() const { return *encoder_; }

    // Pull model. The encoder is asked for a packet; on EAGAIN one more frame, or the flush, is
    // fed and the request repeats. After the flush the encoder answers EOF, which ends the track.
    Next next(AVPacket& packet, ExportError& error) {
        while (true) {
            const int received = avcodec_receive_packet(encoder_.get(), &packet);
            if (received == 0) {
                return Next::Packet;
            }
            if (received == AVERROR_EOF) {
                return Next::End;
            }
            if (received != AVERROR(EAGAIN)) {
                error = stopped(received);
                return Next::Error;
            }
            if (auto problem = feedEncoder()) {
                error = *problem;
                return Next::Error;
            }
        }
    }

private:
    // Planar float stereo at kSampleRate in a 1/kSampleRate time base, AAC-LC at kBitRate. The
    // resampler and the FIFO produce exactly this shape.
    ExportStatus openEncoder() {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (codec == nullptr) {
            return failure(export_strings::kCannotCreateSoundtrackWriter);
        }
        encoder_.reset(avcodec_alloc_context3(codec));
        if (!encoder_) {
            return failure(export_strings::kCannotCreateSoundtrackWriter);
        }
        encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder_->sample_rate = SoundtrackMuxer::kSampleRate;
        encoder_->bit_rate = SoundtrackMuxer::kBitRate;
        encoder_->time_base = AVRational{1, SoundtrackMuxer::kSampleRate};
        encoder_->profile = FF_PROFILE_AAC_LOW;
        av_channel_layout_default(&encoder_->ch_layout, 2);
        // MP4 keeps the decoder configuration in the sample description (esds).
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(encoder_.get(), codec, nullptr) < 0) {
            return failure(export_strings::kCannotCreateSoundtrackWriter);
        }
        // Starts with room for one encoder frame; av_audio_fifo_write enlarges it when a resampled
        // chunk is bigger.
        fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, encoder_->frame_size));
        frame_.reset(av_frame_alloc());
        decoded_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (!fifo_ || !frame_ || !decoded_ || !packet_) {
            return failure(export_strings::kCannotCreateSoundtrackWriter);
        }
        return std::nullopt;
    }

    // Gives the encoder one frame, or the end of the stream once everything is sent.
    ExportStatus feedEncoder() {
        // The FIFO is filled until it holds one whole frame or the full span is queued. Only the
        // last frame can be short. Example: target 1323000 and frameSize 1024 give 1291 full
        // frames and a last frame of 1016 samples.
        const int frameSize = encoder_->frame_size;
        while (av_audio_fifo_size(fifo_.get()) < frameSize && queued_ < target_) {
            if (sourceDone_) {
                // The file ended before the span did: silence fills the rest.
                if (auto problem = push(nullptr, static_cast<int>(std::min<std::int64_t>(
                                                     target_ - queued_, frameSize)))) {
                    return problem;
                }
                continue;
            }
            if (auto problem = decodeMore()) {
                return problem;
            }
        }
        const int available = av_audio_fifo_size(fifo_.get());
        // An empty FIFO here means everything was queued and sent, so the encoder gets its flush
        // exactly once; later calls send nothing.
        if (available == 0) {
            if (!flushed_) {
                flushed_ = true;
                avcodec_send_frame(encoder_.get(), nullptr);
            }
            return std::nullopt;
        }
        AVFrame& frame = *frame_;
        // frame_ is reused; its old buffers are released before new ones are allocated for this
        // frame's size.
        av_frame_unref(&frame);
        frame.nb_samples = std::min(available, frameSize);
        frame.format = AV_SAMPLE_FMT_FLTP;
        frame.sample_rate = SoundtrackMuxer::kSampleRate;
        if (av_channel_layout_copy(&frame.ch_layout, &encoder_->ch_layout) < 0 ||
            av_frame_get_buffer(&frame, 0) < 0) {
            return failure(export_strings::kSoundtrackEncodingFailed);
        }
        if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame.data),
                               frame.nb_samples) != frame.nb_samples) {
            return failure(export_strings::kSoundtrackEncodingFailed);
        }
        // The pts counts samples already sent, in 1/44100 units: 0, 1024, 2048, and so on.
        frame.pts = sent_;
        sent_ += frame.nb_samples;
        if (const int sentFrame = avcodec_send_frame(encoder_.get(), &frame); sentFrame < 0) {
            return stopped(sentFrame);
        }
        return std::nullopt;
    }

    // Reads and decodes one more packet of the soundtrack (or drains the decoder at its end).
    ExportStatus decodeMore() {
        const int read = av_read_frame(input_.get(), packet_.get());
        if (read == AVERROR_EOF) {
            // At the end of the file the decoder gets its flush; the receive loop below then
            // drains it until EOF, which calls finishSource.
            avcodec_send_packet(decoder_.get(), nullptr);
        } else if (read < 0) {
            return stopped(read);
        } else {
            // Packets of other streams are released without being decoded.
            const bool ours = packet_->stream_index == streamIndex_;
            const int sent = ours ? avcodec_send_packet(decoder_.get(), packet_.get()) : 0;
            av_packet_unref(packet_.get());
            // An isolated corrupt packet is skipped, as players do.
            if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) {
                return stopped(sent);
            }
        }
        while (true) {
            const int got = avcodec_receive_frame(decoder_.get(), decoded_.get());
            // The decoder needs more input; returning lets feedEncoder decide whether another read
            // is needed.
            if (got == AVERROR(EAGAIN)) {
                return std::nullopt;
            }
            if (got == AVERROR_EOF) {
                return finishSource();
            }
            // A frame the decoder reports as corrupt is skipped, like a corrupt packet.
            if (got == AVERROR_INVALIDDATA) {
                continue;
            }
            if (got < 0) {
                return stopped(got);
            }
            // Non-finite samples are zeroed before resampling; a frame that cannot be made
            // writable is reported as undecodable.
            auto problem = silenceNonFinite(*decoded_)
                               ? resample(decoded_.get())
                               : ExportStatus(failure(export_strings::kCannotDecodeComposition));
            // Released before the next receive, which needs an empty frame.
            av_frame_unref(decoded_.get());
            if (problem) {
                return problem;
            }
        }
    }

    // If no frame was ever decoded there is no resampler, and silence pads the whole span.
    ExportStatus finishSource() {
        if (resampler_) {
            // What the resampler still holds.
            if (auto problem = resample(nullptr)) {
                return problem;
            }
        }
        // From now on feedEncoder pads with silence instead of reading.
        sourceDone_ = true;
        return std::nullopt;
    }

    // Built once, from the first decoded frame's layout, format and rate; every later frame goes
    // through the same settings.
    ExportStatus makeResampler(const AVFrame& frame) {
        AVChannelLayout layout{};
        // An unspecified or invalid layout is replaced by the default layout for its channel
        // count, at least one.
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            av_channel_layout_check(&frame.ch_layout) == 0) {
            av_channel_layout_default(&layout, std::max(1, frame.ch_layout.nb_channels));
        } else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0) {
            return failure(export_strings::kCannotDecodeComposition);
        }
        SwrContext* raw = nullptr;
        const int made = swr_alloc_set_opts2(
            &raw, &encoder_->ch_layout, AV_SAMPLE_FMT_FLTP, SoundtrackMuxer::kSampleRate, &layout,
            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
        resampler_.reset(raw);
        // Read before the layout is released below.
        const bool mono = layout.nb_channels == 1;
        av_channel_layout_uninit(&layout);
        if (made < 0 || !resampler_) {
            return failure(export_strings::kCannotDecodeComposition);
        }
        // A mono source plays at its own level in both ears (FFmpeg's default mix lowers each
        // side by 3 dB).
        if (mono) {
            // A stride of 1 with two rows: each output channel takes the single input channel at
            // gain 1.
            const std::array<double, 2> unity{1.0, 1.0};
            if (swr_set_matrix(resampler_.get(), unity.data(), 1) < 0) {
                return failure(export_strings::kCannotDecodeComposition);
            }
        }
        if (swr_init(resampler_.get()) < 0) {
            return failure(export_strings::kCannotDecodeComposition);
        }
        return std::nullopt;
    }

    // With a null frame this drains the samples the resampler still holds.
    ExportStatus resample(const AVFrame* frame) {
        if (frame != nullptr && !resampler_) {
            if (auto problem = makeResampler(*frame)) {
                return problem;
            }
        }
        const int inputCount = frame != nullptr ? frame->nb_samples : 0;
        // An upper bound on output for this input, counting samples buffered from earlier calls.
        const int capacity = swr_get_out_samples(resampler_.get(), inputCount);
        if (capacity < 0) {
            return failure(export_strings::kCannotDecodeComposition);
        }
        // One sample beyond the bound, and the same limit is passed to swr_convert.
        left_.resize(static_cast<std::size_t>(capacity) + 1);
        right_.resize(static_cast<std::size_t>(capacity) + 1);
        std::array<std::uint8_t*, 2> out{reinterpret_cast<std::uint8_t*>(left_.data()),
                                         reinterpret_cast<std::uint8_t*>(right_.data())};
        const int converted = swr_convert(
            resampler_.get(), out.data(), capacity + 1,
            frame != nullptr ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
            inputCount);
        if (converted < 0) {
            return failure(export_strings::kCannotDecodeComposition);
        }
        int offset = 0;
        int count = converted;
        // Samples before the span's start are dropped, exactly.
        if (skip_ > 0) {
            // Example: skip_ 1000 and 1024 converted samples drop 1000 and keep 24; the next chunk
            // drops nothing.
            const int dropped = static_cast<int>(std::min<std::int64_t>(skip_, count));
            skip_ -= dropped;
            offset = dropped;
            count -= dropped;
        }
        // Output beyond the span is discarded. Example: 500 samples still wanted out of 1024
        // converted queues only 500.
        count = static_cast<int>(std::min<std::int64_t>(count, target_ - queued_));
        // Nothing is queued when the whole chunk was skipped, or when the target was already
        // reached.
        if (count <= 0) {
            return std::nullopt;
        }
        std::array<float*, 2> from{left_.data() + offset, right_.data() + offset};
        return push(from.data(), count);
    }

    // Queues `count` samples for the encoder; silence when `channels` is null.
    ExportStatus push(float* const* channels, int count) {
        if (channels == nullptr) {
            silence_.assign(static_cast<std::size_t>(count), 0.0F);
            std::array<float*, 2> quiet{silence_.data(), silence_.data()};
            return push(quiet.data(), count);
        }
        if (av_audio_fifo_write(fifo_.get(),
                                reinterpret_cast<void**>(const_cast<float**>(channels)),
                                count) != count) {
            return failure(export_strings::kSoundtrackEncodingFailed);
        }
        queued_ += count;
        return std::nullopt;
    }

    // Demuxer of the soundtrack; only streamIndex_ is decoded.
    MediaFormatContext input_;
    int streamIndex_ = -1;
    ffmpeg::Codec decoder_;
    ffmpeg::Codec encoder_;
    ffmpeg::Resampler resampler_;
    ffmpeg::Fifo fifo_;
    ffmpeg::Frame frame_;
    ffmpeg::Frame decoded_;
    ffmpeg::Packet packet_;
    std::vector<float> left_;
    std::vector<float> right_;
    std::vector<float> silence_;
    // Samples still to drop before the span starts.
    std::int64_t skip_ = 0;
    // Total samples the span needs, padding included.
    std::int64_t target_ = 0;
    std::int64_t queued_ = 0;
    // The pts of the next frame sent to the encoder.
    std::int64_t sent_ = 0;
    // Set when the decoder and the resampler are drained.
    bool sourceDone_ = false;
    // Set once the encoder's flush has been sent.
    bool flushed_ = false;
};

// Both tracks written into one MP4, in time order.
class MuxWriter {
public:
    // Copies the video stream's parameters and takes the audio parameters from the opened encoder,
    // opens the file, and writes the header.
    ExportStatus open(const fs::path& path, const AVStream& video, const AVCodecContext& audio,
                      double duration) {
        // The file protocol by name: the muxer opens the file again to move its index to the front.
        const std::string url = "file:" + fs::absolute(path).string();
        AVFormatContext* raw = nullptr;
        if (avformat_alloc_output_context2(&raw, nullptr, "mp4", url.c_str()) < 0 ||
            raw == nullptr) {
            return failure(export_strings::kCannotCreateSoundtrackWriter);
        }
        output_.reset(raw);
        video_ = avformat_new_stream(raw, nullptr);
        audio_ = avformat_new_stream(raw, nullptr);
        if (video_ == nullptr || audio_ == nullptr ||
            avcodec_parameters_copy(video_->codecpar, video.codecpar) < 0 ||
            avcodec_parameters_from_context(audio_->codecpar, &audio) < 0) {
            return failure(export_strings::kCannotCreateSoundtrackWriter);
        }
        // Zero lets the MP4 muxer choose its own tag for the copied video.
        video_->codecpar->codec_tag = 0;
        // These time bases are only requests; writing the header may change them, which is why the
        // end below is computed afterwards.
        video_->time_base = video.time_base;
        video_->avg_frame_rate = video.avg_frame_rate;
        audio_->time_base = audio.time_base;
        if (const int opened = avio_open(&raw->pb, url.c_str(), AVIO_FLAG_WRITE); opened < 0) {
            return ffmpegFailure(opened, export_strings::kCannotCreateSoundtrackWriter);
        }
        AVDictionary* options = nullptr;
        // faststart moves the index to the front when the trailer is written; write_colr adds the
        // colour description.
        av_dict_set(&options, "movflags", "+faststart+write_colr", 0);
        // As fine a clock as the video's, so that neither track's end is rounded to a millisecond.
        av_dict_set_int(&options, "movie_timescale", H264Writer::kTimescale, 0);
        const int started = avformat_write_header(raw, &options);
        av_dict_free(&options);
        if (started < 0) {
            return ffmpegFailure(started, export_strings::kCannotStartSoundtrackWriter);
        }
        // The video ends with the span, in the clock the muxer kept.
        const AVRational kept = video_->time_base;
        // Video packets go through TrackEnding, which is given the span's end in the kept ticks
        // and writes through interleave.
        videoEnding_ =
            std::make_unique<TrackEnding>(std::llround(duration * kept.den / kept.num),
                                          [this](AVPacket& packet) { return interleave(packet); });
        return std::nullopt;
    }

    // Writes a packet of one track; gives the presentation time in seconds.
    ExportStatus write(AVPacket& packet, AVRational from, bool isVideo, double& seconds) {
        // Timestamps are rescaled from the source's clock to the output stream's; the byte
        // position of the source file means nothing in the output.
        AVStream* stream = isVideo ? video_ : audio_;
        av_packet_rescale_ts(&packet, from, stream->time_base);
        packet.stream_index = stream->index;
        packet.pos = -1;
        // NaN when the packet has no pts.
        seconds = packet.pts == AV_NOPTS_VALUE
                      ? std::nan("")
                      : static_cast<double>(packet.pts) * av_q2d(stream->time_base);
        return isVideo ? videoEnding_->pass(packet) : interleave(packet);
    }

    // The video's ending is settled before the trailer, which writes the index and, with
    // faststart, moves it to the front.
    ExportStatus finish() {
        if (auto error = videoEnding_->finish()) {
            return error;
        }
        if (const int trailer = av_write_trailer(output_.get()); trailer < 0) {
            return ffmpegFailure(trailer, export_strings::kSoundtrackEncodingFailed);
        }
        if (const int closed = avio_closep(&output_->pb); closed < 0) {
            return ffmpegFailure(closed, export_strings::kSoundtrackEncodingFailed);
        }
        return std::nullopt;
    }

private:
    // av_interleaved_write_frame buffers packets and orders them by dts across both streams; it
    // takes the packet's reference and leaves the packet empty.
    ExportStatus interleave(AVPacket& packet) {
        if (const int written = av_interleaved_write_frame(output_.get(), &packet); written < 0) {
            return ffmpegFailure(written, export_strings::kCannotAppendSoundtrackSample);
        }
        return std::nullopt;
    }

    // Owns the file and both streams; video_ and audio_ point into it.
    ffmpeg::Output output_;
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    std::unique_ptr<TrackEnding> videoEnding_;
};

}  // namespace

// Refuses a span that is not finite or not positive, then opens video, audio and writer in that
// order; the writer needs the video stream and the opened encoder.
ExportStatus SoundtrackMuxer::mux(const MuxRequest& request, const Hooks& hooks) {
    if (!std::isfinite(request.start) || request.start < 0.0 || !std::isfinite(request.duration) ||
        request.duration <= 0.0) {
        return failure(export_strings::kCannotPrepareComposition);
    }
    VideoSource video;
    if (auto error = video.open(request.video, request.duration)) {
        return error;
    }
    AacSource audio;
    if (auto error = audio.open(request.soundtrack, request.start, request.duration)) {
        return error;
    }
    MuxWriter writer;
    if (auto error =
            writer.open(request.output, video.stream(), audio.encoder(), request.duration)) {
        return error;
    }

    // Opening the files is a step too.
    hooks.productive();
    // Each slot holds at most one waiting packet of its track.
    ffmpeg::Packet videoPacket(av_packet_alloc());
    ffmpeg::Packet audioPacket(av_packet_alloc());
    if (!videoPacket || !audioPacket) {
        return failure(export_strings::kCannotPrepareComposition);
    }
    MuxProgress progress(hooks.initialProgress, request.duration, monotonicSeconds());
    bool haveVideo = false;
    bool haveAudio = false;
    bool videoDone = false;
    bool audioDone = false;
    // Each packet's dts is compared in its own source's clock.
    const AVRational videoBase = video.stream().time_base;
    const AVRational audioBase = audio.encoder().time_base;
    while (true) {
        if (hooks.cancelled()) {
            return ExportError::cancellation();
        }
        ExportError error;
        // Only an empty slot of an unfinished track is refilled.
        if (!haveVideo && !videoDone) {
            const Next next = video.next(*videoPacket, error);
            if (next == Next::Error) {
                return error;
            }
            haveVideo = next == Next::Packet;
            videoDone = next == Next::End;
            if (videoDone) {
                hooks.productive();
            }
        }
        if (!haveAudio && !audioDone) {
            const Next next = audio.next(*audioPacket, error);
            if (next == Next::Error) {
                return error;
            }
            haveAudio = next == Next::Packet;
            audioDone = next == Next::End;
            if (audioDone) {
                hooks.productive();
            }
        }
        // Both tracks are finished and nothing is waiting.
        if (!haveVideo && !haveAudio) {
            break;
        }
        // The earlier dts goes first, and a tie goes to the video. Example: video dts 512 in
        // 1/15360 (0.033 s) against audio dts 1024 in 1/44100 (0.023 s) writes the audio first.
        const bool takeVideo =
            haveVideo && (!haveAudio || av_compare_ts(videoPacket->dts, videoBase, audioPacket->dts,
                                                      audioBase) <= 0);
        double seconds = 0.0;
        (takeVideo ? haveVideo : haveAudio) = false;
        if (auto problem = takeVideo ? writer.write(*videoPacket, videoBase, true, seconds)
                                     : writer.write(*audioPacket, audioBase, false, seconds)) {
            return problem;
        }
        hooks.productive();
        // MuxProgress turns the written time and the clock into a new value only when one should
        // be reported.
        if (const auto value = progress.sampleWritten(seconds, monotonicSeconds())) {
            hooks.progress(*value);
        }
    }
    // Written only after both tracks end and every packet is written.
    if (auto error = writer.finish()) {
        return error;
    }
    // A cancel during finishing is still reported, although the file is complete.
    if (hooks.cancelled()) {
        return ExportError::cancellation();
    }
    return std::nullopt;
}

}  // namespace tess
