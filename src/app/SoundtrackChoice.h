#pragma once

#include "audio/PreparedSoundtrack.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace tess {

class FilePanels;
class MainShell;

// Choosing what the main window plays: an audio file of the user's own, or a song picked from the
// music library, which is copied into the application's Studio music folder, analysed off the
// main thread and installed with the Studio timeline switched on.
//
// A library song's copy lives in a folder of its own; when its preparation fails, its install
// fails or its import is cancelled, that folder goes, so nothing is left behind. One import runs
// at a time: starting another cancels the one before. Destroying the object cancels the import
// and waits for its worker, so no analysis outlives the controllers it would touch.
class SoundtrackChoice : public QObject {
    Q_OBJECT

public:
    // The import's outcome: none on success, else the description the picker shows.
    using ImportDone = std::function<void(std::optional<QString> error)>;

    // `musicFolder` holds the library songs' copies.
    SoundtrackChoice(MainShell& shell, FilePanels& panels, std::filesystem::path musicFolder,
                     QObject* parent = nullptr);
    ~SoundtrackChoice() override;

    // Asks for an audio file and makes it the soundtrack.
    void selectSoundtrack();

    // Copies the song at `url` (already fetched) under its `title`, prepares it on a worker and
    // installs it; `done` runs on the main thread once it is over, also when cancelled.
    void importLibrarySong(const std::filesystem::path& url, const QString& title, ImportDone done);
    // Cancels the running import: nothing is installed and its copy is removed.
    void cancelImport();
    bool isImporting() const { return !imports_.empty(); }

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    struct Import;
    void finish(const std::shared_ptr<Import>& incoming, PreparedSoundtrack::Result prepared);
    void forget(const std::shared_ptr<Import>& incoming);

    MainShell& shell_;
    FilePanels& panels_;
    std::filesystem::path musicFolder_;
    std::vector<std::shared_ptr<Import>> imports_;
};

}  // namespace tess
