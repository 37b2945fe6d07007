#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// The audio files the application offers and takes: what its decoder plays. One list serves the
// soundtrack's file panel, the personal music folder and the radio library tool; whoever takes a
// file by its name still opens it before use, since a name promises nothing about the content.
class AudioFileTypes {
public:
    // Lower-case extensions without the point.
    static constexpr std::array<const char*, 10> kExtensions = {
        "mp3", "m4a", "aac", "wav", "aif", "aiff", "flac", "ogg", "oga", "opus"};

    // The extension of `path` in lower case, without the point; empty when it has none.
    static std::string lowerExtension(const std::filesystem::path& path);
    // Whether the name of `path` ends in one of the extensions, in any letter case.
    static bool isAudioFileName(const std::filesystem::path& path);
    // "*.mp3 *.m4a …", for a file panel's name filter.
    static std::string patterns();

    // The extension of the list that the content of a file really is, judged by its first bytes
    // (after any ID3 tag): "ogg" for Ogg Vorbis in a file named .m4a. Nothing when the bytes are
    // none of the formats (or the file cannot be read).
    static std::optional<std::string> contentExtension(const std::filesystem::path& path);
    // The same for the first bytes of a file; an ID3 tag in front says so through `tagLength`,
    // and the bytes after it must be judged again.
    static std::optional<std::string> contentExtensionOfHead(std::string_view head,
                                                             std::size_t* tagLength = nullptr);
};

}  // namespace tess
