#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tess {

class SocialExportController;

// The export controller's published progress at one moment, as the overlay shows it.
struct ExportSnapshot {
    bool isExporting = false;
    QString status;
    double progress = 0.0;
    std::int64_t renderedFrames = 0;
    std::int64_t totalFrames = 0;
    QImage framePreview;
    double framesPerSecond = 0.0;
    std::optional<double> estimatedSecondsRemaining;
    std::optional<std::filesystem::path> exportedURL;

    static ExportSnapshot of(const SocialExportController& exporter);
};

}  // namespace tess
