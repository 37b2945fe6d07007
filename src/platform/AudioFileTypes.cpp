#include "platform/AudioFileTypes.h"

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

}  // namespace tess
