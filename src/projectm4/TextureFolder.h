#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tess::projectm4 {

// projectM 3.1 loads every image of its texture folder when it builds its textures and looks
// nowhere else. This private folder holds links to the images a preset names, taken from the
// caller's search paths in order (the first path that has a name wins), so lookups follow the
// caller's paths and projectM never loads a whole image library.
class TextureFolder {
public:
    // Makes a private folder (mode 0700) below the system's temporary folder.
    TextureFolder();
    ~TextureFolder();
    TextureFolder(const TextureFolder&) = delete;
    TextureFolder& operator=(const TextureFolder&) = delete;

    bool valid() const { return !root_.empty(); }
    // Where projectM's texture manager looks.
    std::filesystem::path imagesPath() const { return root_ / "textures"; }
    // A folder projectM treats as its data folder; it stays empty on purpose.
    std::filesystem::path dataPath() const { return root_ / "data"; }
    // A scratch file for presets handed over as text.
    std::filesystem::path scratchPresetPath() const { return root_ / "preset.milk"; }

    // Links the images that presetText names; returns true when the set of links changed.
    bool update(const std::vector<std::string>& searchPaths, std::string_view presetText);

private:
    std::filesystem::path root_;
    std::vector<std::string> linked_;
};

// The images below a folder that a preset may name, as (name without extension, file) pairs.
// Exposed for tests.
struct TextureCandidate {
    std::string stem;
    std::filesystem::path file;
};
std::vector<TextureCandidate> findTextureImages(const std::filesystem::path& folder);

}  // namespace tess::projectm4
