/*
 * Animates the meter's bars. setBands turns the bands into per-bar levels and heights. A change
 * starts a linear move from the heights shown now, stepped by a 16 ms timer and measured against
 * an elapsed clock. A resize snaps straight to the heights for the new size, and paint draws each
 * shown height as a rounded bar rising from the bottom edge.
 */
#include "app/views/BandMeter.h"

#include "controls/StudioTheme.h"

#include <QPainter>

#include <algorithm>

namespace tess {

SpectrumMeter::SpectrumMeter(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    frames_.setTimerType(Qt::PreciseTimer);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &SpectrumMeter::step);
    // All three arrays start at the least height, so nothing moves before the first bands arrive.
    shown_.fill(MeterBars::kMinimumHeight);
    from_ = shown_;
    target_ = shown_;
}

void SpectrumMeter::setBands(std::span<const float> bands) {
    for (int i = 0; i < MeterBars::kCount; ++i) {
        levels_[static_cast<std::size_t>(i)] = MeterBars::level(bands, i);
    }
    const auto heights = MeterBars::heights(levels_, height());
    // An unchanged target leaves a running move alone instead of restarting its clock.
    if (heights == target_) {
        return;
    }
    target_ = heights;
    if (!isVisible()) {
        shown_ = target_;
        frames_.stop();
        return;
    }
    // Starting from the shown heights lets a new target arriving mid-move continue without a jump.
    from_ = shown_;
    clock_.start();
    if (!frames_.isActive()) {
        frames_.start();
    }
    update();
}

void SpectrumMeter::step() {
    // For example, 32 ms in gives t = 32/65 ≈ 0.49, so a bar going from 2 to 12 shows about 6.9.
    // The clamp makes a late frame land exactly on the target.
    const double t = std::min(1.0, static_cast<double>(clock_.elapsed()) / kAnimationMilliseconds);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        shown_[i] = from_[i] + (target_[i] - from_[i]) * t;
    }
    if (t >= 1.0) {
        frames_.stop();
    }
    update();
}

void SpectrumMeter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // levels_ is kept so the heights can be recomputed for the new height without new bands.
    target_ = MeterBars::heights(levels_, height());
    shown_ = target_;
    from_ = target_;
    frames_.stop();
}

void SpectrumMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioTheme::peach(0.7f));
    constexpr double kRadius = 0.5;
    for (int i = 0; i < MeterBars::kCount; ++i) {
        const double h = shown_[static_cast<std::size_t>(i)];
        const double x = i * (MeterBars::kBarWidth + MeterBars::kGap);
        painter.drawRoundedRect(QRectF(x, height() - h, MeterBars::kBarWidth, h), kRadius, kRadius);
    }
}

}  // namespace tess
