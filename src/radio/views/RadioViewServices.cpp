#include "radio/views/RadioViewServices.h"

#include "platform/Resources.h"
#include "platform/views/PanelFolders.h"

#include <QFileDialog>

namespace tess {

RadioViewServices RadioViewServices::desktop() {
    RadioViewServices services;
    services.chooseFolder = [](QWidget* parent,
                               const QString& message) -> std::optional<std::filesystem::path> {
        // Music folders are looked for where music lives: the desktop's Music folder, else home.
        const PanelFolders folders;
        const QString start = QString::fromStdString(folders.startFolder(FileKind::audio).string());
        const QString folder = QFileDialog::getExistingDirectory(
            parent, message, start, QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
        if (folder.isEmpty()) {
            return std::nullopt;
        }
        return std::filesystem::path(folder.toStdString());
    };
    // Info values come as text; a JSON boolean true reads "true". Any other value hides the
    // controls. The bundled Info file doesn't change while the application runs, so it is read
    // on the first refresh only, not on every one.
    services.developerMode = [known = std::optional<bool>()]() mutable {
        if (!known) {
            known = Resources::info("TessaluvineRadioDeveloperMode") ==
                    std::optional<std::string>("true");
        }
        return *known;
    };
    return services;
}

}  // namespace tess
