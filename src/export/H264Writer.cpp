/*
 * Writes rendered BGRA frames into an H.264 MP4 through FFmpeg's libx264 encoder and mp4 muxer.
 * open builds everything in order (muxer, encoder, stream, reusable picture and packet, BT.709
 * converter, file, header) and returns an error at the first step that fails, leaving the owners
 * to free what was made. append converts each frame into the single reused picture, sends it, and
 * drains every packet that is ready. finish flushes the encoder, lets the track ending settle the
 * last packets, writes the trailer and closes the file. Every packet passes through TrackEnding,
 * which is given the video's length in the stream's clock.
 */
#include "export/H264Writer.h"

#include "export/ExportStrings.h"
#include "export/FfmpegError.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

using Opened = Expected<std::unique_ptr<H264Writer>, ExportError>;

ExportError failure(std::string_view text) {
    return ExportError(text);
}

}  // namespace

H264Writer::H264Writer(const H264Settings& settings) : settings_(settings) {}

H264Writer::~H264Writer() = default;

Opened H264Writer::open(const std::filesystem::path& path, const H264Settings& settings) {
    const VideoFormat& format = settings.format;
    // Made before any FFmpeg object, so each one is owned by the writer from the moment it exists.
    std::unique_ptr<H264Writer> writer(new H264Writer(settings));

    // The encoder's statistics and FFmpeg's notes would fill the terminal on every export.
    av_log_set_level(AV_LOG_ERROR);
    // The file protocol by name: the muxer opens the file again to move its index to the front.
    const std::string url = "file:" + std::filesystem::absolute(path).string();
    AVFormatContext* rawOutput = nullptr;
    if (const int made = avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", url.c_str());
        made < 0) {
        return Unexpected(ffmpegFailure(made, export_strings::kCannotCreateEncoder));
    }
    // From here an early return frees the unopened muxer through OutputCloser.
    writer->output_.reset(rawOutput);
    AVFormatContext& output = *writer->output_;

    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) {
        return Unexpected(failure(export_strings::kCannotCreateEncoder));
    }
    writer->encoder_.reset(avcodec_alloc_context3(codec));
    if (!writer->encoder_) {
        return Unexpected(failure(export_strings::kCannotCreateEncoder));
    }
    AVCodecContext& encoder = *writer->encoder_;
    encoder.width = format.width;
    encoder.height = format.height;
    encoder.pix_fmt = AV_PIX_FMT_YUV420P;
    // A clock of 1/fps makes a pts count whole frames, so frame i starts at i/fps seconds; append
    // relies on this when it sets pts to the index.
    encoder.time_base = AVRational{1, format.fps};
    encoder.framerate = AVRational{format.fps, 1};
    encoder.gop_size = format.keyframeInterval();
    encoder.bit_rate = format.bitRate();
    const bool sliced = std::int64_t{format.width} * format.height > kFrameThreadPixels;
    // A thread count from the settings always wins. Otherwise sliced sizes pass 0, which lets the
    // encoder choose, and smaller sizes use kFrameThreads.
    encoder.thread_count = settings.threads != 0 || sliced ? settings.threads : kFrameThreads;
    encoder.color_primaries = AVCOL_PRI_BT709;
    encoder.color_trc = AVCOL_TRC_BT709;
    encoder.colorspace = AVCOL_SPC_BT709;
    encoder.color_range = AVCOL_RANGE_MPEG;
    // MP4 keeps the parameter sets in the sample description (avcC), not in the stream.
    if ((output.oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    av_opt_set(encoder.priv_data, "profile", "high", 0);
    av_opt_set(encoder.priv_data, "preset", settings.preset.c_str(), 0);
    // Frame threads each hold frames of their own; above 1080p the threads share one frame in
    // slices and look fewer frames ahead instead.
    av_opt_set(encoder.priv_data, "x264-params",
               sliced ? kSlicedParameters : kFrameThreadParameters, 0);
    // No options are passed here, so the profile, preset and x264 parameters come only from the
    // values set on priv_data above.
    if (avcodec_open2(&encoder, codec, nullptr) < 0) {
        return Unexpected(failure(export_strings::kCannotCreateEncoder));
    }

    // Parameters are copied after avcodec_open2, so the parameter sets the encoder produces on
    // opening reach the stream.
    writer->stream_ = avformat_new_stream(&output, nullptr);
    if (writer->stream_ == nullptr ||
        avcodec_parameters_from_context(writer->stream_->codecpar, &encoder) < 0) {
        return Unexpected(failure(export_strings::kCannotCreateEncoder));
    }
    // A request only; avformat_write_header may replace it, as handled below.
    writer->stream_->time_base = AVRational{1, kTimescale};
    writer->stream_->avg_frame_rate = AVRational{format.fps, 1};

    writer->picture_.reset(av_frame_alloc());
    writer->packet_.reset(av_packet_alloc());
    if (!writer->picture_ || !writer->packet_) {
        return Unexpected(failure(export_strings::kCannotAllocateFrame));
    }
    AVFrame& picture = *writer->picture_;
    picture.format = AV_PIX_FMT_YUV420P;
    picture.width = format.width;
    picture.height = format.height;
    picture.color_primaries = AVCOL_PRI_BT709;
    picture.color_trc = AVCOL_TRC_BT709;
    picture.colorspace = AVCOL_SPC_BT709;
    picture.color_range = AVCOL_RANGE_MPEG;
    // Allocates the planes for the format and size set just above; alignment 0 leaves the choice
    // to FFmpeg.
    if (av_frame_get_buffer(&picture, 0) < 0) {
        return Unexpected(failure(export_strings::kCannotAllocateFrame));
    }
    writer->converter_ = std::make_unique<Bt709Converter>(format.width, format.height);
    if (!writer->converter_->valid()) {
        return Unexpected(failure(export_strings::kCannotShareFrames));
    }

    // The file is created only after the encoder and converter exist, so failures before this
    // point leave no file behind from this call.
    if (const int opened = avio_open(&output.pb, url.c_str(), AVIO_FLAG_WRITE); opened < 0) {
        return Unexpected(ffmpegFailure(opened, export_strings::kCannotCreateEncoder));
    }
    AVDictionary* options = nullptr;
    // With faststart the muxer reopens the file at the end to move its index to the front.
    av_dict_set(&options, "movflags", settings.faststart ? "+faststart+write_colr" : "+write_colr",
                0);
    // The file's own clock: the default one counts whole milliseconds and would round the end of
    // the video to one.
    av_dict_set_int(&options, "movie_timescale", kTimescale, 0);
    const int started = avformat_write_header(&output, &options);
    // Frees the options avformat_write_header left unused, whether or not it succeeded.
    av_dict_free(&options);
    if (started < 0) {
        return Unexpected(ffmpegFailure(started, export_strings::kCannotStartEncoder));
    }
    // The muxer may pick its own clock; frame durations follow the one it kept.
    const AVRational kept = writer->stream_->time_base;
    H264Writer& made = *writer;
    // Example: 12.5 s in a kept clock of 1/90000 gives 1,125,000 ticks; llround stops a fractional
    // result from being cut short. The callback captures the writer object itself, whose address
    // does not change when the unique_ptr moves into the result.
    made.ending_ = std::make_unique<TrackEnding>(
        std::llround(settings.duration * kept.den / kept.num),
        [&made](AVPacket& packet) -> ExportStatus {
            if (const int written = av_interleaved_write_frame(made.output_.get(), &packet);
                written < 0) {
                return ffmpegFailure(written, export_strings::kVideoEncodingFailed);
            }
            return std::nullopt;
        });
    return Opened(std::move(writer));
}

ExportStatus H264Writer::append(const BgraFrame& frame, std::int64_t index) {
    AVFrame& picture = *picture_;
    // If the encoder still holds the picture's buffer, this gives the picture a fresh one, so a
    // frame still queued is not overwritten.
    if (av_frame_make_writable(&picture) < 0) {
        return failure(export_strings::kCannotAllocateFrame);
    }
    if (!converter_->convert(frame, picture)) {
        return failure(export_strings::kCannotMapFrame);
    }
    picture.pts = index;
    if (avcodec_send_frame(encoder_.get(), &picture) < 0) {
        return failure(export_strings::cannotAppendFrame(index));
    }
    return drain(index);
}

ExportStatus H264Writer::drain(std::int64_t index) {
    while (true) {
        const int received = avcodec_receive_packet(encoder_.get(), packet_.get());
        // EAGAIN means the encoder wants more input, and EOF comes after the flush once every
        // packet is out; both end the drain without error.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return std::nullopt;
        }
        if (received < 0) {
            // An index of -1 marks the flush started by finish, so that message names no frame.
            return failure(index < 0 ? std::string(export_strings::kVideoEncodingFailed)
                                     : export_strings::cannotAppendFrame(index));
        }
        if (auto error = writePacket()) {
            return error;
        }
    }
}

