/*
 * Builds the editor's widget tree once, in the constructor. The tree is a vertical column holding
 * the toolbar, the visualizer row, a horizontal split of the canvas column and a fixed-width
 * scrolling inspector, and the status line, with dividers between them. After that, signals drive
 * the view. Resizes recompute EditorMetrics and push them to the toolbar, row, soundtrack and
 * timeline. The studio store's mode shows or hides the timeline slot. The exporter's state is
 * forwarded to the soundtrack and timeline. The shell's sheetsChanged presents or dismisses the
 * library, project-settings and help sheets to match the shell's flags, each sheet held by a
 * QPointer that reads null once the sheet is gone.
 */
#include "app/views/EditorView.h"
#include "app/views/AppUpdateButton.h"

#include "app/AppCommands.h"
#include "app/CanvasActions.h"
#include "app/ExportPort.h"
#include "app/MainShell.h"
#include "app/RadioControllerPort.h"
#include "app/views/CanvasArea.h"
#include "app/views/EditorToolbar.h"
#include "app/views/HelpSheet.h"
#include "app/views/LookPanel.h"
#include "app/views/PanelLabel.h"
#include "app/views/ProjectSettingsSheet.h"
#include "app/views/SoundtrackControls.h"
#include "app/views/StatusLineView.h"
#include "app/views/VisualizerRow.h"
#include "controls/StudioTheme.h"
#include "platform/MainLoop.h"
#include "platform/views/FileViewer.h"
#include "platform/views/SheetHost.h"
#include "radio/views/TessaluvineLibraryView.h"
#include "studio/StudioStore.h"
#include "studio/views/StudioTimelineView.h"
#include "studio/views/TimelineSheets.h"
#include "visuals/RenderState.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tess {
namespace {

// Paints the widget's Window role in one solid colour; without autoFillBackground the palette
// colour would not be drawn behind the widget's children.
void fill(QWidget* widget, const QColor& color) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

}  // namespace

