/*
 * Builds the row under the toolbar: a tray of the two mode tabs on the left, and the visualizer
 * preset strip filling the rest, with a click-through overlay drawing its end lines. The
 * constructor wires the scene on screen, the Studio's reveal request, the library's pool revision
 * and, when there is an exporter, its exporting flag, all to refresh. Refresh disables the row
 * while exporting, re-selects the tabs and hands the strip the current scene, colours and a
 * callback that passes a picked scene to the shell's choose. A Studio mode change only re-selects
 * the tabs.
 */
#include "app/views/VisualizerRow.h"

#include "app/AppStrings.h"
#include "app/CanvasActions.h"
#include "app/ExportPort.h"
#include "app/MainShell.h"
#include "app/views/ShellText.h"
#include "controls/RoundedFill.h"
#include "controls/StudioTab.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "library/views/VisualizerPresetStrip.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tess {
namespace {

// The two faint lines at the strip's ends, drawn over it; they take no clicks.
class StripEndLines : public QWidget {
public:
    // The overlay is a child of the strip and filters the strip's events, so it follows the
    // strip's size without the strip knowing about it.
    explicit StripEndLines(QWidget* strip) : QWidget(strip) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        strip->installEventFilter(this);
    }

protected:
    // On each resize or show of the strip it covers the strip's whole rect and goes back above the
    // strip's other children; returning false lets the strip handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            setGeometry(static_cast<QWidget*>(watched)->rect());
            raise();
        }
        return false;
    }

    // The lines are 62 px tall, centred and lifted 8 px: in the 90 px strip, top is (90 - 62) / 2
    // - 8 = 6, so each line runs from y 6 to 68, in the first and last column.
    void paintEvent(QPaintEvent*) override {
        constexpr int kHeight = 62;
        constexpr int kLift = 8;
        QPainter painter(this);
        const int top = (height() - kHeight) / 2 - kLift;
        const QColor line = StudioTheme::white(0.22f);
        painter.fillRect(0, top, 1, kHeight, line);
        painter.fillRect(width() - 1, top, 1, kHeight, line);
    }
};

// The tabs' tray: a dark rounded plate with a faint inner border.
class TabTray : public QWidget {
public:
    TabTray() { setAttribute(Qt::WA_NoSystemBackground); }

protected:
    void paintEvent(QPaintEvent*) override {
        paintRoundedSurface(*this, QColor(0, 0, 0, 46), StudioTheme::white(0.12f), 8);
    }
};

}  // namespace

VisualizerRow::VisualizerRow(MainShell& shell, CanvasActions& actions, QWidget* parent)
    : QWidget(parent), shell_(shell) {
    // With auto-fill on, the row paints its own background in the panel colour through the
    // palette's Window role.
    setObjectName(QStringLiteral("visualizerRow"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StudioTheme::panel());
    setPalette(palette);

    const AppControllers& c = shell_.controllers();
    row_ = new QHBoxLayout(this);
    row_->setSpacing(14);
    row_->addWidget(buildTabs(actions), 0, Qt::AlignVCenter);
    strip_ = new VisualizerPresetStrip(c.library);
    strip_->setObjectName(QStringLiteral("visualizerStrip"));
    strip_->setFixedHeight(kStripHeight);
    // The strip owns the overlay as its parent, so no pointer to it is kept.
    new StripEndLines(strip_);
    row_->addWidget(strip_, 1);

    // Scene, reveal request, pool and export state all go through refresh, which updates the whole
    // strip at once.
    connect(&c.render, &RenderState::sceneChanged, this, &VisualizerRow::refresh);
    connect(&c.studio, &StudioStore::visualizerRevealRequestChanged, this, &VisualizerRow::refresh);
    connect(&c.library, &ProjectMPresets::poolRevisionChanged, this, &VisualizerRow::refresh);
    // A mode change needs only the tabs' selection, not the strip.
    connect(&c.studio, &StudioStore::isStudioChanged, this, &VisualizerRow::refreshTabs);
    // The exporter may be absent; refresh then still asks the controllers whether a video is
    // exporting.
    if (c.exporter != nullptr) {
        connect(c.exporter, &ExportPort::isExportingChanged, this, &VisualizerRow::refresh);
    }
    // Default metrics give the first vertical margins until the editor passes real ones; the side
    // margins stay 20 px.
    setMetrics({});
    refresh();
}

QWidget* VisualizerRow::buildTabs(CanvasActions& actions) {
    auto* tray = new TabTray;
    tray->setObjectName(QStringLiteral("modeTabs"));
    tray->setFixedWidth(kTabsWidth);
    auto* column = new QVBoxLayout(tray);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);
    visualizersTab_ = new StudioTab(shellText(app_strings::kVisualizersTab));
    visualizersTab_->setObjectName(QStringLiteral("visualizersTab"));
    // A tab click only asks the canvas actions to switch; the selection shown comes back through
    // isStudioChanged and refreshTabs, not from the click itself.
    connect(visualizersTab_, &QAbstractButton::clicked, &actions, &CanvasActions::showVisualizers);
    column->addWidget(visualizersTab_);
    studioTab_ = new StudioTab(shellText(app_strings::kStudioTab));
    studioTab_->setObjectName(QStringLiteral("studioTab"));
    connect(studioTab_, &QAbstractButton::clicked, &actions, &CanvasActions::showStudio);
    column->addWidget(studioTab_);
    return tray;
}

// Exactly one tab is selected at a time, following the Studio flag.
void VisualizerRow::refreshTabs() {
    const bool studio = shell_.controllers().studio.isStudio();
    visualizersTab_->setSelected(!studio);
    studioTab_->setSelected(studio);
}

void VisualizerRow::setMetrics(const EditorMetrics& metrics) {
    // The inset is rounded to the nearest whole pixel, so 7.5 becomes 8.
    const int vertical = static_cast<int>(std::lround(metrics.visualizerRowVerticalInset()));
    row_->setContentsMargins(20, vertical, 20, vertical);
}

void VisualizerRow::refresh() {
    const AppControllers& c = shell_.controllers();
    const bool exporting = c.exporting();
    // Disabling the row disables both tabs and the strip as its children, so nothing is picked
    // mid-export; the strip is also passed !exporting.
    setEnabled(!exporting);
    refreshTabs();
    // The callback captures this and sends a picked scene index to the shell's choose.
    strip_->updateStrip(c.render.scene(), StudioTheme::peach(), StudioTheme::background(),
                        !exporting, c.studio.visualizerRevealRequest(),
                        [this](int scene) { shell_.choose(scene); });
}

}  // namespace tess
