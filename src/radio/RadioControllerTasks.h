#pragma once

// The private records of RadioController's asynchronous work, shared by its source files.

#include "platform/Expected.h"
#include "radio/RadioController.h"

#include <functional>
#include <set>

namespace tess {

class RadioController::Job {
public:
    void cancel() {
        cancelled_ = true;
        step_.cancel();
    }
    bool isCancelled() const { return cancelled_; }
    // The request the job waits for now; cancelling the job cancels it.
    void waitFor(RadioRequest step) {
        step_ = std::move(step);
        if (cancelled_) {
            step_.cancel();
        }
    }

private:
    bool cancelled_ = false;
    RadioRequest step_;
};

// The user's soundtrack as it was when Radio began.
struct RadioController::Snapshot {
    std::shared_ptr<const PreparedSoundtrack> prepared;
    std::optional<std::filesystem::path> url;
    std::optional<Bookmark> bookmark;
    double progress = 0;
    QString title;
    bool loop = true;
    float volume = kDefaultVolume;
};

// A song being prepared. It carries what it needs from the moment it starts, so later changes
// of the controller's fields do not reach it.
struct RadioController::SongTask {
    std::shared_ptr<Job> job;
    std::uint64_t token = 0;
    std::vector<RadioTrack> tracks;
    QUrl catalogURL;
    std::shared_ptr<const PreparedSoundtrack> prefetched;
    std::vector<int> eligible;
    std::set<int> tried;
};

// The song after the current one, prepared while the current one plays. A listener who skips to
// it before it is ready waits for this preparation instead of starting the same work again.
struct RadioController::AheadSong {
    using Outcome = SongOutcome;

    std::shared_ptr<Job> job = std::make_shared<Job>();
    int song = 0;
    // The preparation has ended (prepared or failed); nobody can wait for it any more.
    bool settled = false;
    // Set once a song task waits for this preparation: receives how it ended.
    std::function<void(Outcome)> waiting;
};

// A full library load.
struct RadioController::LoadTask {
    std::shared_ptr<Job> job;
    std::uint64_t token = 0;
    QUrl url;
    std::shared_ptr<SecurityScopedAccess> access;
    std::optional<std::string> preferredStationID;
    std::optional<std::string> playTrackID;
    bool personal = false;
    bool startPlayback = false;
    int skipped = 0;
    // The personal copy this load replaces; removed once the load has succeeded.
    std::optional<QUrl> replacedCopy;
    std::filesystem::path copyRoot;
};

// A library address made reachable: a local address is looked for in the folder its bookmark
// names (the address's own folder when the bookmark does not resolve), with access held on it.
std::pair<QUrl, std::shared_ptr<SecurityScopedAccess>> reachableAddress(
    const QUrl& url, const std::optional<Bookmark>& folderBookmark);

// A file URL's path.
std::filesystem::path localPath(const QUrl& url);

}  // namespace tess
