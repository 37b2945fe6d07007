#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

#include "controls/StudioButton.h"

namespace tess {

class ProjectMPresets;

// What the backup menu asks of a file panel.
struct FilePanelRequest {
    enum class Kind { save, open };
    Kind kind = Kind::open;
    QString title;
    QString message;
    QString suggestedName;  // save only
};

// The browser's "Back up favorites" menu: export to a chosen file, import from one, and open the
// folder of the automatic backups (saying where it is when nothing opens it). It keeps the result
// of its last action for the status line.
class FavoritesBackupMenu : public StudioButton {
    Q_OBJECT
public:
    using Completion = std::function<void(std::optional<std::filesystem::path>)>;
    // Runs a file panel and calls the completion with the chosen file, or nothing when cancelled.
    using FilePanel =
        std::function<void(const FilePanelRequest&, QWidget* parent, Completion completion)>;
    // Opens a folder in the file manager and answers, later or at once, whether anything opened.
    using OpenFolder =
        std::function<void(const std::filesystem::path&, std::function<void(bool opened)>)>;

    explicit FavoritesBackupMenu(ProjectMPresets& library, QWidget* parent = nullptr);

    void setFilePanel(FilePanel panel) { panel_ = std::move(panel); }
    void setOpenFolder(OpenFolder open) { openFolder_ = std::move(open); }

    void exportFavorites();
    void importFavorites();
    void rebuildMenu();
    void showAutomaticBackups(const std::filesystem::path& folder);

    const QString& message() const { return message_; }
    bool failed() const { return failed_; }

    // The standard panels: a dialog on the active window (window-modal there), else its own.
    static void runFileDialog(const FilePanelRequest& request, QWidget* parent,
                              Completion completion);

Q_SIGNALS:
    void statusChanged();

private:
    void report(QString message, bool failed);

    ProjectMPresets& library_;
    FilePanel panel_;
    OpenFolder openFolder_;
    QString message_;
    bool failed_ = false;
};

}  // namespace tess
