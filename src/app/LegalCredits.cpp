#include "app/LegalCredits.h"

#include "app/AppStrings.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <system_error>

namespace tess {
namespace fs = std::filesystem;
namespace {

// The image kinds projectM reads as preset textures.
constexpr std::array<std::string_view, 6> kImageExtensions = {".jpg", ".dds", ".png",
                                                              ".tga", ".bmp", ".dib"};
// Bounds the walk, so a damaged or looping folder cannot stall the window.
constexpr int kMaxDepth = 6;
constexpr std::size_t kMaxEntries = 200000;

bool isImage(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) !=
           kImageExtensions.end();
}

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
    return fs::exists(legal, error) ? legal : *resourceRoot;
}

std::vector<fs::path> LegalCredits::shippedTextures(const fs::path& presetFolder) {
    std::vector<fs::path> found;
    std::error_code error;
    fs::recursive_directory_iterator it(presetFolder, fs::directory_options::skip_permission_denied,
                                        error);
    std::size_t visited = 0;
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (++visited > kMaxEntries) {
            break;
        }
        if (it.depth() >= kMaxDepth) {
            it.disable_recursion_pending();
        }
        std::error_code typeError;
        if (it->is_regular_file(typeError) && isImage(it->path())) {
            found.push_back(it->path().lexically_relative(presetFolder));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

QString LegalCredits::presetParagraph(long long presetCount) {
    return grouped(presetCount) + QString::fromUtf8(app_strings::kLegalPresetCountSuffix) +
           QString::fromUtf8(app_strings::kLegalPresetProvenance);
}

QString LegalCredits::textureParagraph(long long textureCount) {
    return QString::fromUtf8(app_strings::kLegalTextures).arg(grouped(textureCount));
}

QString LegalCredits::curatorLine(const QString& curator) {
    return QString::fromUtf8(app_strings::kLegalCuratorPrefix) + curator;
}

}  // namespace tess
