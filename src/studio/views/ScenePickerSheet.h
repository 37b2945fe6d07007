#pragma once

#include <QWidget>

#include <functional>

#include "library/views/VisualizerBrowser.h"

namespace tess {

class ProjectMPresets;
class StudioButton;

// The sheet that chooses a visualizer for one timeline section: the whole library browser,
// headed with the section's number, and a Cancel button. It performs nothing itself: a choice
// and Cancel run the editor's actions.
class ScenePickerSheet : public QWidget {
    Q_OBJECT
public:
    // `index` is the section's place in the timeline, `selected` its visualizer.
    ScenePickerSheet(ProjectMPresets& library, int index, int selected,
                     VisualizerBrowser::Appearance appearance, VisualizerBrowser::Choose choose,
                     std::function<void()> cancel, QWidget* parent = nullptr);

    int index() const { return index_; }
    VisualizerBrowser* browser() const { return browser_; }
    StudioButton* cancelButton() const { return cancel_; }

private:
    int index_;
    VisualizerBrowser* browser_ = nullptr;
    StudioButton* cancel_ = nullptr;
};

}  // namespace tess
