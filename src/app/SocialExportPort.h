#pragma once

#include "app/ExportPort.h"

namespace tess {

class SocialExportController;

// The video export controller as the shell reads it. Its status changes reach the window at the
// controller's pace: a frame's status a few times a second, a change of stage at once.
class SocialExportPort : public ExportPort {
    Q_OBJECT

public:
    explicit SocialExportPort(SocialExportController& exporter, QObject* parent = nullptr);

    bool isExporting() const override;
    QString status() const override;
    SocialAspect aspect() const override;
    void setAspect(SocialAspect aspect) override;
    int resolution() const override;
    void setResolution(int resolution) override;
    int fps() const override;
    void setFps(int fps) override;
    std::optional<std::filesystem::path> exportedURL() const override;
    std::optional<std::filesystem::path> keptVideo() const override;
    void exportVideo(std::optional<std::filesystem::path> audioURL, const RenderState& render,
                     std::filesystem::path to, std::vector<StudioSegment> segments,
                     std::map<int, VisualPreset> appearances,
                     std::shared_ptr<SoundtrackAnalyzer> analysis) override;

private:
    SocialExportController& exporter_;
    QString shownStatus_;
};

}  // namespace tess
