#pragma once

#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>

namespace tess {

// Shows a file in the desktop's file manager. Views take a FileViewer& so that tests can record
// what would be shown instead of opening windows.
class FileViewer {
public:
    virtual ~FileViewer() = default;

    // Opens the file's folder with the file selected: through the file manager's D-Bus service
    // (org.freedesktop.FileManager1), else by opening the folder. Returns at once.
    virtual void reveal(const std::filesystem::path& file) = 0;

    // The file's address as the file manager's service takes it: a percent-encoded file URI, so
    // names with spaces, "#", "%" or non-ASCII letters reach it unchanged.
    static QString itemUri(const std::filesystem::path& file);
    // The file's (or folder's) file URL, from the path's bytes as the file system names them.
    static QUrl fileUrl(const std::filesystem::path& file);

    // The desktop's file manager, telling no one when nothing opens; one for the run.
    static FileViewer& desktop();
};

// The desktop's way of showing a file: the file manager's service selects it; when no file manager
// answers, the folder is opened with the desktop's handler for folders; when that fails too,
// `nothingOpened` hears of it with the file, so the user can be told where it is.
class DesktopFileViewer final : public FileViewer {
public:
    // Each way answers once, later or at once, whether it opened anything.
    using Answer = std::function<void(bool opened)>;
    struct Ways {
        // Asks the file manager's service to show the item (its URI).
        std::function<void(const QString& itemUri, Answer answer)> showItem;
        // Opens a folder (a file URL) in whatever the desktop opens folders with.
        std::function<void(const QUrl& folder, Answer answer)> openFolder;
    };
    // The session bus's FileManager1, and xdg-open (or Qt's desktop services without it).
    static Ways systemWays();

    explicit DesktopFileViewer(std::function<void(const std::filesystem::path&)> nothingOpened,
                               Ways ways = systemWays());

    void reveal(const std::filesystem::path& file) override;

private:
    std::function<void(const std::filesystem::path&)> nothingOpened_;
    Ways ways_;
};

}  // namespace tess
