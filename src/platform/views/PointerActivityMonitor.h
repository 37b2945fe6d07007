#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "platform/views/ApplicationEventMonitor.h"

namespace tess {

// Reports pointer activity in one window: moves, left and right presses and wheel turns, at most
// once per 0.1 s (the first event always reports). It never consumes an event. The clock gives
// monotonic seconds and is injectable for tests.
class PointerActivityMonitor : public ApplicationEventMonitor {
    Q_OBJECT
public:
    using Clock = std::function<double()>;

    PointerActivityMonitor(QWidget* window, std::function<void()> activity, Clock clock = {},
                           QObject* parent = nullptr);

    // stop() removes the monitor; later events report nothing.
    using ApplicationEventMonitor::isActive;
    using ApplicationEventMonitor::stop;

    static constexpr double kMinimumInterval = 0.1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool counts(QObject* watched, QEvent* event) const;

    QPointer<QWidget> window_;
    std::function<void()> activity_;
    Clock clock_;
    double lastActivity_;
};

}  // namespace tess
