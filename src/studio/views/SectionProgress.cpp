/*
 * Draws a section's progress capsule: a faint full-width track and, over it, a rounded bar filled
 * with the palette's gradient. bind() stores what the card shows and repaints only when something
 * changed. playbackTick() repaints only the selected bar. Each paint reads the audio controller's
 * playback position again through currentFilledWidth(), so a tick carries no time and only decides
 * whether a repaint happens.
 */
#include "studio/views/SectionProgress.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "audio/AudioController.h"
#include "controls/RoundedFill.h"
#include "controls/StudioTheme.h"

namespace tess {

SectionProgress::SectionProgress(const AudioController& audio, QWidget* parent)
    : QWidget(parent), audio_(audio) {
    setFixedHeight(kHeight);
    // Mouse events pass through to the card underneath, so a click on the capsule still selects
    // the section.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SectionProgress::bind(const StudioSegment& segment, bool selected, VisualPalette palette) {
    if (segment == segment_ && selected == selected_ && palette == palette_) {
        return;
    }
    segment_ = segment;
    selected_ = selected;
    palette_ = palette;
    update();
}

void SectionProgress::playbackTick() {
    if (!selected_) {
        return;
    }
    ++playbackRevision_;
    update();
}

double SectionProgress::fraction(double playbackSeconds, double start, double end) {
    // Example: playback at 75 s in a section from 60 to 90 s gives 15 / 30 = 0.5. At 50 s it gives
    // a negative value and so 0; at 100 s it gives 1.33, capped at 1. With start equal to end and
    // playback on start, 0 / 0 is NaN and becomes 0.
    const double f = (playbackSeconds - start) / (end - start);
    if (std::isnan(f) || f < 0.0) {
        return 0.0;
    }
    return std::min(f, 1.0);
}

double SectionProgress::filledWidth(double fraction, double width, bool selected) {
    // Unselected cards always show the whole gradient.
    if (!selected) {
        return width;
    }
    // A selected bar keeps at least kMinimumFill (3) pixels, so it stays visible at the section's
    // start. On a 340-pixel bar, fraction 0 gives 3 and fraction 0.5 gives 170.
    return std::max(kMinimumFill, fraction * width);
}

double SectionProgress::currentFilledWidth() const {
    return filledWidth(fraction(audio_.playbackSeconds, segment_.start, segment_.end), width(),
                       selected_);
}

void SectionProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Half the height as the radius turns both ends into semicircles.
    const qreal radius = height() / 2.0;
    fillRounded(painter, rect(), radius, StudioTheme::white(0.07f));

    const QRectF filled(0, 0, currentFilledWidth(), height());
    QLinearGradient gradient(filled.topLeft(), filled.topRight());
    const auto stops = palette_.stops();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const RgbColor& stop = stops[i];
        // Stops are spread evenly from 0 to 1; three stops land at 0, 0.5 and 1.
        gradient.setColorAt(static_cast<qreal>(i) / static_cast<qreal>(stops.size() - 1),
                            QColor::fromRgbF(stop.red, stop.green, stop.blue));
    }
    QPainterPath bar;
    bar.addRoundedRect(filled, radius, radius);
    painter.fillPath(bar, gradient);
}

}  // namespace tess
