/*
 * Reports pointer activity in one window through a callback, never consuming an event. eventFilter
 * first checks that the monitor is still active, then asks counts() whether the event is a move, a
 * wheel turn, or a left or right press delivered to the window's own native window object. It then
 * compares the clock with lastActivity_ to throttle reports.
 */
#include "platform/views/PointerActivityMonitor.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>

#include <limits>

namespace tess {

namespace {

// Seconds since the first call: a function-local static timer starts then, so the first reading is
// about zero and later readings never go back.
double monotonicSeconds() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

PointerActivityMonitor::PointerActivityMonitor(QWidget* window, std::function<void()> activity,
                                               Clock clock, QObject* parent)
    : ApplicationEventMonitor(parent),
      window_(window),
      activity_(std::move(activity)),
      clock_(clock ? std::move(clock) : Clock(monotonicSeconds)),
      lastActivity_(-std::numeric_limits<double>::infinity()) {}

bool PointerActivityMonitor::counts(QObject* watched, QEvent* event) const {
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Wheel:
            break;
        case QEvent::MouseButtonPress: {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (button != Qt::LeftButton && button != Qt::RightButton) {
                return false;
            }
            break;
        }
        default:
            return false;
    }
    // Every pointer event reaches its window object first, whatever widget then takes it and
    // whether or not that widget tracks the mouse: count it there, once.
    if (!watched->isWindowType() || window_ == nullptr) {
        // A destroyed window leaves window_ null, and from then on nothing counts.
        return false;
    }
    return watched == window_->windowHandle();
}

bool PointerActivityMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (!isActive() || !counts(watched, event)) {
        return false;
    }
    const double now = clock_();
    // lastActivity_ starts at minus infinity, so the first difference is infinite and reports.
    // Events at 1.00, 1.05 and 1.12 report at 1.00 and 1.12 only.
    if (now - lastActivity_ >= kMinimumInterval) {
        lastActivity_ = now;
        if (activity_) {
            activity_();
        }
    }
    // False even when counted, so the event goes on to its usual receiver.
    return false;
}

}  // namespace tess
