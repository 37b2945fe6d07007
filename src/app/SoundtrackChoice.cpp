/*
 * Sets the main window's soundtrack, either from a file the user picks or from a music-library
 * song imported on a worker thread. An import copies the song into its own folder under
 * musicFolder_, opens it there off the main thread, and hands the result back through a queued
 * call to finish, which installs it on the main thread. Each Import is shared between the list
 * imports_ and its worker, so it stays alive until both are done with it. Cancellation is a flag
 * the worker checks and finish checks again; every path that does not install removes the copy's
 * folder.
 */
#include "app/SoundtrackChoice.h"

#include "app/AppStrings.h"
#include "app/BusyScope.h"
#include "app/MainShell.h"
#include "audio/AudioController.h"
#include "platform/FilePanels.h"
#include "radiolibrary/StudioMusicStorage.h"
#include "studio/StudioStore.h"
#include "studio/StudioStrings.h"

#include <QMetaObject>

#include <algorithm>
#include <system_error>

namespace tess {
namespace {

namespace fs = std::filesystem;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Removes a copy's own folder; a failure to remove is not the user's concern.
void removeCopy(const std::optional<fs::path>& folder) {
    // No folder means nothing was copied, or the copy was already removed and the folder reset.
    if (folder) {
        std::error_code ignored;
        fs::remove_all(*folder, ignored);
    }
}

}  // namespace

// One library song on its way in. The worker writes `folder` before it hands its result to the
// main thread; the main thread reads it only after that hand-over or after joining the worker.
struct SoundtrackChoice::Import {
    QString title;
    ImportDone done;
    std::atomic<bool> cancelled{false};
    std::optional<fs::path> folder;
    std::optional<std::string> failure;
    std::thread worker;
};

SoundtrackChoice::SoundtrackChoice(MainShell& shell, FilePanels& panels, fs::path musicFolder,
                                   QObject* parent)
    : QObject(parent), shell_(shell), panels_(panels), musicFolder_(std::move(musicFolder)) {}

SoundtrackChoice::~SoundtrackChoice() {
    // All imports are flagged first, so every worker sees the cancel before the first join starts
    // blocking.
    for (const auto& incoming : imports_) {
        incoming->cancelled = true;
    }
    for (const auto& incoming : imports_) {
        if (incoming->worker.joinable()) {
            incoming->worker.join();
        }
        // A result that was handed over but never taken leaves its copy behind otherwise.
        removeCopy(incoming->folder);
    }
}

void SoundtrackChoice::selectSoundtrack() {
    const auto file = panels_.openFile({app_strings::kChooseSoundtrack, FileKind::audio});
    // The user closed the panel without choosing, so the current soundtrack and Radio are left as
    // they are.
    if (!file) {
        return;
    }
    shell_.leaveRadio();
    const BusyScope busy(*this);
    // The message is cleared only when the load succeeds, so a failure message stays on screen.
    if (shell_.controllers().audio.load(*file, std::nullopt)) {
        shell_.setMessage({});
    }
}

void SoundtrackChoice::importLibrarySong(const fs::path& url, const QString& title,
                                         ImportDone done) {
    // Only flags earlier imports; they stay in imports_ until their own finish runs, so
    // isImporting can be true for several at once.
    cancelImport();
    auto incoming = std::make_shared<Import>();
    incoming->title = title;
    incoming->done = std::move(done);
    imports_.push_back(incoming);
    // The worker copies the title, the source path and the music folder, and holds incoming
    // through its own shared_ptr, so it touches no member of this object except the queued call
    // back to it.
    incoming->worker = std::thread([this, incoming, url, name = title.toStdString(),
                                    folder = musicFolder_] {
        const auto copied = StudioMusicStorage::copy(url, name, folder);
        // When the copy fails there is no folder to remove; the failure text is kept for finish,
        // which reports it ahead of any other outcome.
        if (!copied) {
            incoming->failure = copied.error().message;
            QMetaObject::invokeMethod(
                this,
                [this, incoming] {
                    finish(incoming, PreparedSoundtrack::Result(Unexpected(SoundtrackError{})));
                },
                Qt::QueuedConnection);
            return;
        }
        // The copy's parent is its own folder, and the whole folder is removed later, not just the
        // file.
        incoming->folder = copied->parent_path();
        PreparedSoundtrack::Result prepared =
            incoming->cancelled ? PreparedSoundtrack::Result(Unexpected(SoundtrackError{}))
                                : PreparedSoundtrack::open(*copied);
        // A cancel that arrives while the song is being opened is caught here too, and its copy
        // goes before the hand-over.
        if (!prepared || incoming->cancelled) {
            removeCopy(incoming->folder);
            incoming->folder.reset();
        }
        QMetaObject::invokeMethod(
            this, [this, incoming, prepared = std::move(prepared)] { finish(incoming, prepared); },
            Qt::QueuedConnection);
    });
}

void SoundtrackChoice::cancelImport() {
    for (const auto& incoming : imports_) {
        incoming->cancelled = true;
    }
}

void SoundtrackChoice::finish(const std::shared_ptr<Import>& incoming,
                              PreparedSoundtrack::Result prepared) {
    // The worker has already posted this call as its last step, so the join returns promptly, and
    // the import leaves the list before done can start another.
    forget(incoming);
    // A copy of done is taken first, so the callback remains valid even if it starts another
    // import.
    const ImportDone done = incoming->done;
    auto reply = [&done](std::optional<QString> error) {
        if (done) {
            done(std::move(error));
        }
    };
    if (incoming->failure) {
        reply(QString::fromStdString(*incoming->failure));
        return;
    }
    if (incoming->cancelled) {
        // A cancel can land after the worker's last check, when the copy has survived; removing it
        // here leaves nothing behind in that case.
        removeCopy(incoming->folder);
        reply(text(app_strings::kSongImportCancelled));
        return;
    }
    if (!prepared) {
        // The worker has already removed the copy when opening failed, so there is nothing to
        // remove here.
        reply(QString::fromStdString(prepared.error().message));
        return;
    }
    const AppControllers& c = shell_.controllers();
    shell_.leaveRadio();
    // A library song always opens the Studio timeline.
    c.studio.setStudio(true);
    if (!c.audio.install(*prepared, incoming->title)) {
        removeCopy(incoming->folder);
        reply(text(strings::studio::kCorruptFile));
        return;
    }
    shell_.setMessage({});
    reply(std::nullopt);
}

void SoundtrackChoice::forget(const std::shared_ptr<Import>& incoming) {
    if (incoming->worker.joinable()) {
        incoming->worker.join();
    }
    // Erase and remove drops this import wherever it sits in the list; other pending imports stay
    // in it.
    imports_.erase(std::remove(imports_.begin(), imports_.end(), incoming), imports_.end());
}

}  // namespace tess
