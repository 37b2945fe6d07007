/*
 * Runs the steps that follow the main window's content coming into view; without a Radio port the
 * Radio steps are skipped, but the life cycle is still attached, with a null Radio pointer.
 */
#include "app/ContentAppearance.h"

#include "app/AppLifecycle.h"
#include "app/BuiltInSongLoader.h"
#include "app/RadioPort.h"
#include "studio/StudioStore.h"

namespace tess {

void contentAppeared(const AppControllers& controllers, BuiltInSongLoader& songLoader,
                     AppLifecycle& lifecycle) {
    controllers.studio.apply(controllers.render);
    songLoader.start();
    if (controllers.radio != nullptr) {
        controllers.radio->attach(controllers.audio);
        controllers.radio->refreshFavoriteSongs();
    }
    lifecycle.attach(&controllers.audio, controllers.radio);
}

}  // namespace tess
