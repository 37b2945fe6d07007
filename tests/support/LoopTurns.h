#pragma once

#include <QObject>
#include <QTest>
#include <QTimer>

namespace tess::testing {

// Lets the event loop turn until a timer of its own has fired `turns` times: a stretch of the
// loop, however busy the machine, in which a running 60 Hz frame loop would tick many times.
inline void runLoopTurns(int turns) {
    int fired = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] { ++fired; });
    probe.start();
    while (fired < turns) {
        QTest::qWait(5);
    }
}

}  // namespace tess::testing
