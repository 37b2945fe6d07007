#pragma once

#include "audio/PreparedSoundtrack.h"
#include "audio/SecurityScopedAccess.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

namespace tess {

class FilePanels;
class MainShell;
struct RavellineProject;

// Opening and saving project documents from the main window, with the outcome in its status
// message.
//
// Opening checks everything before anything changes: the document's rules, its soundtrack (found
// through its bookmark, its path, or a file the user locates) opened and analysed, and the
// timeline's length against that soundtrack. A project that fails leaves the soundtrack, the
// timeline, the looks and the export format as they were; only Radio has ended. Saving writes
// beside the destination and renames into place, so a failed save leaves the previous file whole.
//
// Both run on the main thread and block it while their panels are shown and the soundtrack is
// analysed; busyChanged() brackets the analysis.
class ProjectDocuments : public QObject {
    Q_OBJECT

public:
    ProjectDocuments(MainShell& shell, FilePanels& panels, QObject* parent = nullptr);

    // Asks for a project and opens it.
    void openProject();
    // Opens a project named outside the window: on the command line or by a second launch.
    void openProjectFile(const std::filesystem::path& file);
    // Asks for a destination and saves the project there.
    void saveProject();
    // Saves the project at `file`; true when it was written.
    bool saveProjectFile(const std::filesystem::path& file);

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    using Prepared = std::shared_ptr<const PreparedSoundtrack>;

    // The project's soundtrack opened and analysed, else a file the user locates in its place;
    // none when neither opens.
    std::optional<Prepared> prepareSoundtrack(const std::filesystem::path& location,
                                              const std::optional<Bookmark>& bookmark);
    void apply(const RavellineProject& project, const Prepared& soundtrack);
    void setMessage(const QString& message);

    MainShell& shell_;
    FilePanels& panels_;
};

}  // namespace tess
