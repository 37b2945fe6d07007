#pragma once

#include "app/EditorMetrics.h"
#include "onboarding/views/RavellineThanksView.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tess {

class AppCommands;
class CanvasActions;
class CanvasArea;
class EditorToolbar;
class FileViewer;
class HelpSheet;
class LookPanel;
class MainShell;
class ProjectSettingsSheet;
class SoundtrackControls;
class StatusLineView;
class StudioTimelineView;
class TessaluvineLibraryView;
class VisualizerRow;

// The editor: the toolbar, the visualizer row, the canvas column beside the inspector column, and
// the status line, on the editor's background. It derives its compactness and narrow flag from
// its own size on every resize, and presents the library and help sheets while the shell says
// they are up.
class EditorView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInspectorWidth = 300;

    // `canvas` is the live picture; the editor owns it from then on. `files` shows saved videos
    // (the desktop's file manager unless given).
    EditorView(MainShell& shell, AppCommands& commands, QWidget* canvas, QWidget* parent = nullptr,
               FileViewer* files = nullptr);

    const EditorMetrics& metrics() const { return metrics_; }
    EditorToolbar* toolbar() const { return toolbar_; }
    VisualizerRow* visualizerRow() const { return row_; }
    StatusLineView* statusLine() const { return status_; }
    QWidget* canvas() const { return canvas_; }
    CanvasArea* canvasArea() const { return canvasArea_; }
    CanvasActions* canvasActions() const { return actions_; }
    // The place of the Studio timeline under the canvas; shown, with its divider, only in Studio
    // mode. Its layout takes the timeline.
    QWidget* studioTimelineSlot() const { return studioSlot_; }
    // The Studio timeline editor in that place.
    StudioTimelineView* studioTimeline() const { return studioTimeline_; }
    SoundtrackControls* soundtrackControls() const { return soundtrack_; }
    QWidget* inspectorColumn() const { return inspector_; }
    LookPanel* inspector() const { return inspectorView_; }
    ProjectSettingsSheet* projectSettingsSheet() const;
    TessaluvineLibraryView* librarySheet() const;
    HelpSheet* helpSheet() const;
    // What the help sheet's rating and support actions reach; without it they are disabled.
    void setSupport(RavellineThanksView::Support support) { support_.emplace(support); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMetrics();
    void syncSheets();
    void refreshStudioSlot();
    void refreshExporting();

    MainShell& shell_;
    AppCommands& commands_;
    EditorMetrics metrics_;
    EditorToolbar* toolbar_ = nullptr;
    VisualizerRow* row_ = nullptr;
    QWidget* canvas_ = nullptr;
    CanvasActions* actions_ = nullptr;
    CanvasArea* canvasArea_ = nullptr;
    QWidget* studioSlot_ = nullptr;
    QWidget* studioDivider_ = nullptr;
    StudioTimelineView* studioTimeline_ = nullptr;
    QWidget* soundtrackRow_ = nullptr;
    SoundtrackControls* soundtrack_ = nullptr;
    QWidget* inspector_ = nullptr;
    StatusLineView* status_ = nullptr;
    QPointer<TessaluvineLibraryView> librarySheet_;
    QPointer<HelpSheet> helpSheet_;
    QPointer<ProjectSettingsSheet> projectSettingsSheet_;
    LookPanel* inspectorView_ = nullptr;
    std::optional<RavellineThanksView::Support> support_;
};

}  // namespace tess
