#pragma once

#include "app/ExportPort.h"

namespace tess {

class SocialExportController;

// The video export controller as the shell reads it.
class SocialExportPort : public ExportPort {
    Q_OBJECT

public:
    explicit SocialExportPort(SocialExportController& exporter, QObject* parent = nullptr);

    bool isExporting() const override;
    QString status() const override;

private:
    SocialExportController& exporter_;
};

}  // namespace tess
