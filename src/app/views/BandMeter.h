#pragma once

#include "app/MeterBars.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <span>

namespace tess {

// The soundtrack panel's live spectrum: sixteen 3 px bars for the lowest sixteen bands, standing
// on the bottom edge 2 px apart, in the accent colour. A new set of bands moves each bar linearly
// to its new height over 65 ms, drawn at 60 frames a second while it moves; a hidden meter takes
// the new heights at once. Nothing is allocated per update or per frame.
class SpectrumMeter : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAnimationMilliseconds = 65;

    explicit SpectrumMeter(QWidget* parent = nullptr);

    void setBands(std::span<const float> bands);
    // The bars' heights as drawn now.
    const std::array<double, MeterBars::kCount>& shownHeights() const { return shown_; }

    QSize sizeHint() const override { return {78, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step();

    std::array<float, MeterBars::kCount> levels_{};
    std::array<double, MeterBars::kCount> from_{};
    std::array<double, MeterBars::kCount> target_{};
    std::array<double, MeterBars::kCount> shown_{};
    QElapsedTimer clock_;
    QTimer frames_;
};

}  // namespace tess
