#pragma once

#include "app/EditorMetrics.h"

#include <QWidget>

class QHBoxLayout;

namespace tess {

class CanvasActions;
class MainShell;
class StudioTab;
class VisualizerPresetStrip;

// The row under the toolbar: the mode tabs "Visualizers" and "Studio", and the strip of every
// visualizer the pool allows, 90 px high, on the panel colour, with faint lines marking its ends.
// Picking a pill makes it the current visualizer; the strip follows the scene on screen and the
// Studio's reveal requests. Disabled while a video exports.
class VisualizerRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kStripHeight = 90;

    static constexpr int kTabsWidth = 100;

    VisualizerRow(MainShell& shell, CanvasActions& actions, QWidget* parent = nullptr);

    void setMetrics(const EditorMetrics& metrics);
    VisualizerPresetStrip* strip() const { return strip_; }
    StudioTab* visualizersTab() const { return visualizersTab_; }
    StudioTab* studioTab() const { return studioTab_; }

private:
    QWidget* buildTabs(CanvasActions& actions);
    void refresh();
    void refreshTabs();

    MainShell& shell_;
    StudioTab* visualizersTab_ = nullptr;
    StudioTab* studioTab_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    VisualizerPresetStrip* strip_ = nullptr;
};

}  // namespace tess