EditorView::EditorView(MainShell& shell, AppCommands& commands, QWidget* canvas, QWidget* parent,
                       FileViewer* files)
    : QWidget(parent), shell_(shell), commands_(commands), canvas_(canvas) {
    setObjectName(QStringLiteral("editor"));
    fill(this, StudioTheme::background());
    // The keyboard's home is the canvas, where nothing keeps Space: the editor hands it there
    // when given the focus, and a click on an empty part of the editor gives it.
    setFocusPolicy(Qt::ClickFocus);

    // Zero margins and spacing here and in the nested layouts let the dividers sit flush against
    // the panels they separate.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toolbar_ = new EditorToolbar(shell_);
    // The update button gets the commands' updater before the toolbar joins the layout.
    toolbar_->updateButton()->setUpdater(commands.updater());
    column->addWidget(toolbar_);
    column->addWidget(panelDivider(Qt::Horizontal));
    // Parented to the editor, so it is deleted with it; the visualizer row and the canvas area
    // both take this one object by reference, so canvas operations from either go through the same
    // actions.
    actions_ = new CanvasActions(shell_, this);
    row_ = new VisualizerRow(shell_, *actions_);
    column->addWidget(row_);
    column->addWidget(panelDivider(Qt::Horizontal));

    auto* main = new QHBoxLayout;
    main->setSpacing(0);
    auto* canvasColumn = new QWidget;
    canvasColumn->setObjectName(QStringLiteral("canvasColumn"));
    fill(canvasColumn, Qt::black);
    auto* canvasLayout = new QVBoxLayout(canvasColumn);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    canvasLayout->setSpacing(0);
    canvasArea_ = new CanvasArea(shell_, *actions_, canvas_);
    // Stretch 1 gives the canvas all spare height; the timeline slot, its divider and the
    // soundtrack row below keep their size hints.
    canvasLayout->addWidget(canvasArea_, 1);
    canvasLayout->addWidget(panelDivider(Qt::Horizontal));
    studioSlot_ = new QWidget;
    studioSlot_->setObjectName(QStringLiteral("studioTimelineSlot"));
    auto* slotLayout = new QVBoxLayout(studioSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->setSpacing(0);
    const AppControllers& controllers = shell_.controllers();
    // The timeline is wired to the shared controllers and the Qt main loop; its callback asks the
    // shell to present Studio.
    studioTimeline_ = new StudioTimelineView({.studio = controllers.studio,
                                              .render = controllers.render,
                                              .audio = controllers.audio,
                                              .library = controllers.library,
                                              .loop = MainLoop::qt()},
                                             [this] { shell_.presentStudio(); });
    // Notices from the timeline, and lines from its sheets just below, both end on the shell's
    // message line.
    connect(studioTimeline_, &StudioTimelineView::notice, &shell_, &MainShell::setMessage);
    TimelineSheets::attach(*studioTimeline_,
                           [this](const QString& line) { shell_.setMessage(line); });
    slotLayout->addWidget(studioTimeline_);
    canvasLayout->addWidget(studioSlot_);
    // Kept in a member so refreshStudioSlot can hide the divider together with the slot.
    studioDivider_ = panelDivider(Qt::Horizontal);
    canvasLayout->addWidget(studioDivider_);
    soundtrackRow_ = new QWidget;
    soundtrackRow_->setObjectName(QStringLiteral("soundtrackRow"));
    fill(soundtrackRow_, StudioTheme::panel());
    auto* soundtrackLayout = new QVBoxLayout(soundtrackRow_);
    // The soundtrack row's margins are not set here; applyMetrics sets them from the current size.
    soundtrack_ = new SoundtrackControls(shell_.controllers().audio, MainLoop::qt());
    soundtrackLayout->addWidget(soundtrack_);
    canvasLayout->addWidget(soundtrackRow_);
    // The canvas column takes stretch 1 while the inspector has a fixed kInspectorWidth (300), so
    // all horizontal resizing goes to the canvas.
    main->addWidget(canvasColumn, 1);
    main->addWidget(panelDivider(Qt::Vertical));

    auto* inspector = new QScrollArea;
    inspector->setObjectName(QStringLiteral("inspectorColumn"));
    inspector->setFixedWidth(kInspectorWidth);
    inspector->setFrameShape(QFrame::NoFrame);
    // An always-present vertical bar keeps the inspector's content width the same whether its
    // panel overflows or not.
    inspector->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    inspector->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inspector->setStyleSheet(StudioTheme::scrollBarStyleSheet());
    // Its controls are the stops; the area itself would be one without a ring.
    inspector->setFocusPolicy(Qt::NoFocus);
    // With no FileViewer given, both the inspector here and the status line below fall back to
    // FileViewer::desktop().
    inspectorView_ = new LookPanel(shell_, files != nullptr ? *files : FileViewer::desktop());
    fill(inspectorView_, StudioTheme::panel());
    inspector->setWidget(inspectorView_);
    // A resizable widget lets the LookPanel follow the viewport's width; height beyond the
    // viewport scrolls.
    inspector->setWidgetResizable(true);
    fill(inspector, StudioTheme::panel());
    inspector_ = inspector;
    main->addWidget(inspector_);
    column->addLayout(main, 1);

    column->addWidget(panelDivider(Qt::Horizontal));
    status_ = new StatusLineView(shell_, files != nullptr ? *files : FileViewer::desktop());
    column->addWidget(status_);
    // Focus given to the editor passes on to the canvas, which together with ClickFocus sends the
    // keyboard there after a click on empty editor space.
    setFocusProxy(canvas_);

    connect(&shell_, &MainShell::sheetsChanged, this, &EditorView::syncSheets);
    connect(&shell_.controllers().studio, &StudioStore::isStudioChanged, this,
            &EditorView::refreshStudioSlot);
    // The exporter may be absent; then no signal is connected, but refreshExporting still runs
    // once below from controllers().exporting().
    if (ExportPort* exporter = shell_.controllers().exporter) {
        connect(exporter, &ExportPort::isExportingChanged, this, &EditorView::refreshExporting);
    }
    // Signals report only later changes, so these three calls bring the metrics, the timeline slot
    // and the export state in line with the state at construction.
    applyMetrics();
    refreshStudioSlot();
    refreshExporting();
}

// Null whenever the library sheet is not up, since the QPointer clears itself when the sheet is
// destroyed.
TessaluvineLibraryView* EditorView::librarySheet() const {
    return librarySheet_.data();
}

HelpSheet* EditorView::helpSheet() const {
    return helpSheet_.data();
}

ProjectSettingsSheet* EditorView::projectSettingsSheet() const {
    return projectSettingsSheet_.data();
}

void EditorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyMetrics();
}

