#include "platform/AudioFileTypes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace tess {

std::string AudioFileTypes::lowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    if (!extension.empty()) {
        extension.erase(0, 1);
    }
    // ASCII only: a byte of a multi-byte character is never an extension letter of the list.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension;
}

bool AudioFileTypes::isAudioFileName(const std::filesystem::path& path) {
    const std::string extension = lowerExtension(path);
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&](const char* accepted) { return extension == accepted; });
}

std::string AudioFileTypes::patterns() {
    std::string out;
    for (const char* extension : kExtensions) {
        out += (out.empty() ? "*." : " *.") + std::string(extension);
    }
    return out;
}

std::optional<std::string> AudioFileTypes::contentExtensionOfHead(std::string_view head,
                                                                  std::size_t* tagLength) {
    const auto at = [&head](std::size_t offset, std::string_view text) {
        return head.size() >= offset + text.size() && head.substr(offset, text.size()) == text;
    };
    const auto byte = [&head](std::size_t offset) {
        return static_cast<unsigned char>(head[offset]);
    };
    if (at(0, "ID3") && head.size() >= 10) {
        // The tag's size is four 7-bit bytes; a footer adds ten more.
        std::size_t size = 0;
        for (std::size_t i = 6; i < 10; ++i) {
            size = size << 7 | (byte(i) & 0x7F);
        }
        if (tagLength != nullptr) {
            *tagLength = 10 + size + ((byte(5) & 0x10) != 0 ? 10 : 0);
        }
        return "mp3";  // what an ID3 tag almost always heads; the bytes after it tell for sure
    }
    if (at(0, "fLaC")) {
        return "flac";
    }
    if (at(0, "OggS")) {
        return head.find("OpusHead") != std::string_view::npos ? "opus" : "ogg";
    }
    if (at(0, "RIFF") && at(8, "WAVE")) {
        return "wav";
    }
    if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC"))) {
        return "aiff";
    }
    if (at(4, "ftyp")) {
        return "m4a";
    }
    if (head.size() >= 2 && byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0) {
        // A frame sync: layer bits 00 are AAC in ADTS frames, anything else MPEG audio.
        return (byte(1) & 0x06) == 0 ? "aac" : "mp3";
    }
    return std::nullopt;
}

std::optional<std::string> AudioFileTypes::contentExtension(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // Enough for the first page of an Ogg stream, where its codec says what it is.
    char bytes[512];
    off_t offset = 0;
    std::optional<std::string> found;
    for (int tags = 0; tags < 4; ++tags) {
        const ssize_t got = ::pread(fd, bytes, sizeof bytes, offset);
        if (got <= 0) {
            break;
        }
        std::size_t tagLength = 0;
        found = contentExtensionOfHead(std::string_view(bytes, static_cast<std::size_t>(got)),
                                       &tagLength);
        if (tagLength == 0) {
            break;
        }
        offset += static_cast<off_t>(tagLength);
    }
    ::close(fd);
    return found;
}

}  // namespace tess
