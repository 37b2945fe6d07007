#pragma once

#include "app/AppControllers.h"

namespace tess {

class AppLifecycle;
class BuiltInSongLoader;

// What runs each time the main window's content comes into view, in order: the stored look of
// the visualizer on screen (or its default look) goes onto the main render parameters; the
// built-in song starts loading when no soundtrack is chosen (only the first time); Radio gets the
// audio controller it plays through and brings its favorite songs in step with their libraries;
// the life cycle gets the controllers it shuts down.
void contentAppeared(const AppControllers& controllers, BuiltInSongLoader& songLoader,
                     AppLifecycle& lifecycle);

}  // namespace tess