ExportStatus H264Writer::writePacket() {
    AVPacket& packet = *packet_;
    // Each frame lasts one frame period, the last ones only until the end of the video.
    packet.duration = 1;
    av_packet_rescale_ts(&packet, encoder_->time_base, stream_->time_base);
    packet.stream_index = stream_->index;
    // TrackEnding decides each packet's final duration and writes it through the callback set in
    // open.
    return ending_->pass(packet);
}

ExportStatus H264Writer::finish() {
    // The flag is set before any step, so a repeated call returns no error without touching the
    // encoder, even after a first call that failed part-way.
    if (finished_) {
        return std::nullopt;
    }
    finished_ = true;
    // A null frame puts the encoder into flush mode, so the drain after it collects the frames
    // still held back.
    if (avcodec_send_frame(encoder_.get(), nullptr) < 0) {
        return failure(export_strings::kVideoEncodingFailed);
    }
    if (auto error = drain(-1)) {
        return error;
    }
    if (auto error = ending_->finish()) {
        return error;
    }
    // The trailer writes the index; with faststart this is where the file is reopened and the
    // index moved to the front.
    if (const int trailer = av_write_trailer(output_.get()); trailer < 0) {
        return ffmpegFailure(trailer, export_strings::kVideoEncodingFailed);
    }
    if (const int closed = avio_closep(&output_->pb); closed < 0) {
        return ffmpegFailure(closed, export_strings::kVideoEncodingFailed);
    }
    return std::nullopt;
}

}  // namespace tess