// Skips the work only when both the cached metrics and the toolbar's own metrics already equal the
// new ones; otherwise all five children are updated together.
void EditorView::applyMetrics() {
    const EditorMetrics metrics = EditorMetrics::forSize(width(), height());
    if (metrics == metrics_ && toolbar_->metrics() == metrics) {
        return;
    }
    metrics_ = metrics;
    toolbar_->setMetrics(metrics);
    row_->setMetrics(metrics);
    // The inset is rounded to the nearest integer pixel, halves away from zero (7.5 becomes 8);
    // the horizontal margins stay at 20.
    const int vertical = static_cast<int>(std::lround(metrics.soundtrackRowVerticalInset()));
    soundtrackRow_->layout()->setContentsMargins(20, vertical, 20, vertical);
    soundtrack_->setCompactness(metrics.compactness);
    studioTimeline_->setCompactness(metrics.compactness);
}

// Both children get the same exporting flag, read from the controllers at the moment of the call.
void EditorView::refreshExporting() {
    soundtrack_->setExporting(shell_.controllers().exporting());
    studioTimeline_->setExporting(shell_.controllers().exporting());
}

// The slot and its divider are shown or hidden together, following the store's studio mode.
void EditorView::refreshStudioSlot() {
    const bool studio = shell_.controllers().studio.isStudio();
    studioSlot_->setVisible(studio);
    studioDivider_->setVisible(studio);
}

// For each sheet, this compares the shell's flag with whether its QPointer is alive. A raised flag
// with no sheet presents one, a lowered flag with a live sheet dismisses it, and any other case
// does nothing, so repeated sheetsChanged signals never open a second copy.
void EditorView::syncSheets() {
    SheetHost* host = SheetHost::of(this);
    // A sheet that goes by any means leaves its flag false, so the next request opens it again.
    if (shell_.showVisualizerBrowser() && librarySheet_.isNull()) {
        // The same closure is passed as the view's dismiss action and twice to present, so every
        // way out of the sheet lowers the shell's flag.
        auto close = [this] { shell_.setShowVisualizerBrowser(false); };
        const AppControllers& c = shell_.controllers();
        TessaluvineLibraryView::Actions actions{
            .appearance = [this](int scene) { return shell_.libraryLook(scene); },
            .choose =
                [this](int scene) {
                    // Choosing a scene also lowers the flag, which closes the browser on the next
                    // sync.
                    shell_.choose(scene);
                    shell_.setShowVisualizerBrowser(false);
                },
            .dismiss = close};
        host->present(this, librarySheet_,
                      new TessaluvineLibraryView(RadioControllerPort::controllerOf(c.radio),
                                                 c.library, c.render.scene(), actions),
                      close, close);
    } else if (!shell_.showVisualizerBrowser() && !librarySheet_.isNull()) {
        host->forgetAndDismiss(librarySheet_);
    }
    ExportPort* exporter = shell_.controllers().exporter;
    // The project-settings sheet needs an exporter; without one the flag can be raised and no
    // sheet opens.
    if (shell_.showProjectSettings() && projectSettingsSheet_.isNull() && exporter != nullptr) {
        auto close = [this] { shell_.setShowProjectSettings(false); };
        host->present(this, projectSettingsSheet_, new ProjectSettingsSheet(*exporter, close),
                      close, close);
    } else if (!shell_.showProjectSettings() && !projectSettingsSheet_.isNull()) {
        host->forgetAndDismiss(projectSettingsSheet_);
    }
    if (shell_.showHelp() && helpSheet_.isNull()) {
        auto close = [this] { shell_.setShowHelp(false); };
        // The help sheet receives support_ as it stands at this moment, so setSupport must come
        // before the sheet opens for its rating and support buttons to be enabled.
        host->present(this, helpSheet_, new HelpSheet(shell_, commands_, support_), close, close);
    } else if (!shell_.showHelp() && !helpSheet_.isNull()) {
        host->forgetAndDismiss(helpSheet_);
    }
}

}  // namespace tess
