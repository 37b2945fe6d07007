#include "radio/views/RadioViewServices.h"

#include "platform/Resources.h"
#include "platform/views/DialogFilePanels.h"
#include "platform/views/PanelFolders.h"

namespace tess {

RadioViewServices RadioViewServices::desktop() {
    RadioViewServices services;
    services.chooseFolder = [](QWidget* parent, const FolderRequest& request) {
        // Music folders are looked for where music lives: the desktop's Music folder, else home.
        const PanelFolders folders;
        return DialogFilePanels::chooseFolder(parent,
                                              {.title = request.title.toStdString(),
                                               .message = request.message.toStdString(),
                                               .start = folders.startFolder(FileKind::audio)});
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
