/*
 * Reads back media files for the export tests in two ways: by running ffprobe through a shell and
 * parsing its JSON, and by decoding streams in-process with libavformat and libavcodec. Container
 * layout is checked by walking the file's top-level MP4 boxes directly. When ffprobe cannot run or
 * prints nothing, the helpers return empty results instead of failing, because callers only check
 * for missing keys. decodeStream drives the decoder and hands each frame to a callback, which
 * turns it into plane means or interleaved float samples.
 */
#include "MediaReadback.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

namespace tess::testing {

namespace {

namespace fs = std::filesystem;

// Single-quotes the path for the shell and turns each embedded quote into '\'' (close, escaped
// quote, reopen), so a'b becomes 'a'\''b' and reaches ffprobe as one argument.
std::string quoted(const fs::path& file) {
    std::string out = "'";
    for (const char c : file.string()) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Collects the command's whole standard output. If popen fails the result is empty, and the exit
// status from pclose is ignored.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), got);
    }
    ::pclose(pipe);
    return out;
}

nlohmann::json runJson(const std::string& command) {
    // Parses without exceptions, so empty or malformed output gives a discarded value, on which
    // contains() is false.
    return nlohmann::json::parse(run(command), nullptr, false);
}

std::string selector(const std::string& kind) {
    // Any kind other than "video" selects the first audio stream.
    return kind == "video" ? "v:0" : "a:0";
}

// The libav free functions take a pointer to the pointer, so each deleter passes the address of
// its own parameter copy.
struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Decodes the first stream of `type`, handing every frame to `take`.
template <typename Take>
void decodeStream(const fs::path& file, AVMediaType type, Take take) {
    AVFormatContext* raw = nullptr;
    // A file that cannot be opened yields no frames, and the callback is never called; the same
    // holds for the later early returns.
    if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) < 0) {
        return;
    }
    std::unique_ptr<AVFormatContext, InputCloser> input(raw);
    // Reads ahead to fill in stream parameters before a stream is chosen; its result is ignored.
    avformat_find_stream_info(raw, nullptr);
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(raw, type, -1, -1, &codec, 0);
    if (index < 0 || codec == nullptr) {
        return;
    }
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), raw->streams[index]->codecpar);
    // Gives the decoder the stream's time base so it can interpret packet timestamps.
    decoder->pkt_timebase = raw->streams[index]->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return;
    }
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    // Drains every frame the decoder has ready. Each frame is unreferenced right after the
    // callback, so take must copy what it needs.
    auto receive = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            take(*frame);
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        // Packets of other streams are skipped but still unreferenced below.
        if (packet->stream_index == index) {
            avcodec_send_packet(decoder.get(), packet.get());
            receive();
        }
        av_packet_unref(packet.get());
    }
    // A null packet starts draining, so the final receive returns frames the decoder was still
    // holding.
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
}

// Averages one plane over columns [0, width) and rows [rowBegin, rowEnd), stepping rows by
// linesize because rows may be padded; an empty range gives 0.
double planeMean(const AVFrame& frame, int plane, int width, int rowBegin, int rowEnd) {
    double sum = 0.0;
    for (int y = rowBegin; y < rowEnd; ++y) {
        const std::uint8_t* row =
            frame.data[plane] + static_cast<std::ptrdiff_t>(y) * frame.linesize[plane];
        for (int x = 0; x < width; ++x) {
            sum += row[x];
        }
    }
    const int count = width * (rowEnd - rowBegin);
    return count > 0 ? sum / count : 0.0;
}

}  // namespace

nlohmann::json probe(const fs::path& file) {
    return runJson("ffprobe -v error -of json -show_format -show_streams " + quoted(file) +
                   " 2>/dev/null");
}

// Returns the first stream whose codec_type matches; a probe without streams, including a failed
// one, gives null.
nlohmann::json streamOf(const nlohmann::json& probed, const std::string& kind) {
    if (!probed.contains("streams")) {
        return nullptr;
    }
    for (const auto& stream : probed["streams"]) {
        if (stream.value("codec_type", "") == kind) {
            return stream;
        }
    }
    return nullptr;
}

int streamCount(const nlohmann::json& probed, const std::string& kind) {
    int count = 0;
    if (probed.contains("streams")) {
        for (const auto& stream : probed["streams"]) {
            count += stream.value("codec_type", "") == kind ? 1 : 0;
        }
    }
    return count;
}

std::vector<PacketTiming> packets(const fs::path& file, const std::string& kind) {
    const auto json = runJson("ffprobe -v error -of json -select_streams " + selector(kind) +
                              " -show_entries packet=pts_time,duration_time,flags " + quoted(file) +
                              " 2>/dev/null");
    std::vector<PacketTiming> out;
    if (!json.contains("packets")) {
        return out;
    }
    for (const auto& packet : json["packets"]) {
        PacketTiming timing;
        // Timestamps arrive as strings: a missing pts_time becomes NaN and a missing duration
        // becomes 0.
        timing.pts = std::stod(packet.value("pts_time", "nan"));
        timing.duration = std::stod(packet.value("duration_time", "0"));
        // A K in the flags marks a key frame.
        timing.key = packet.value("flags", "").find('K') != std::string::npos;
        out.push_back(timing);
    }
    // ffprobe lists packets in file order, which can differ from presentation order, so they are
    // sorted by pts.
    std::ranges::sort(out, {}, &PacketTiming::pts);
    return out;
}

