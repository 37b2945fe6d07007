#include "audio/LocalMediaFile.h"

#include "audio/AudioStrings.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tess {
namespace {

namespace fs = std::filesystem;
using Opened = Expected<MediaFormatContext, AudioAnalysisError>;

// Demuxers that read other files or run code: playlists, sequences, scripts, streaming sessions.
constexpr std::array kRefusedDemuxers = {
    "hls",   "applehttp", "concat", "imf",      "image2",      "image2pipe",         "dash",
    "sdp",   "rtsp",      "rtp",    "avisynth", "vapoursynth", "webm_dash_manifest", "ffmetadata",
    "lavfi", "libgme",    "tee"};

bool isRefused(const char* name) {
    for (const char* refused : kRefusedDemuxers) {
        if (std::strcmp(name, refused) == 0) {
            return true;
        }
    }
    return false;
}

// Every demuxer that reads a single local file, as FFmpeg's whitelist option wants them.
const std::string& allowedDemuxers() {
    static const std::string list = [] {
        std::string out;
        void* state = nullptr;
        while (const AVInputFormat* format = av_demuxer_iterate(&state)) {
            if ((format->flags & AVFMT_NOFILE) != 0) {
                continue;
            }
            std::string names = format->name;
            std::size_t begin = 0;
            while (begin <= names.size()) {
                const auto end = std::min(names.find(',', begin), names.size());
                const std::string one = names.substr(begin, end - begin);
                if (!one.empty() && !isRefused(one.c_str())) {
                    out += out.empty() ? one : "," + one;
                }
                begin = end + 1;
            }
        }
        return out;
    }();
    return list;
}

// What FFmpeg takes the file for, probed the way opening it would probe (through the file
// protocol only), so that the open that follows uses exactly this format and no other.
struct ProbedFormat {
    const AVInputFormat* format = nullptr;
    int error = 0;  // FFmpeg's error when no format was found
};

ProbedFormat probeFormat(const std::string& url) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVIOContext* io = nullptr;
    const int opened = avio_open2(&io, url.c_str(), AVIO_FLAG_READ, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        return {nullptr, opened};
    }
    const AVInputFormat* format = nullptr;
    const int probed = av_probe_input_buffer2(io, &format, url.c_str(), nullptr, 0, 0);
    avio_closep(&io);
    if (probed < 0 || format == nullptr) {
        return {nullptr, probed < 0 ? probed : AVERROR_INVALIDDATA};
    }
    return {format, 0};
}

Opened fail(const char* text, const std::string& name, const std::string& detail = {}) {
    return Unexpected(AudioAnalysisError{fileText(text, name, detail)});
}

}  // namespace

void MediaFormatCloser::operator()(AVFormatContext* context) const {
    avformat_close_input(&context);
}

std::string fileText(const char* text, const std::string& name, const std::string& detail) {
    std::string out = text;
    if (const auto at = out.find("%1"); at != std::string::npos) {
        out.replace(at, 2, name);
    }
    if (const auto at = out.find("%2"); at != std::string::npos) {
        out.replace(at, 2, detail);
    }
    return out;
}

std::string ffmpegErrorText(int code) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

Opened openLocalMedia(const fs::path& path) {
    const std::string name = path.filename().string();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            return fail(audio_strings::kFileMissing, name);
        }
        if (error == EACCES) {
            return fail(audio_strings::kFileUnreadable, name);
        }
        // A loop of links, a name too long, a failing disk: the system's own reason.
        return fail(audio_strings::kFileReadError, name, std::strerror(error));
    }
    // A FIFO or a device would block or never end; only regular files are media files.
    if (!S_ISREG(info.st_mode)) {
        return fail(audio_strings::kFileNotRegular, name);
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return fail(audio_strings::kFileUnreadable, name);
    }
    // Nothing to probe: FFmpeg would guess from the name and fail in ways that look like
    // other faults.
    if (info.st_size == 0) {
        return fail(audio_strings::kFileNotAudio, name);
    }
    // The explicit protocol keeps names such as "concat:a|b" or "http:x" plain file names.
    const std::string url = "file:" + fs::absolute(path).string();
    const ProbedFormat probed = probeFormat(url);
    if (probed.format == nullptr) {
        return fail(probed.error == AVERROR_INVALIDDATA ? audio_strings::kFileNotAudio
                                                        : audio_strings::kFileReadError,
                    name, ffmpegErrorText(probed.error));
    }
    if (isRefused(probed.format->name) || (probed.format->flags & AVFMT_NOFILE) != 0) {
        return fail(audio_strings::kFileFormatRefused, name);
    }
    // The format is settled; the whitelists stay as the guard behind that decision. A failure
    // from here on is the file's content, not a refused format.
    AVDictionary* openOptions = nullptr;
    av_dict_set(&openOptions, "protocol_whitelist", "file", 0);
    av_dict_set(&openOptions, "format_whitelist", allowedDemuxers().c_str(), 0);
    AVFormatContext* raw = nullptr;
    const int opened = avformat_open_input(&raw, url.c_str(), probed.format, &openOptions);
    av_dict_free(&openOptions);
    if (opened < 0) {
        const bool content = opened == AVERROR_INVALIDDATA || opened == AVERROR(EINVAL);
        return fail(content ? audio_strings::kFileNotAudio : audio_strings::kFileReadError, name,
                    ffmpegErrorText(opened));
    }
    return Opened(MediaFormatContext(raw));
}

}  // namespace tess
