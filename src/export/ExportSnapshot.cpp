/*
 * Builds an ExportSnapshot by reading each of the export controller's published values through its
 * own accessor, one call per field.
 */
#include "export/ExportSnapshot.h"

#include "export/SocialExportController.h"

namespace tess {

ExportSnapshot ExportSnapshot::of(const SocialExportController& exporter) {
    // Designated initializers must follow the struct's declaration order; a field added to
    // ExportSnapshot without a line here keeps its default value.
    return {.isExporting = exporter.isExporting(),
            .status = exporter.status(),
            .progress = exporter.progress(),
            .renderedFrames = exporter.renderedFrames(),
            .totalFrames = exporter.totalFrames(),
            .framePreview = exporter.framePreview(),
            .framesPerSecond = exporter.framesPerSecond(),
            .estimatedSecondsRemaining = exporter.estimatedSecondsRemaining(),
            .exportedURL = exporter.exportedURL()};
}

}  // namespace tess
