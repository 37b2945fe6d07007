/*
 * Loads the built-in song at most once on a worker thread, then installs it on the main thread. A
 * generation counter ties each worker's queued result to the load that started it. cancel() and
 * the destructor bump the counter and join, so stale results are ignored.
 */
#include "app/BuiltInSongLoader.h"

#include "audio/AudioController.h"

#include <QMetaObject>

namespace tess {

BuiltInSongLoader::BuiltInSongLoader(AudioController& audio, Locator locate, QObject* parent)
    : QObject(parent), audio_(audio), locate_(std::move(locate)) {
    if (!locate_) {
        locate_ = [&audio] {
            return audio.bundledSoundtrackLocator ? audio.bundledSoundtrackLocator() : std::nullopt;
        };
    }
}

BuiltInSongLoader::~BuiltInSongLoader() {
    cancel();
}

void BuiltInSongLoader::start() {
    if (started_) {
        return;
    }
    started_ = true;
    if (audio_.selectedURL()) {
        return;
    }
    const auto song = locate_();
    if (!song) {
        return;  // no built-in song: the status keeps its first text
    }
    setBusy(true);
    // The worker carries this number, and finish compares it with the current one.
    const unsigned generation = generation_;
    worker_ = std::thread([this, generation, song = *song] {
        PreparedSoundtrack::Result prepared = PreparedSoundtrack::open(song);
        QMetaObject::invokeMethod(
            this, [this, generation, song, prepared] { finish(generation, song, prepared); },
            Qt::QueuedConnection);
    });
}

void BuiltInSongLoader::cancel() {
    // Any result already queued now fails the generation check in finish.
    ++generation_;
    if (worker_.joinable()) {
        worker_.join();
    }
    setBusy(false);
}

void BuiltInSongLoader::finish(unsigned generation, const std::filesystem::path& song,
                               const PreparedSoundtrack::Result& prepared) {
    // The result belongs to a cancelled load.
    if (generation != generation_) {
        return;
    }
    // The worker has already posted its result, so this join returns once it exits, which lets a
    // later cancel or the destructor find nothing to join.
    if (worker_.joinable()) {
        worker_.join();
    }
    setBusy(false);
    if (audio_.selectedURL()) {
        return;  // the user chose a soundtrack meanwhile
    }
    if (prepared) {
        audio_.install(*prepared);
        return;
    }
    // Loading again on this thread reports why the song cannot be opened, as any other load does.
    audio_.load(song, std::nullopt);
}

void BuiltInSongLoader::setBusy(bool busy) {
    if (busy_ != busy) {
        busy_ = busy;
        Q_EMIT busyChanged(busy);
    }
}

}  // namespace tess
