#pragma once

#include "app/EditorMetrics.h"

#include <QWidget>

class QHBoxLayout;

namespace tess {

class MainShell;
class VisualizerPresetStrip;

// The row under the toolbar: the strip of every visualizer the pool allows, 90 px high, on the
// panel colour, with faint lines marking its ends. Picking a pill makes it the current
// visualizer; the strip follows the scene on screen and the Studio's reveal requests. Disabled
// while a video exports.
class VisualizerRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kStripHeight = 90;

    explicit VisualizerRow(MainShell& shell, QWidget* parent = nullptr);

    void setMetrics(const EditorMetrics& metrics);
    VisualizerPresetStrip* strip() const { return strip_; }

private:
    void refresh();

    MainShell& shell_;
    QHBoxLayout* row_ = nullptr;
    VisualizerPresetStrip* strip_ = nullptr;
};

}  // namespace tess
