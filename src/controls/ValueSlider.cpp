/*
 * Maps a real-number range onto QSlider's integer ticks: 0 to kContinuousTicks for a continuous
 * range, or one tick per whole step. ticksFor and valueAt convert between the two. showValue moves
 * the thumb with showing_ raised, so the valueChanged handler stays quiet; every other change of
 * ticks is reported through edited. The event overrides keep arrow keys from window shortcuts,
 * draw a focus ring, move the thumb to a press on the groove, and reset to a default on a
 * double-click.
 */
#include "controls/ValueSlider.h"

#include "controls/StudioTheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace tess {

ValueSlider::ValueSlider(double minimum, double maximum, bool wholeSteps, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), minimum_(minimum), maximum_(maximum) {
    // Worked: a range of 1 to 8 in whole steps gives lround(7) = 7 ticks, so tick 3 stands for 4.
    // An empty or reversed range still gets 1 tick, so maximum() is never 0 in valueAt.
    const int ticks = wholeSteps ? std::max(1, static_cast<int>(std::lround(maximum - minimum)))
                                 : kContinuousTicks;
    setRange(0, ticks);
    // For a continuous range, 1000 ticks give a single step of 10 (a hundredth) and a page of 100
    // (a tenth); whole steps page by a quarter of the range, at least 1.
    setSingleStep(wholeSteps ? 1 : ticks / 100);
    setPageStep(wholeSteps ? std::max(1, ticks / 4) : ticks / 10);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::valueChanged, this, [this](int ticks) {
        // showing_ is raised only inside showValue, so only moves made by the user or the keyboard
        // reach edited.
        if (!showing_) {
            Q_EMIT edited(valueAt(ticks));
        }
    });
}

int ValueSlider::ticksFor(double value) const {
    if (!std::isfinite(value) || maximum_ <= minimum_) {
        // NaN goes to the bottom, +∞ to the top and −∞ to the bottom. With an empty or reversed
        // range, a finite value goes by its sign: range 5..5 with value 3 lands on the top tick.
        return std::isnan(value) ? minimum() : (value > 0 ? maximum() : minimum());
    }
    const double fraction = std::clamp((value - minimum_) / (maximum_ - minimum_), 0.0, 1.0);
    // Worked: over 0..2 with 1000 ticks, 0.5 gives a fraction of 0.25 and tick 250; values outside
    // the range are clamped to its ends first.
    return static_cast<int>(std::lround(fraction * maximum()));
}

double ValueSlider::valueAt(int ticks) const {
    // The inverse of ticksFor: tick 250 of 1000 over 0..2 gives 0.5, and the top tick gives
    // exactly maximum_.
    return minimum_ + (maximum_ - minimum_) * static_cast<double>(ticks) / maximum();
}

double ValueSlider::currentValue() const {
    return valueAt(value());
}

void ValueSlider::showValue(double value) {
    if (isSliderDown()) {
        return;  // the user holds it; their drag decides what it shows
    }
    // setValue emits valueChanged synchronously through the direct connection to this object, so
    // the flag is still raised when the handler checks it.
    showing_ = true;
    setValue(ticksFor(value));
    showing_ = false;
}

void ValueSlider::setDefaultValue(std::function<std::optional<double>()> defaultValue) {
    defaultValue_ = std::move(defaultValue);
}

bool ValueSlider::takesKey(const QKeyEvent& key) {
    // The keypad flag is ignored so the number pad's arrows count as plain arrows; any other
    // modifier leaves the key to shortcuts.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) {
        return false;
    }
    switch (key.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

bool ValueSlider::event(QEvent* event) {
    // Accepting the override keeps the menus' arrow shortcuts (next and previous visualizer)
    // from taking the key, so it reaches keyPressEvent and moves the thumb.
    if (event->type() == QEvent::ShortcutOverride && isEnabled() &&
        takesKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QSlider::event(event);
}

void ValueSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    // The ring is drawn over QSlider's own painting, and only while the slider has focus.
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(StudioTheme::peach(), 2.0));
    painter.setBrush(Qt::NoBrush);
    // The 1-pixel inset keeps the 2-pixel pen, centred on the path, inside the widget; the radius
    // is half the height, but at most 6.
    const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = std::min(ring.height() / 2, 6.0);
    painter.drawRoundedRect(ring, radius, radius);
}

QRect ValueSlider::handleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void ValueSlider::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Other buttons, a disabled slider and presses on the thumb itself keep QSlider's usual
    // behaviour.
    if (event->button() != Qt::LeftButton || !isEnabled() || handleRect().contains(at)) {
        QSlider::mousePressEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const int handleWidth = handleRect().width();
    // The thumb's centre goes under the pointer; the press then lands on the thumb and drags it.
    setSliderPosition(
        QStyle::sliderValueFromPosition(minimum(), maximum(), at.x() - groove.x() - handleWidth / 2,
                                        groove.width() - handleWidth, option.upsideDown));
    QSlider::mousePressEvent(event);
}

void ValueSlider::mouseDoubleClickEvent(QMouseEvent* event) {
    // The callback is asked at each double-click, so the default may change over time; no
    // callback, or an empty result, leaves the double-click to QSlider.
    const std::optional<double> reset = defaultValue_ ? defaultValue_() : std::nullopt;
    if (!reset || !isEnabled()) {
        QSlider::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // showValue moves the thumb silently, so the explicit emit below is the only edit listeners
    // receive.
    showValue(*reset);
    Q_EMIT edited(*reset);
}

}  // namespace tess
