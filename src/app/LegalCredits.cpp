/*
 * Works out what the Legal & Credits window shows and opens from plain values, with no display
 * needed: the folder its button opens, the sorted list of shipped texture images, and its count
 * paragraphs.
 */
#include "app/LegalCredits.h"

#include "app/AppStrings.h"
#include "projectm4/TextureImages.h"

#include <QLocale>

#include <algorithm>
#include <system_error>

namespace tess {
namespace fs = std::filesystem;
namespace {

// Bounds the walk, so a damaged or looping folder cannot stall the window.
constexpr projectm4::WalkBounds kBounds{.maxDepth = 6, .maxEntries = 200000};

// Uses the default locale's digit grouping, so 12345 reads "12,345" in an English locale.
QString grouped(long long count) {
    return QLocale().toString(count);
}

}  // namespace

std::optional<fs::path> LegalCredits::legalDirectory(const std::optional<fs::path>& resourceRoot) {
    if (!resourceRoot) {
        return std::nullopt;
    }
    const fs::path legal = *resourceRoot / "Legal";
    std::error_code error;
    // With an error code, exists() gives false when the check fails, so a Legal folder that cannot
    // be looked at falls back to the root.
    return fs::exists(legal, error) ? legal : *resourceRoot;
}

std::vector<fs::path> LegalCredits::shippedTextures(const fs::path& presetFolder) {
    std::vector<fs::path> found = projectm4::textureImagesBelow(presetFolder, kBounds);
    for (fs::path& file : found) {
        // Made relative before sorting, so the order follows each image's path below the preset
        // folder and not the folder's own path.
        file = file.lexically_relative(presetFolder);
    }
    std::sort(found.begin(), found.end());
    return found;
}

QString LegalCredits::presetParagraph(long long presetCount) {
    // The parts are joined as they are, with no separator added between the count and the suffix.
    return grouped(presetCount) + QString::fromUtf8(app_strings::kLegalPresetCountSuffix) +
           QString::fromUtf8(app_strings::kLegalPresetProvenance);
}

QString LegalCredits::textureParagraph(long long textureCount) {
    // The grouped count fills the string's lowest-numbered % marker.
    return QString::fromUtf8(app_strings::kLegalTextures).arg(grouped(textureCount));
}

QString LegalCredits::curatorLine(const QString& curator) {
    return QString::fromUtf8(app_strings::kLegalCuratorPrefix) + curator;
}

}  // namespace tess
