#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tess {

// What a file panel lists and, when saving, the extension it gives a name without one.
enum class FileKind { any, audio, project, video };

// An open panel: one existing file, no folders.
struct OpenPanelRequest {
    // The line that tells the user what to choose.
    std::string message;
    FileKind kind = FileKind::any;
};

// A save panel. Empty texts keep the panel's own.
struct SavePanelRequest {
    std::string title;
    std::string confirmLabel;
    std::string message;
    std::string proposedName;
    FileKind kind = FileKind::any;
};

// The desktop's modal file panels. Each call blocks until the user answers and gives the chosen
// file, or none when the panel was cancelled. Tests answer with scripted files.
class FilePanels {
public:
    virtual ~FilePanels() = default;

    virtual std::optional<std::filesystem::path> openFile(const OpenPanelRequest& request) = 0;
    virtual std::optional<std::filesystem::path> saveFile(const SavePanelRequest& request) = 0;
};

}  // namespace tess
