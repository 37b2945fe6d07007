#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// Rewrites a MilkDrop preset that projectM refused into a form it accepts: every section's
// numbered code lines (per_frame_1, per_frame_2, …) become one line, with semicolons where a new
// statement starts, and C-style number suffixes ("1.5L") are dropped. The file is never changed.
class MilkdropCompatibility {
public:
    // Larger files are not presets (projectM's adapter refuses them too).
    static constexpr std::uintmax_t kMaxPresetBytes = 8u << 20;

    // The rewritten text of a preset file's bytes; none when there is no numbered code line.
    static std::optional<std::string> normalizedText(std::string_view bytes);

    struct ReadResult {
        std::optional<std::string> text;   // the rewrite, or none when there is nothing to do
        std::optional<std::string> error;  // the file system's message when the file is unreadable
    };
    // Reads the file first: only a regular file of at most kMaxPresetBytes, refused at once when
    // a pipe or a device stands in its place.
    static ReadResult normalizedData(const std::filesystem::path& file);
};

}  // namespace tess
