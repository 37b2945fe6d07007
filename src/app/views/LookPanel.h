#pragma once

#include "app/LookEditor.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace tess {

class FileViewer;
class MainShell;
class StudioButton;
class StudioSwitch;
class ValueSlider;

// The inspector: the look controls of the visualizer on screen, beside the canvas. A native scene
// gets the palette list and its own slider labels, a projectM preset a short notice instead;
// the strobe's rows show while the strobe is on. Each control writes the render parameters and
// stores the look (LookEditor). Under the controls, after a successful export, "Show in File
// Manager" reveals the saved video. Everything but that button is disabled while a video exports.
class LookPanel : public QWidget {
    Q_OBJECT

public:
    LookPanel(MainShell& shell, FileViewer& files, QWidget* parent = nullptr);

    LookEditor& editor() { return editor_; }
    // The slider of a row on show; null when the current scene has no such row.
    ValueSlider* slider(LookField field) const;

private:
    struct Row {
        LookField field;
        QLabel* value;
        ValueSlider* slider;
    };

    QWidget* buildTitleRow();
    QWidget* buildRow(const InspectorRow& setting);
    QWidget* buildPalettes();
    void rebuild();
    void refreshValues();
    void refreshExport();

    MainShell& shell_;
    FileViewer& files_;
    LookEditor editor_;
    QVBoxLayout* column_ = nullptr;
    QWidget* controls_ = nullptr;
    QWidget* body_ = nullptr;
    StudioSwitch* strobe_ = nullptr;
    StudioButton* showFile_ = nullptr;
    std::vector<Row> rows_;
    std::vector<QAbstractButton*> palettes_;
    int builtScene_ = -1;
    bool builtStrobe_ = false;
};

}  // namespace tess
