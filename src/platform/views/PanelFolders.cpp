/*
 * Chooses the folder a file panel starts in and remembers the last folder chosen per kind of file.
 * The memory lives in remembered_, one slot per kind, and, when a store is given, in settings
 * under a versioned key per kind; used writes both, lastUsed reads the slot first and the store
 * second. startFolder tries the last used folder, the kind's standard folder, then home, each
 * having to be absolute and pass exists_.
 */
#include "platform/views/PanelFolders.h"

#include "platform/SettingsStore.h"

#include <QStandardPaths>

#include <string>
#include <system_error>

namespace tess {
namespace {

std::filesystem::path standardFolder(QStandardPaths::StandardLocation location) {
    const QString folder = QStandardPaths::writableLocation(location);
    // An unknown location gives an empty path, which fails the absolute check in startFolder.
    return folder.isEmpty() ? std::filesystem::path() : std::filesystem::path(folder.toStdString());
}

std::size_t slot(FileKind kind) {
    return static_cast<std::size_t>(kind);
}

std::string settingsKey(FileKind kind) {
    // Indexed by the kind's enum value, so this list has to stay in the enum's order.
    static constexpr const char* kNames[] = {"any", "audio", "project", "video"};
    return std::string("Tessaluvine.filePanels.lastFolder.") + kNames[slot(kind)] + ".v1";
}

bool isFolder(const std::filesystem::path& folder) {
    // The error_code form makes a missing or unreadable path give false instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

}  // namespace

PanelFolders::Standard PanelFolders::Standard::desktop() {
    return {.home = standardFolder(QStandardPaths::HomeLocation),
            .music = standardFolder(QStandardPaths::MusicLocation),
            .videos = standardFolder(QStandardPaths::MoviesLocation),
            .documents = standardFolder(QStandardPaths::DocumentsLocation)};
}

PanelFolders::PanelFolders(SettingsStore* store, Standard standard, Exists exists)
    : store_(store), standard_(std::move(standard)), exists_(std::move(exists)) {
    if (!exists_) {
        exists_ = &isFolder;
    }
}

std::optional<std::filesystem::path> PanelFolders::lastUsed(FileKind kind) const {
    // A folder remembered in this run wins over the stored one.
    if (const auto& known = remembered_[slot(kind)]) {
        return known;
    }
    if (store_ == nullptr) {
        return std::nullopt;
    }
    const auto stored = store_->stringValue(settingsKey(kind));
    if (!stored || stored->empty()) {
        return std::nullopt;
    }
    return std::filesystem::path(*stored);
}

std::filesystem::path PanelFolders::startFolder(FileKind kind) const {
    std::filesystem::path standard;
    switch (kind) {
        case FileKind::audio:
            standard = standard_.music;
            break;
        case FileKind::video:
            standard = standard_.videos;
            break;
        case FileKind::project:
            standard = standard_.documents;
            break;
        case FileKind::any:
            break;
    }
    // Example: audio with no last folder and no Music folder on disk falls through to home; a
    // stored relative path is skipped.
    for (const std::optional<std::filesystem::path>& candidate :
         {lastUsed(kind), std::optional(standard), std::optional(standard_.home)}) {
        // Only absolute folders: a relative one would be taken from the working folder.
        if (candidate && candidate->is_absolute() && exists_(*candidate)) {
            return *candidate;
        }
    }
    // Home is returned even when it failed the checks, and may be an empty path.
    return standard_.home;
}

void PanelFolders::used(FileKind kind, const std::filesystem::path& chosen) {
    // The chosen file's parent is remembered: choosing /home/u/a.wav records /home/u, while a
    // relative parent records nothing.
    const std::filesystem::path folder = chosen.parent_path();
    if (!folder.is_absolute()) {
        return;
    }
    remembered_[slot(kind)] = folder;
    if (store_ != nullptr) {
        store_->setString(settingsKey(kind), folder.string());
    }
}

}  // namespace tess
