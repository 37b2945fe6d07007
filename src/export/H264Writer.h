#pragma once

#include "export/BgraFrame.h"
#include "export/Bt709Converter.h"
#include "export/ExportError.h"
#include "export/FfmpegHandles.h"
#include "export/FrameSink.h"
#include "export/TrackEnding.h"
#include "export/VideoFormat.h"
#include "platform/Expected.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tess {

// What the H.264 writer makes: the picture, its length and how the file is laid out.
struct H264Settings {
    VideoFormat format;
    // Seconds; the last frame lasts until then.
    double duration = 0.0;
    // Index at the front of the file (for a file that is the finished video).
    bool faststart = false;
    // The x264 speed preset (see kExportPreset) and its thread count (0: the writer's choice, see
    // kFrameThreads).
    std::string preset;
    int threads = 0;
};

// Writes an MP4 with one H.264 High-profile video track from BGRA frames: BT.709 colour in
// limited range with the colour tags set, the bit rate and key-frame interval of the format,
// presentation times exactly index / fps on a 1/60000 s clock (a multiple of every supported
// frame rate), and every frame lasting until the next one or until the duration. Not
// thread-safe; one thread uses it at a time. Destroying a writer that was not finished closes
// the file without completing it.
class H264Writer final : public FrameSink {
public:
    // The x264 preset exports use: the slowest of veryfast, faster, fast and medium that still
    // encodes faster than a typical scene renders on a CPU-only machine (see the export benchmark).
    static constexpr const char* kExportPreset = "veryfast";
    // Frames with more pixels than 1080p are encoded with slice threads, which keeps the encoder's
    // memory bounded (frame threads at 4K take well over a gigabyte).
    // Up to 1080p each frame thread holds frames of its own, about 35 MB a thread at 1080p, and
    // x264 would start one and a half per core. An export renders on the same cores, which keeps
    // the encoder from using more than a few: four encode faster than the scenes render (see the
    // export benchmark) and keep the encoder near a quarter of a gigabyte instead of half of one.
    static constexpr int kFrameThreads = 4;
    static constexpr std::int64_t kFrameThreadPixels = 1920 * 1080;
    // Without B-frames and the macroblock tree the encoder keeps no frames waiting for a later
    // one to be coded first and no look-ahead statistics per frame: a third of its memory at
    // 1080p and half of it at 4K (some 140 MB and 280 MB), for a slightly larger picture error at
    // the same bit rate. An export runs beside the whole application, whose memory it must not
    // double.
    static constexpr const char* kFrameThreadParameters = "bframes=0:mbtree=0";
    static constexpr const char* kSlicedParameters =
        "sliced-threads=1:rc-lookahead=5:bframes=0:mbtree=0";
    // The video track's clock: ticks per second.
    static constexpr int kTimescale = 60000;

    static Expected<std::unique_ptr<H264Writer>, ExportError> open(
        const std::filesystem::path& path, const H264Settings& settings);

    ~H264Writer() override;
    H264Writer(const H264Writer&) = delete;
    H264Writer& operator=(const H264Writer&) = delete;

    // Converts and encodes frame `index` (0-based, in order) and writes what the encoder gives.
    ExportStatus append(const BgraFrame& frame, std::int64_t index) override;
    // Drains the encoder, writes the index and closes the file.
    ExportStatus finish() override;

private:
    H264Writer(const H264Settings& settings);

    ExportStatus drain(std::int64_t index);
    ExportStatus writePacket();

    H264Settings settings_;
    ffmpeg::Output output_;
    ffmpeg::Codec encoder_;
    ffmpeg::Frame picture_;
    ffmpeg::Packet packet_;
    std::unique_ptr<Bt709Converter> converter_;
    AVStream* stream_ = nullptr;
    std::unique_ptr<TrackEnding> ending_;
    bool finished_ = false;
};

}  // namespace tess
