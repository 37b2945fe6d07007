#pragma once

#include "platform/FilePanels.h"
#include "platform/views/PanelFolders.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tess {

// The file panels as Qt's own file dialogs, modal over a window. The dialog's message goes on a
// line above the file list, since the dialog has no message area of its own. Each panel starts
// where its `folders` say (the last folder used for its kind of file, else the desktop's one).
class DialogFilePanels final : public FilePanels {
public:
    // `window` is the window the panels belong to; they centre over it while it exists.
    explicit DialogFilePanels(QWidget* window = nullptr, SettingsStore* store = nullptr)
        : window_(window), folders_(store) {}

    std::optional<std::filesystem::path> openFile(const OpenPanelRequest& request) override;
    std::optional<std::filesystem::path> saveFile(const SavePanelRequest& request) override;

    // A folder panel: its title on the window bar, its message on the line in the panel, and
    // the folder it starts in.
    struct FolderRequest {
        std::string title;
        std::string message;
        std::filesystem::path start;
    };
    // Chooses one existing folder, modal over `parent`'s window; none when cancelled.
    static std::optional<std::filesystem::path> chooseFolder(QWidget* parent,
                                                             const FolderRequest& request);

    // The name filter and the extension a name without one gets, for a kind of file.
    static QString nameFilter(FileKind kind);
    static QString defaultSuffix(FileKind kind);

private:
    QPointer<QWidget> window_;
    PanelFolders folders_;
};

}  // namespace tess
