/*
 * Locates read-only resource files under a root taken from an environment variable, from the
 * install layout beside the executable, or from a build-time source folder. It also reads Info
 * keys, from the environment first and otherwise from Info.json under that root. Every lookup
 * recomputes the root. Every info() call that the environment does not answer reads Info.json
 * again; nothing is cached.
 */
#include "platform/Resources.h"

#include "platform/JsonReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace tess {
namespace {

namespace fs = std::filesystem;

// Info.json is a small file of keys; anything larger is not ours.
constexpr std::uintmax_t kMaxInfoBytes = 1 << 20;

bool isDirectory(const fs::path& path) {
    std::error_code error;
    // The error_code form never throws; any failure counts as "not a folder".
    return fs::is_directory(path, error);
}

// A relative path that stays below its root: no root name, no "..", not empty.
bool staysInside(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) {
        return false;
    }
    // Checked component by component, so "a/../b" is refused even though it would end inside the
    // root.
    return std::none_of(relative.begin(), relative.end(),
                        [](const fs::path& part) { return part == ".."; });
}

std::optional<nlohmann::json> readInfoFile() {
    const auto file = Resources::find("Info.json");
    if (!file) {
        return std::nullopt;
    }
    auto read = JsonReader::readFile(*file, kMaxInfoBytes);
    // A failed read, or a document that is not a JSON object, counts as no Info file at all.
    if (!read.ok() || !read.document->is_object()) {
        return std::nullopt;
    }
    return std::move(*read.document);
}

}  // namespace

std::optional<fs::path> Resources::executableDir() {
    std::error_code error;
    // The Linux /proc link to the running executable; when it cannot be read there is no folder.
    const auto exe = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    return exe.parent_path();
}

std::optional<fs::path> Resources::root() {
    // Only an absolute value naming an existing folder is taken; otherwise the search moves on to
    // the next candidate.
    if (const char* env = std::getenv("TESSALUVINE_RESOURCES"); env != nullptr && env[0] == '/') {
        if (isDirectory(env)) {
            return fs::path(env);
        }
    }
    if (const auto exeDir = executableDir()) {
        const auto installed = exeDir->parent_path() / "share" / "tessaluvine";
        if (isDirectory(installed)) {
            return installed;
        }
    }
#ifdef TESS_SOURCE_RESOURCES
    if (isDirectory(TESS_SOURCE_RESOURCES)) {
        return fs::path(TESS_SOURCE_RESOURCES);
    }
#endif
    return std::nullopt;
}

std::optional<fs::path> Resources::find(std::string_view relativePath) {
    const fs::path relative(relativePath);
    if (!staysInside(relative)) {
        return std::nullopt;
    }
    const auto base = root();
    if (!base) {
        return std::nullopt;
    }
    const auto candidate = *base / relative;
    std::error_code error;
    if (!fs::exists(candidate, error)) {
        return std::nullopt;
    }
    return candidate;
}

std::optional<fs::path> Resources::findPreferringNativeAssets(std::string_view relativePath) {
    // The whole prefixed path goes through find(), so its checks for ".." and absolute paths still
    // apply.
    const std::string nativeAssets = "NativeAssets/" + std::string(relativePath);
    if (auto found = find(nativeAssets)) {
        return found;
    }
    return find(relativePath);
}

std::optional<std::string> Resources::info(std::string_view key) {
    const std::string name(key);
    if (const char* env = std::getenv(name.c_str()); env != nullptr) {
        return std::string(env);
    }
    const auto json = readInfoFile();
    if (!json || !json->contains(name)) {
        return std::nullopt;
    }
    const auto& value = (*json)[name];
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return std::string(value.get<bool>() ? "true" : "false");
    }
    if (value.is_number()) {
        // dump() gives the number's JSON text, e.g. 30 → "30", 0.5 → "0.5"; null, arrays and
        // objects give nothing.
        return value.dump();
    }
    return std::nullopt;
}

bool Resources::infoFlag(std::string_view key) {
    const auto value = info(key);
    if (!value) {
        return false;
    }
    std::string lower = *value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Example: "YES" lowers to "yes" and gives true; "on" or "2" gives false.
    return lower == "1" || lower == "true" || lower == "yes";
}

}  // namespace tess
