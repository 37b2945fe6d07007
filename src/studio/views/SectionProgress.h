#pragma once

#include <QWidget>

#include "studio/StudioSegment.h"
#include "visuals/VisualPalette.h"

namespace tess {

class AudioController;

// The thin capsule at the bottom of a section card, in the gradient of the section's palette. On
// the selected card it shows how far playback has got inside the section; every other card shows
// the whole gradient. It does not watch the audio controller: its owner calls playbackTick() at a
// bounded rate, and only the selected card redraws then.
class SectionProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 3;
    static constexpr double kMinimumFill = 3.0;

    explicit SectionProgress(const AudioController& audio, QWidget* parent = nullptr);

    void bind(const StudioSegment& segment, bool selected, VisualPalette palette);
    const StudioSegment& segment() const { return segment_; }
    bool selected() const { return selected_; }
    VisualPalette palette() const { return palette_; }

    // One throttled playback event: the selected card redraws, others ignore it.
    void playbackTick();
    // How many ticks this bar redrew for; wraps around.
    unsigned playbackRevision() const { return playbackRevision_; }

    // How far `playbackSeconds` lies inside [start, end): 0 before the section or when not a
    // number, at most 1.
    static double fraction(double playbackSeconds, double start, double end);
    // The width of the gradient capsule in a bar `width` wide.
    static double filledWidth(double fraction, double width, bool selected);
    // The width shown now.
    double currentFilledWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const AudioController& audio_;
    StudioSegment segment_;
    bool selected_ = false;
    VisualPalette palette_ = VisualPalette::ultraviolet;
    unsigned playbackRevision_ = 0;
};

}  // namespace tess
