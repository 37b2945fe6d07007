/*
 * Builds the application's folder paths from the XDG variables, falling back to the usual folders
 * under the home folder; nothing is created.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tess {
namespace {

constexpr const char* kAppFolder = "Tessaluvine";

// An XDG variable counts only when it holds an absolute path, as the base directory rules say.
std::filesystem::path xdgOr(const char* variable, const std::filesystem::path& fallback) {
    const char* value = std::getenv(variable);
    // A relative value such as "cache" is ignored, and the fallback is used instead.
    if (value != nullptr && value[0] == '/') {
        return std::filesystem::path(value);
    }
    return fallback;
}

}  // namespace

std::filesystem::path Paths::homeDir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    // With neither HOME nor a password entry, the root folder serves as home.
    return "/";
}

std::filesystem::path Paths::dataDir() {
    return xdgOr("XDG_DATA_HOME", homeDir() / ".local" / "share") / kAppFolder;
}

std::filesystem::path Paths::configDir() {
    // Example: with HOME=/home/me and no XDG_CONFIG_HOME, this gives /home/me/.config/Tessaluvine.
    return xdgOr("XDG_CONFIG_HOME", homeDir() / ".config") / kAppFolder;
}

std::filesystem::path Paths::cacheDir() {
    return xdgOr("XDG_CACHE_HOME", homeDir() / ".cache") / kAppFolder;
}

std::filesystem::path Paths::tempDir() {
    // Unlike the other folders, no application folder is appended here.
    return xdgOr("TMPDIR", "/tmp");
}

std::filesystem::path Paths::settingsFile() {
    return configDir() / "settings.json";
}

}  // namespace tess
