#pragma once

#include <filesystem>

namespace tess {

// The folders the application owns, following the XDG base directory rules. Nothing is created
// here; callers create what they write into.
class Paths {
public:
    // $XDG_DATA_HOME/Tessaluvine (default ~/.local/share/Tessaluvine): files the application owns.
    static std::filesystem::path dataDir();
    // $XDG_CONFIG_HOME/Tessaluvine (default ~/.config/Tessaluvine): the settings file.
    static std::filesystem::path configDir();
    // $XDG_CACHE_HOME/Tessaluvine (default ~/.cache/Tessaluvine).
    static std::filesystem::path cacheDir();
    // $TMPDIR (default /tmp).
    static std::filesystem::path tempDir();
    // The settings file inside configDir().
    static std::filesystem::path settingsFile();
    // The user's home folder ($HOME, else the password database).
    static std::filesystem::path homeDir();
};

}  // namespace tess
