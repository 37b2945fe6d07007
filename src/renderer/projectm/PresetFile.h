#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Expected.h"

namespace tess {

// A preset file as projectM is handed it: read whole, only a regular file of at most
// MilkdropCompatibility::kMaxPresetBytes, and refused when it holds no preset at all. projectM
// itself loads anything, random bytes included, as an empty preset that draws an almost black,
// frozen picture; such a file counts as one that cannot load.
class PresetFile {
public:
    // The file's bytes, or the text a frame shows for it: "<file name>: <the system's reason>"
    // or "<file name>: Not a MilkDrop preset".
    static Expected<std::string, std::string> read(const std::filesystem::path& file);

    // Whether `bytes` can be a preset: text (no control bytes but tabs, line and page breaks and a
    // DOS end-of-file mark) with at least one line a preset has, a "[section]" or a "name=value".
    static bool looksLikePreset(std::string_view bytes);
};

}  // namespace tess
