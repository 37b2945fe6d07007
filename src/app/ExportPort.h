#pragma once

#include <QObject>
#include <QString>

namespace tess {

// What the application shell reads of the video export: whether one runs and its status text.
// The export controller joins the shell through this surface.
class ExportPort : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isExporting() const = 0;
    // "Ready to export", progress, the saved file or the failure; shown in the status line.
    virtual QString status() const = 0;

Q_SIGNALS:
    void isExportingChanged(bool exporting);
    void statusChanged();
};

}  // namespace tess
