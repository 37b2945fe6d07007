/*
 * Builds the editor's bottom status row and keeps it current. The constructor lays out the elided
 * message, the export status, the kept-video button and the visualizer count, then connects the
 * shell's status, the preset pool and, when there is an exporter, its status and kept-video
 * signals to refresh. refresh rereads every value from the controllers each time rather than
 * tracking what changed, and it runs once at the end of construction so the row starts filled.
 */
#include "app/views/StatusLineView.h"

#include "app/AppStrings.h"
#include "app/ExportPort.h"
#include "app/MainShell.h"
#include "app/StatusLine.h"
#include "app/views/ShellText.h"
#include "controls/ElidedLabel.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "platform/views/FileViewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace tess {
namespace {

// Plain text keeps a status containing angle brackets or ampersands from being read as rich text.
QLabel* lineLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(StudioTheme::font(11));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Only WindowText changes in a copy of the label's palette, so its other colour roles stay as they
// were.
void setColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

}  // namespace

StatusLineView::StatusLineView(MainShell& shell, FileViewer& files, QWidget* parent)
    : QWidget(parent), shell_(shell), files_(files) {
    setObjectName(QStringLiteral("statusLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 9, 20, 9);
    row->setSpacing(16);
    main_ = new ElidedLabel;
    main_->setObjectName(QStringLiteral("statusMessage"));
    main_->setFont(StudioTheme::font(11));
    // One line: a long message ends in "…" rather than widening the window; its tooltip holds it
    // whole.
    main_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    export_ = lineLabel(QStringLiteral("statusExport"));
    count_ = lineLabel(QStringLiteral("statusVisualizerCount"));
    setColor(count_, StudioTheme::secondaryText());
    showKept_ = new QPushButton(shellText(app_strings::kShowInFileManager));
    showKept_->setObjectName(QStringLiteral("statusShowKeptVideo"));
    showKept_->setFont(StudioTheme::font(11));
    showKept_->setFlat(true);
    showKept_->setCursor(Qt::PointingHandCursor);
    showKept_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; }")
                                 .arg(StudioTheme::peach().name(QColor::HexRgb)));
    // The kept video is looked up again at click time, since it may have gone since the button
    // showed; with no exporter or no kept video a click does nothing.
    connect(showKept_, &QPushButton::clicked, this, [this] {
        const ExportPort* exporter = shell_.controllers().exporter;
        if (const auto kept = exporter != nullptr ? exporter->keptVideo() : std::nullopt) {
            files_.reveal(*kept);
        }
    });
    // Stretch 1 gives the message all spare width; the three right-hand widgets keep their size
    // hints.
    row->addWidget(main_, 1);
    row->addWidget(export_);
    row->addWidget(showKept_);
    row->addWidget(count_);

    const AppControllers& c = shell_.controllers();
    connect(&shell_, &MainShell::statusChanged, this, &StatusLineView::refresh);
    connect(&c.library, &ProjectMPresets::poolChanged, this, &StatusLineView::refresh);
    // Without an exporter these signals are never connected, and refresh leaves the export label
    // and the button hidden.
    if (c.exporter != nullptr) {
        connect(c.exporter, &ExportPort::statusChanged, this, &StatusLineView::refresh);
        connect(c.exporter, &ExportPort::keptVideoChanged, this, &StatusLineView::refresh);
    }
    refresh();
}

void StatusLineView::refresh() {
    const AppControllers& c = shell_.controllers();
    main_->setFullText(shell_.statusText());
    // An empty status, including the no-exporter case, hides the label.
    const QString exportStatus = c.exporter != nullptr ? c.exporter->status() : QString();
    export_->setVisible(!exportStatus.isEmpty());
    export_->setText(exportStatus);
    setColor(export_,
             StatusLine::isFailure(exportStatus) ? QColor(Qt::red) : StudioTheme::secondaryText());
    // Visible only while the exporter reports a kept video.
    showKept_->setVisible(c.exporter != nullptr && c.exporter->keptVideo().has_value());
    count_->setText(StatusLine::visualizerCount(
        c.library.pool().enabled, static_cast<long long>(c.library.eligibleScenes().size()),
        static_cast<long long>(c.library.catalogue().availableScenes().size())));
    // A text that grows (a frame count gaining a digit) gets its width now, before any paint: a
    // paint ahead of the deferred relayout would cut its last letters.
    layout()->activate();
}

}  // namespace tess
