#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace tess {

// What the radio screens ask of the desktop and the build: a folder panel and whether the
// developer controls show. Tests answer both.
struct RadioViewServices {
    // What a folder panel says: a short title for its window bar, and the line in the panel
    // that tells the user what to choose.
    struct FolderRequest {
        QString title;
        QString message;
    };
    // A modal panel that chooses one existing folder; none when cancelled.
    using ChooseFolder = std::function<std::optional<std::filesystem::path>(
        QWidget* parent, const FolderRequest& request)>;

    ChooseFolder chooseFolder;
    // Asked on each refresh of the radio sheet: true shows the catalogue address and local
    // library controls.
    std::function<bool()> developerMode;

    // The desktop's folder panel, and the Info key "TessaluvineRadioDeveloperMode" holding the
    // boolean true.
    static RadioViewServices desktop();
};

}  // namespace tess
