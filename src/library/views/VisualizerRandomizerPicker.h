#pragma once

#include <QPointer>

#include "controls/StudioButton.h"
#include "library/views/VisualizerPoolSettings.h"

namespace tess {

class ProjectMPresets;

// The menu that chooses what the randomizers draw from (all, favorites, one category, or the
// custom pool) and opens the pool settings. A choice takes effect at once.
class VisualizerRandomizerPicker : public StudioButton {
    Q_OBJECT
public:
    explicit VisualizerRandomizerPicker(ProjectMPresets& library, bool compact = false,
                                        bool fillsWidth = false, QWidget* parent = nullptr);

    // Rebuilds the menu's entries from the library (done each time it opens).
    void rebuildMenu();
    VisualizerPoolSettings* settings() const { return settings_; }
    void openSettings();

private:
    void refresh();

    ProjectMPresets& library_;
    QPointer<VisualizerPoolSettings> settings_;
};

}  // namespace tess
