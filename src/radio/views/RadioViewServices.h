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
    // A modal panel that chooses one existing folder; none when cancelled. `message` tells the
    // user what to choose.
    using ChooseFolder =
        std::function<std::optional<std::filesystem::path>(QWidget* parent, const QString&)>;

    ChooseFolder chooseFolder;
    // Asked on each refresh of the radio sheet: true shows the catalogue address and local
    // library controls.
    std::function<bool()> developerMode;

    // The desktop's folder panel, and the Info key "TessaluvineRadioDeveloperMode" holding the
    // boolean true.
    static RadioViewServices desktop();
};

}  // namespace tess
