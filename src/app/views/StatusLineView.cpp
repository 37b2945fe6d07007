#include "app/views/StatusLineView.h"

#include "app/ExportPort.h"
#include "app/MainShell.h"
#include "app/StatusLine.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tess {
namespace {

QLabel* lineLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(StudioTheme::font(11));
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

}  // namespace

StatusLineView::StatusLineView(MainShell& shell, QWidget* parent) : QWidget(parent), shell_(shell) {
    setObjectName(QStringLiteral("statusLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 9, 20, 9);
    main_ = lineLabel(QStringLiteral("statusMessage"));
    // One line: a long message is cut rather than widening the window.
    main_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    export_ = lineLabel(QStringLiteral("statusExport"));
    count_ = lineLabel(QStringLiteral("statusVisualizerCount"));
    setColor(count_, StudioTheme::secondaryText());
    row->addWidget(main_, 1);
    row->addWidget(export_);
    row->addWidget(count_);

    const AppControllers& c = shell_.controllers();
    connect(&shell_, &MainShell::statusChanged, this, &StatusLineView::refresh);
    connect(&c.library, &ProjectMPresets::poolChanged, this, &StatusLineView::refresh);
    if (c.exporter != nullptr) {
        connect(c.exporter, &ExportPort::statusChanged, this, &StatusLineView::refresh);
    }
    refresh();
}

void StatusLineView::refresh() {
    const AppControllers& c = shell_.controllers();
    main_->setText(shell_.statusText());
    const QString exportStatus = c.exporter != nullptr ? c.exporter->status() : QString();
    export_->setVisible(!exportStatus.isEmpty());
    export_->setText(exportStatus);
    setColor(export_,
             StatusLine::isFailure(exportStatus) ? QColor(Qt::red) : StudioTheme::secondaryText());
    count_->setText(StatusLine::visualizerCount(
        c.library.pool().enabled, static_cast<long long>(c.library.eligibleScenes().size()),
        static_cast<long long>(c.library.catalogue().availableScenes().size())));
}

}  // namespace tess
