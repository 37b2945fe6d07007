#pragma once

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

    // The desktop's file manager; one for the run.
    static FileViewer& desktop();
};

}  // namespace tess
