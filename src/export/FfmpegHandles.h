/*
 * Wraps each FFmpeg object type the export allocates in a std::unique_ptr whose deleter calls the
 * matching FFmpeg free function. A step that fails can then simply return, and the owners release
 * whatever was made so far.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>

// Owners of the FFmpeg objects the export uses, so that every early return frees them.
namespace tess::ffmpeg {

struct OutputCloser {
    // Closes the file without finishing it (no trailer) and frees the muxer.
    void operator()(AVFormatContext* context) const {
        // Skips closing when no file was ever opened, for example when setup fails before
        // avio_open, and skips formats that write no file of their own.
        if (context->pb != nullptr && (context->oformat->flags & AVFMT_NOFILE) == 0) {
            avio_closep(&context->pb);
        }
        // Runs whether or not a file was closed, so a context that was only allocated is freed as
        // well.
        avformat_free_context(context);
    }
};
struct CodecFreer {
    // The free functions that take the pointer's address also set it to null; here that only
    // clears the deleter's own copy.
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FifoFreer {
    // av_audio_fifo_free takes the pointer itself, unlike most of the others.
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
struct DictionaryFreer {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Scaler = std::unique_ptr<SwsContext, ScalerFreer>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoFreer>;

}  // namespace tess::ffmpeg
