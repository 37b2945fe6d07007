#pragma once

#include "studio/ExportShape.h"
#include "studio/StudioSegment.h"
#include "visuals/VisualPreset.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tess {

class RenderState;
class SoundtrackAnalyzer;

// What the application shell reads of the video export: whether one runs, its status text, the
// export format (canvas shape, resolution, frame rate), which the canvas and the project settings
// share with it, and the last saved video; and how it starts an export. The export
// controller joins the shell through this surface.
class ExportPort : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isExporting() const = 0;
    // "Ready to export", progress, the saved file or the failure; shown in the status line.
    virtual QString status() const = 0;

    // The format; every set is kept by the export controller at once.
    virtual SocialAspect aspect() const = 0;
    virtual void setAspect(SocialAspect aspect) = 0;
    // The short edge in pixels: 720, 1080 or 2160.
    virtual int resolution() const = 0;
    virtual void setResolution(int resolution) = 0;
    virtual int fps() const = 0;
    virtual void setFps(int fps) = 0;

    // The last saved video; none from the start of an export until it succeeds.
    virtual std::optional<std::filesystem::path> exportedURL() const = 0;
    // The finished video of the last export when it could not be moved to its destination and
    // was kept in the application's cache instead; none from the start of the next export.
    virtual std::optional<std::filesystem::path> keptVideo() const { return std::nullopt; }

    // Renders a video of `audioURL` (15 silent seconds without one) with the look of `render`,
    // or with the Studio `segments` and the visualizers' `appearances`, and saves it at `to`;
    // `analysis` is the song's analysis the window holds already, drawn from instead of a second
    // one. Returns at once; the outcome shows in the published state. Does nothing while one runs.
    virtual void exportVideo(std::optional<std::filesystem::path> audioURL,
                             const RenderState& render, std::filesystem::path to,
                             std::vector<StudioSegment> segments,
                             std::map<int, VisualPreset> appearances,
                             std::shared_ptr<SoundtrackAnalyzer> analysis) = 0;

Q_SIGNALS:
    void isExportingChanged(bool exporting);
    void statusChanged();
    void formatChanged();
    void exportedURLChanged();
    void keptVideoChanged();
};

}  // namespace tess
