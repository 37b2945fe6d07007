#pragma once

#include "controls/StudioButton.h"
#include "radio/views/RadioViewServices.h"

namespace tess {

class RadioController;

// The menu that chooses what Radio plays: all music, a station, the favorite songs or the
// personal music folder; it also copies a new music folder in and switches shuffling. Its label
// names the current source; no entry is marked. It keeps no state of its own.
class RadioMusicGroupPicker : public StudioButton {
    Q_OBJECT
public:
    RadioMusicGroupPicker(RadioController& radio, RadioViewServices services,
                          QWidget* parent = nullptr);

    // Rebuilds the entries from the controller (done each time the menu opens).
    void rebuildMenu();

private:
    void refresh();
    void chooseMusicFolder();

    RadioController& radio_;
    RadioViewServices services_;
};

}  // namespace tess
