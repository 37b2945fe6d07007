#include "projectm4/TextureFolder.h"

#include "projectm4/TextureImages.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace tess::projectm4 {
namespace fs = std::filesystem;
namespace {

// Bounds the walk of a large imported folder.
constexpr WalkBounds kBounds{.maxDepth = 4, .maxEntries = 20000};

std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

fs::path makePrivateFolder() {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    std::string pattern = (base / "tessaluvine-projectm-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    const fs::path root(pattern);
    fs::create_directory(root / "textures", error);
    fs::create_directory(root / "data", error);
    return error ? fs::path{} : root;
}

}  // namespace

std::vector<TextureCandidate> findTextureImages(const fs::path& folder) {
    std::vector<TextureCandidate> found;
    for (fs::path& file : textureImagesBelow(folder, kBounds)) {
        std::string stem = file.stem().string();
        found.push_back({std::move(stem), std::move(file)});
    }
    // A stable order, so that equal names inside one folder resolve the same way every time.
    std::sort(found.begin(), found.end(),
              [](const TextureCandidate& a, const TextureCandidate& b) { return a.file < b.file; });
    return found;
}

TextureFolder::TextureFolder() : root_(makePrivateFolder()) {}

TextureFolder::~TextureFolder() {
    if (root_.empty()) {
        return;
    }
    std::error_code error;
    fs::remove_all(root_, error);
}

bool TextureFolder::update(const std::vector<std::string>& searchPaths,
                           std::string_view presetText) {
    if (root_.empty()) {
        return false;
    }
    const std::string text = lowercase(presetText);
    std::set<std::string> taken;
    std::vector<std::pair<std::string, fs::path>> wanted;
    for (const std::string& path : searchPaths) {
        if (path.empty()) {
            continue;
        }
        for (const TextureCandidate& image : findTextureImages(path)) {
            const std::string key = lowercase(image.stem);
            if (key.empty() || text.find(key) == std::string::npos || taken.count(key) != 0) {
                continue;
            }
            taken.insert(key);
            wanted.emplace_back(image.file.filename().string(), image.file);
        }
    }
    std::vector<std::string> names;
    for (const auto& [name, file] : wanted) {
        names.push_back(name + "\n" + file.string());
    }
    std::sort(names.begin(), names.end());
    if (names == linked_) {
        return false;
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(imagesPath(), error)) {
        std::error_code removeError;
        fs::remove(entry.path(), removeError);
    }
    for (const auto& [name, file] : wanted) {
        std::error_code linkError;
        fs::create_symlink(fs::absolute(file, linkError), imagesPath() / name, linkError);
    }
    linked_ = std::move(names);
    return true;
}

}  // namespace tess::projectm4
