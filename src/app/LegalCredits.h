#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace tess {

// What the "Legal & Credits" window states and opens, worked out without a display.
class LegalCredits {
public:
    // The folder the window's button opens: "Legal" under the resource root when it exists, else
    // the root itself; nothing without a root.
    static std::optional<std::filesystem::path> legalDirectory(
        const std::optional<std::filesystem::path>& resourceRoot);

    // The texture images shipped with the bundled presets under `presetFolder` (searched through
    // its subfolders), sorted by path relative to it. Images are the kinds projectM reads.
    static std::vector<std::filesystem::path> shippedTextures(
        const std::filesystem::path& presetFolder);

    // "<count> presets are available from the curated library." and the provenance sentences,
    // the count written with the digit grouping of the user's locale.
    static QString presetParagraph(long long presetCount);
    // The texture paragraph for `textureCount` shipped images.
    static QString textureParagraph(long long textureCount);
    // "<pack> pack curated by <curator>".
    static QString curatorLine(const QString& curator);
};

}  // namespace tess
