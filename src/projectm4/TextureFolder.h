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
//
// The folder exists only while an instance uses it: it is removed when the object goes or is
// closed (its engine parked), and made again under the same name when the engine is taken up
// again, since projectM keeps the path it was given. While it exists it is locked, so the sweep
// of another running process (or of this one) never takes it; folders of processes that ended
// without removing theirs are unlocked and are swept.
class TextureFolder {
public:
    static constexpr std::string_view kPrefix = "tessaluvine-projectm-";

    // Makes a private folder (mode 0700) below `base`, the system's temporary folder by default.
    explicit TextureFolder(const std::filesystem::path& base = temporaryFolder());
    ~TextureFolder();
    TextureFolder(const TextureFolder&) = delete;
    TextureFolder& operator=(const TextureFolder&) = delete;

    bool valid() const { return lock_ >= 0; }
    // Where projectM's texture manager looks.
    std::filesystem::path imagesPath() const { return root_ / "textures"; }
    // A folder projectM treats as its data folder; it stays empty on purpose.
    std::filesystem::path dataPath() const { return root_ / "data"; }
    // A scratch file for presets handed over as text.
    std::filesystem::path scratchPresetPath() const { return root_ / "preset.milk"; }

    // Links the images that presetText names; returns true when the set of links changed.
    bool update(const std::vector<std::string>& searchPaths, std::string_view presetText);

    // Removes the folder while nothing uses it; reopen() makes it again under the same name.
    void close();
    // False when the name could not be had again (the folder then stays closed).
    bool reopen();

    // Removes the folders of ours in `base` that no running process holds: only directories
    // (never a link) named like ours and owned by this user, and nothing outside them.
    static void sweepStale(const std::filesystem::path& base = temporaryFolder());
    static std::filesystem::path temporaryFolder();

private:
    std::filesystem::path root_;
    int lock_ = -1;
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
