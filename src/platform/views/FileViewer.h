#pragma once

#include <QString>

#include <filesystem>
#include <memory>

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

    // The desktop's file manager; one for the run.
    static FileViewer& desktop();
};

}  // namespace tess
