#pragma once

#include "app/EditorMetrics.h"

#include <QWidget>

class QHBoxLayout;

namespace tess {

class AppUpdateButton;
class MainShell;
class StudioButton;
class VisualizerRandomizerPicker;

// The editor's toolbar: random visualizer, the randomizer group, the update reminder, then
// Library, Radio, project open, save and settings, "Save video" and help. Items whose service is
// not part of this build are shown disabled; the update reminder shows only while a newer version
// is known. The whole row is disabled while a video exports. A window too narrow for the row
// first closes up the spacing between the items, then cuts the randomizer picker's text.
class EditorToolbar : public QWidget {
    Q_OBJECT

public:
    explicit EditorToolbar(MainShell& shell, QWidget* parent = nullptr);

    // Tightens the vertical insets with the compactness and makes the ordinary buttons compact in
    // a narrow window.
    void setMetrics(const EditorMetrics& metrics);
    const EditorMetrics& metrics() const { return metrics_; }

    StudioButton* randomButton() const { return random_; }
    VisualizerRandomizerPicker* randomizerPicker() const { return picker_; }
    AppUpdateButton* updateButton() const { return update_; }
    StudioButton* libraryButton() const { return library_; }
    StudioButton* radioButton() const { return radio_; }
    StudioButton* openProjectButton() const { return openProject_; }
    StudioButton* saveProjectButton() const { return saveProject_; }
    StudioButton* projectSettingsButton() const { return projectSettings_; }
    StudioButton* saveVideoButton() const { return saveVideo_; }
    StudioButton* helpButton() const { return help_; }
    // The buttons in the row's ordinary style, which turn compact in a narrow window.
    std::vector<StudioButton*> ordinaryButtons() const;

protected:
    bool event(QEvent* event) override;

private:
    // The row's width with every item at its size hint and `spacing` between items.
    // The row's least width without spacing, and the gaps that spacing goes into.
    struct RowWidth {
        int items = 0;
        int gaps = 0;
    };
    RowWidth rowWidth() const;
    void fitSpacing();
    StudioButton* addButton(const char* title, const char* symbol, const char* name);
    void refresh();

    MainShell& shell_;
    EditorMetrics metrics_;
    QHBoxLayout* row_ = nullptr;
    StudioButton* random_ = nullptr;
    VisualizerRandomizerPicker* picker_ = nullptr;
    AppUpdateButton* update_ = nullptr;
    StudioButton* library_ = nullptr;
    StudioButton* radio_ = nullptr;
    StudioButton* openProject_ = nullptr;
    StudioButton* saveProject_ = nullptr;
    StudioButton* projectSettings_ = nullptr;
    StudioButton* saveVideo_ = nullptr;
    StudioButton* help_ = nullptr;
};

}  // namespace tess
