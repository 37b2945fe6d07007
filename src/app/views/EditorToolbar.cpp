#include "app/views/EditorToolbar.h"
#include "app/views/AppUpdateButton.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"
#include "app/ExportPort.h"
#include "app/MainShell.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "library/views/VisualizerRandomizerPicker.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include <QHBoxLayout>

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;

constexpr int kSpacing = 10;
// How close the items may come when the window is too narrow for the full spacing.
constexpr int kTightestSpacing = 4;
constexpr int kInset = 22;
// The randomizer picker's text names the chosen group and can be long; when even the tightest
// spacing leaves too little room it is the one cut, down to this width, so the fixed labels
// stay whole.
constexpr int kPickerMinimumWidth = 96;

}  // namespace

EditorToolbar::EditorToolbar(MainShell& shell, QWidget* parent) : QWidget(parent), shell_(shell) {
    setObjectName(QStringLiteral("editorToolbar"));
    row_ = new QHBoxLayout(this);
    row_->setSpacing(kSpacing);
    const AppControllers& c = shell_.controllers();

    random_ =
        addButton(app_strings::kToolbarRandomVisualizer, "shuffle", "toolbarRandomVisualizer");
    random_->setButtonStyle({Treatment::accent, false, false});
    random_->setToolTip(shellText(app_strings::kToolbarRandomVisualizerHelp));
    connect(random_, &QAbstractButton::clicked, this, [this] { shell_.randomizeVisualizer(); });

    picker_ = new VisualizerRandomizerPicker(c.library);
    picker_->setMinimumWidth(kPickerMinimumWidth);
    row_->addWidget(picker_);

    // Shown only while a newer version is known (see setUpdater).
    update_ = new AppUpdateButton;
    row_->addWidget(update_);

    row_->addSpacing(8);
    row_->addStretch(1);

    library_ = addButton(app_strings::kToolbarLibrary, "square.grid.2x2", "toolbarLibrary");
    library_->setToolTip(shellText(app_strings::kToolbarLibraryHelp));
    connect(library_, &QAbstractButton::clicked, this,
            [this] { shell_.setShowVisualizerBrowser(true); });

    radio_ = addButton(app_strings::kToolbarRadio, "dot.radiowaves.left.and.right", "toolbarRadio");
    radio_->setToolTip(shellText(app_strings::kToolbarRadioHelp));
    connect(radio_, &QAbstractButton::clicked, this, [this] { shell_.setShowRadio(true); });
    openProject_ = addButton(app_strings::kToolbarOpenProject, "folder", "toolbarOpenProject");
    saveProject_ =
        addButton(app_strings::kToolbarSaveProject, "square.and.arrow.down", "toolbarSaveProject");
    projectSettings_ =
        addButton(app_strings::kToolbarProjectSettings, "gearshape", "toolbarProjectSettings");
    connect(projectSettings_, &QAbstractButton::clicked, this,
            [this] { shell_.setShowProjectSettings(true); });
    saveVideo_ =
        addButton(app_strings::kToolbarSaveVideo, "square.and.arrow.down", "toolbarSaveVideo");
    saveVideo_->setButtonStyle({Treatment::primary, false, false});
    saveVideo_->setToolTip(shellText(app_strings::kToolbarSaveVideoHelp));
    // The export is there when the application has one.
    saveVideo_->setEnabled(c.exporter != nullptr);

    help_ = new StudioButton({}, {Treatment::secondary, false, true});
    help_->setSymbol("questionmark");
    help_->setLabelFont(StudioTheme::font(17, QFont::DemiBold));
    help_->setObjectName(QStringLiteral("toolbarHelp"));
    help_->setAccessibleName(shellText(app_strings::kToolbarHelp));
    help_->setToolTip(shellText(app_strings::kToolbarHelpHelp));
    connect(help_, &QAbstractButton::clicked, this, [this] { shell_.openHelp(); });
    row_->addWidget(help_);

    connect(&c.render, &RenderState::sceneChanged, this, &EditorToolbar::refresh);
    connect(&c.library, &ProjectMPresets::poolChanged, this, &EditorToolbar::refresh);
    if (c.exporter != nullptr) {
        connect(c.exporter, &ExportPort::isExportingChanged, this, &EditorToolbar::refresh);
    }
    setMetrics({});
    refresh();
}

StudioButton* EditorToolbar::addButton(const char* title, const char* symbol, const char* name) {
    auto* button = new StudioButton(shellText(title));
    button->setSymbol(symbol);
    button->setObjectName(QString::fromUtf8(name));
    button->setAccessibleName(shellText(title));
    row_->addWidget(button);
    return button;
}

std::vector<StudioButton*> EditorToolbar::ordinaryButtons() const {
    return {library_, radio_, openProject_, saveProject_, projectSettings_};
}

void EditorToolbar::setMetrics(const EditorMetrics& metrics) {
    metrics_ = metrics;
    const int vertical = static_cast<int>(std::lround(metrics.toolbarVerticalInset()));
    row_->setContentsMargins(kInset, vertical, kInset, vertical);
    for (StudioButton* button : ordinaryButtons()) {
        button->setButtonStyle({Treatment::secondary, metrics.narrow, false});
    }
}

bool EditorToolbar::event(QEvent* event) {
    // Before the layout answers a new width or a part's new size hint.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
        fitSpacing();
    }
    return QWidget::event(event);
}

EditorToolbar::RowWidth EditorToolbar::rowWidth() const {
    const QMargins margins = row_->contentsMargins();
    RowWidth row{margins.left() + margins.right(), 0};
    int shown = 0;
    for (int i = 0; i < row_->count(); ++i) {
        QLayoutItem* item = row_->itemAt(i);
        if (item->widget() == nullptr) {
            // The flexible gap: its least width, with no spacing of its own.
            row.items += item->minimumSize().width();
        } else if (!item->isEmpty()) {
            row.items += item->sizeHint().width();
            ++shown;
        }
    }
    row.gaps = std::max(0, shown - 1);
    return row;
}

void EditorToolbar::fitSpacing() {
    // The full spacing whenever the labels fit with it; otherwise the items close up rather than
    // a label being cut. The row's width grows by one pixel per gap with each pixel of spacing.
    const RowWidth row = rowWidth();
    int spacing = kSpacing;
    if (row.gaps > 0 && row.items + row.gaps * kSpacing > width()) {
        spacing = std::clamp((width() - row.items) / row.gaps, kTightestSpacing, kSpacing);
    }
    if (spacing != row_->spacing()) {
        row_->setSpacing(spacing);
    }
}

void EditorToolbar::refresh() {
    setEnabled(!shell_.controllers().exporting());
    random_->setEnabled(shell_.canRandomizeVisualizer());
}

}  // namespace tess
