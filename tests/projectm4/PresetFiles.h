#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tess::testing {

// Presets from Debian's projectm-data that draw a bright picture without audio.
inline const std::vector<std::string>& brightPresets() {
    static const std::vector<std::string> presets = {
        "/usr/share/projectM/presets/presets_stock/Aderrasi - Agitator.milk",
        "/usr/share/projectM/presets/presets_stock/Aderrasi - Antidote.milk",
    };
    return presets;
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Interleaved stereo: two sines, so beat detection and waveforms have something to draw.
inline std::vector<float> stereoTone(int frames, int offset) {
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = (i + offset) / 44100.0;
        samples.push_back(static_cast<float>(0.8 * std::sin(2 * M_PI * 110 * t)));
        samples.push_back(static_cast<float>(0.6 * std::sin(2 * M_PI * 220 * t + 1)));
    }
    return samples;
}

// A folder below the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tess-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tess::testing
