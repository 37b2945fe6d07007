#include "controls/ValueSlider.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace tess {

ValueSlider::ValueSlider(double minimum, double maximum, bool wholeSteps, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), minimum_(minimum), maximum_(maximum) {
    const int ticks = wholeSteps ? std::max(1, static_cast<int>(std::lround(maximum - minimum)))
                                 : kContinuousTicks;
    setRange(0, ticks);
    setSingleStep(wholeSteps ? 1 : ticks / 100);
    setPageStep(wholeSteps ? std::max(1, ticks / 4) : ticks / 10);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::valueChanged, this, [this](int ticks) {
        if (!showing_) {
            Q_EMIT edited(valueAt(ticks));
        }
    });
}

int ValueSlider::ticksFor(double value) const {
    if (!std::isfinite(value) || maximum_ <= minimum_) {
        return std::isnan(value) ? minimum() : (value > 0 ? maximum() : minimum());
    }
    const double fraction = std::clamp((value - minimum_) / (maximum_ - minimum_), 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * maximum()));
}

double ValueSlider::valueAt(int ticks) const {
    return minimum_ + (maximum_ - minimum_) * static_cast<double>(ticks) / maximum();
}

double ValueSlider::currentValue() const {
    return valueAt(value());
}

void ValueSlider::showValue(double value) {
    if (isSliderDown()) {
        return;  // the user holds it; their drag decides what it shows
    }
    showing_ = true;
    setValue(ticksFor(value));
    showing_ = false;
}

void ValueSlider::setDefaultValue(std::function<std::optional<double>()> defaultValue) {
    defaultValue_ = std::move(defaultValue);
}

void ValueSlider::mouseDoubleClickEvent(QMouseEvent* event) {
    const std::optional<double> reset = defaultValue_ ? defaultValue_() : std::nullopt;
    if (!reset || !isEnabled()) {
        QSlider::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    showValue(*reset);
    Q_EMIT edited(*reset);
}

}  // namespace tess
