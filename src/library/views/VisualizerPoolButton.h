#pragma once

#include <QPointer>

#include "controls/StudioButton.h"
#include "library/views/VisualizerPoolSettings.h"

namespace tess {

class ProjectMPresets;

// Shows the state of the visualizer pool and opens the pool settings under itself.
class VisualizerPoolButton : public StudioButton {
    Q_OBJECT
public:
    explicit VisualizerPoolButton(ProjectMPresets& library, bool compact = false,
                                  QWidget* parent = nullptr);

    // The open settings popover, if any.
    VisualizerPoolSettings* settings() const { return settings_; }

private:
    void refresh();

    ProjectMPresets& library_;
    QPointer<VisualizerPoolSettings> settings_;
};

}  // namespace tess