// Hashes are left in file order, so two files compare packet by packet as stored.
std::vector<std::string> packetHashes(const fs::path& file, const std::string& kind) {
    const auto json =
        runJson("ffprobe -v error -of json -select_streams " + selector(kind) +
                " -show_packets -show_data_hash MD5 " + quoted(file) + " 2>/dev/null");
    std::vector<std::string> out;
    if (json.contains("packets")) {
        for (const auto& packet : json["packets"]) {
            out.push_back(packet.value("data_hash", ""));
        }
    }
    return out;
}

std::vector<std::string> topLevelBoxes(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file, std::ios::binary);
    const auto size = static_cast<std::uint64_t>(fs::file_size(file));
    std::uint64_t at = 0;
    // Each box starts with a 32-bit big-endian size followed by a four-character type. For
    // example, bytes 00 00 00 20 followed by ftyp give a 32-byte box, and the next header is read
    // at offset 32.
    while (at + 8 <= size) {
        std::array<unsigned char, 16> head{};
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(head.data()), 8);
        std::uint64_t length = (std::uint64_t{head[0]} << 24) | (std::uint64_t{head[1]} << 16) |
                               (std::uint64_t{head[2]} << 8) | head[3];
        // The type is recorded before the size is checked, so a malformed last box still appears
        // in the list.
        out.emplace_back(reinterpret_cast<const char*>(head.data()) + 4, 4);
        // A size of 1 means the real 64-bit size follows in the next eight bytes; a size of 0
        // means the box runs to the end of the file.
        if (length == 1) {
            in.read(reinterpret_cast<char*>(head.data()) + 8, 8);
            length = 0;
            for (int i = 8; i < 16; ++i) {
                length = (length << 8) | head[static_cast<std::size_t>(i)];
            }
        } else if (length == 0) {
            length = size - at;
        }
        // A size below 8 cannot cover its own header and would loop forever, so the walk stops.
        if (length < 8) {
            break;
        }
        at += length;
    }
    return out;
}

std::vector<PlaneMeans> decodedPictures(const fs::path& file) {
    std::vector<PlaneMeans> out;
    decodeStream(file, AVMEDIA_TYPE_VIDEO, [&](const AVFrame& frame) {
        const int w = frame.width;
        const int h = frame.height;
        PlaneMeans means;
        means.y = planeMean(frame, 0, w, 0, h);
        // Chroma planes are half size rounded up, as in 4:2:0; for example, 64×36 luma gives 32×18
        // chroma.
        means.cb = planeMean(frame, 1, (w + 1) / 2, 0, (h + 1) / 2);
        means.cr = planeMean(frame, 2, (w + 1) / 2, 0, (h + 1) / 2);
        // The top and bottom quarters are the first and last h/4 rows, nine rows each at height
        // 36.
        means.topY = planeMean(frame, 0, w, 0, h / 4);
        means.bottomY = planeMean(frame, 0, w, h - h / 4, h);
        out.push_back(means);
    });
    return out;
}

DecodedSound decodedSound(const fs::path& file) {
    DecodedSound out;
    decodeStream(file, AVMEDIA_TYPE_AUDIO, [&](const AVFrame& frame) {
        // The rate and channel count come from each frame, so the last decoded frame decides them.
        out.sampleRate = frame.sample_rate;
        out.channels = frame.ch_layout.nb_channels;
        const auto format = static_cast<AVSampleFormat>(frame.format);
        for (int i = 0; i < frame.nb_samples; ++i) {
            for (int c = 0; c < out.channels; ++c) {
                float value = 0.0F;
                // Four layouts are handled: planar float, interleaved float, and interleaved or
                // planar 16-bit. Any other format is recorded as zeros.
                if (format == AV_SAMPLE_FMT_FLTP) {
                    value = reinterpret_cast<const float*>(frame.extended_data[c])[i];
                } else if (format == AV_SAMPLE_FMT_FLT) {
                    value = reinterpret_cast<const float*>(
                        frame.extended_data[0])[i * out.channels + c];
                } else if (format == AV_SAMPLE_FMT_S16) {
                    // 16-bit values are divided by 32768, so -32768 maps to -1.0 and 16384 maps to
                    // 0.5.
                    value = reinterpret_cast<const std::int16_t*>(
                                frame.extended_data[0])[i * out.channels + c] /
                            32768.0F;
                } else if (format == AV_SAMPLE_FMT_S16P) {
                    value =
                        reinterpret_cast<const std::int16_t*>(frame.extended_data[c])[i] / 32768.0F;
                }
                out.samples.push_back(value);
            }
        }
    });
    return out;
}

}  // namespace tess::testing
