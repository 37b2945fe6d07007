#include "projectm4/TextureFolder.h"

#include "projectm4/TextureImages.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

constexpr std::size_t kSuffixLength = 6;
// Our folders hold two levels; anything deeper is not ours and is left alone.
constexpr int kMaxDepth = 4;
constexpr int kCreateAttempts = 8;

// Textures projectM's texture manager makes itself, under these names, after it has loaded the
// folder's images: an image of the same name is replaced in its table without being freed, so
// it would never show and would stay in memory for the life of the process, once for every
// preset that named it. (The presets' folders ship M.tga and headphones.tga, and "m" is in
// nearly every preset's text.)
bool isManagerTextureName(std::string_view stem) {
    static constexpr std::array<std::string_view, 15> kNames = {"M",
                                                                "headphones",
                                                                "main",
                                                                "noise_lq",
                                                                "noise_lq_lite",
                                                                "noise_mq",
                                                                "noise_hq",
                                                                "noisevol_lq",
                                                                "noisevol_hq",
                                                                "blur1",
                                                                "blur2",
                                                                "blur3",
                                                                "blur1doNOTuseME",
                                                                "blur2doNOTuseME",
                                                                "blur3doNOTuseME"};
    return std::find(kNames.begin(), kNames.end(), stem) != kNames.end();
}

bool isOurName(std::string_view name) {
    const std::string_view prefix = TextureFolder::kPrefix;
    if (!name.starts_with(prefix) || name.size() != prefix.size() + kSuffixLength) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::vector<std::string> entryNames(int folder) {
    std::vector<std::string> names;
    const int listing = ::dup(folder);
    if (listing < 0) {
        return names;
    }
    DIR* stream = ::fdopendir(listing);
    if (stream == nullptr) {
        ::close(listing);
        return names;
    }
    ::rewinddir(stream);
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(stream);
    return names;
}

// Removes everything inside the open folder `folder`, through descriptors, never following a
// link: a link is removed, not what it points to.
bool emptyFolder(int folder, int depth) {
    bool emptied = true;
    for (const std::string& name : entryNames(folder)) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            emptied = false;
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            emptied = ::unlinkat(folder, name.c_str(), 0) == 0 && emptied;
            continue;
        }
        const int inner =
            depth < kMaxDepth
                ? ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                : -1;
        if (inner < 0) {
            emptied = false;
            continue;
        }
        emptied = emptyFolder(inner, depth + 1) && emptied;
        ::close(inner);
        emptied = ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 && emptied;
    }
    return emptied;
}

// Gives the new folder `hidden` (a name no sweep looks at) its final name `root`, locked and
// with its two inner folders, without ever replacing anything: no sweep can see it unlocked.
// The lock's descriptor, or -1 (then `hidden` is gone again).
int installLocked(const fs::path& hidden, const fs::path& root) {
    const int lock = ::open(hidden.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0) {
        ::rmdir(hidden.c_str());
        return -1;
    }
    const bool ready =
        ::flock(lock, LOCK_EX | LOCK_NB) == 0 && ::mkdirat(lock, "textures", 0700) == 0 &&
        ::mkdirat(lock, "data", 0700) == 0 &&
        ::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, root.c_str(), RENAME_NOREPLACE) == 0;
    if (!ready) {
        emptyFolder(lock, 0);
        ::rmdir(hidden.c_str());
        ::close(lock);
        return -1;
    }
    return lock;
}

}  // namespace

fs::path TextureFolder::temporaryFolder() {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    return error ? fs::path("/tmp") : base;
}

void TextureFolder::sweepStale(const fs::path& base) {
    const int folder = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return;
    }
    for (const std::string& name : entryNames(folder)) {
        if (!isOurName(name)) {
            continue;
        }
        // A link by our name fails to open here and is left alone.
        const int stale =
            ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (stale < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // Ours, and not held by a running instance; and still the folder under that name.
        const bool removable = ::fstat(stale, &opened) == 0 && S_ISDIR(opened.st_mode) &&
                               opened.st_uid == ::geteuid() &&
                               ::flock(stale, LOCK_EX | LOCK_NB) == 0 &&
                               ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                               named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
        if (removable && emptyFolder(stale, 0)) {
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        }
        ::close(stale);
    }
    ::close(folder);
}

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

TextureFolder::TextureFolder(const fs::path& base) {
    for (int attempt = 0; attempt < kCreateAttempts && lock_ < 0; ++attempt) {
        std::string hidden = (base / ("." + std::string(kPrefix) + "XXXXXX")).string();
        if (::mkdtemp(hidden.data()) == nullptr) {
            return;
        }
        const fs::path made(hidden);
        const fs::path root = base / made.filename().string().substr(1);
        lock_ = installLocked(made, root);
        if (lock_ >= 0) {
            root_ = root;
        }
    }
}

TextureFolder::~TextureFolder() {
    close();
}

void TextureFolder::close() {
    if (lock_ < 0) {
        return;
    }
    // Emptied and removed while still locked, so a sweep never meets it half removed.
    emptyFolder(lock_, 0);
    ::rmdir(root_.c_str());
    ::close(lock_);
    lock_ = -1;
    linked_.clear();
}

bool TextureFolder::reopen() {
    if (lock_ >= 0) {
        return true;
    }
    if (root_.empty()) {
        return false;
    }
    std::string hiddenName = root_.filename().string();
    hiddenName.insert(0, 1, '.');
    const fs::path hidden = root_.parent_path() / hiddenName;
    if (::mkdir(hidden.c_str(), 0700) != 0) {
        return false;
    }
    lock_ = installLocked(hidden, root_);
    return lock_ >= 0;
}

bool TextureFolder::update(const std::vector<std::string>& searchPaths,
                           std::string_view presetText) {
    if (!valid()) {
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
            if (key.empty() || isManagerTextureName(image.stem) ||
                text.find(key) == std::string::npos || taken.count(key) != 0) {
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
