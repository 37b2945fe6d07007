#include "app/SocialExportPort.h"

#include "export/SocialExportController.h"

namespace tess {

SocialExportPort::SocialExportPort(SocialExportController& exporter, QObject* parent)
    : ExportPort(parent), exporter_(exporter) {
    connect(&exporter_, &SocialExportController::isExportingChanged, this,
            [this] { Q_EMIT isExportingChanged(exporter_.isExporting()); });
    connect(&exporter_, &SocialExportController::statusChanged, this, &ExportPort::statusChanged);
}

bool SocialExportPort::isExporting() const {
    return exporter_.isExporting();
}

QString SocialExportPort::status() const {
    return exporter_.status();
}

}  // namespace tess
