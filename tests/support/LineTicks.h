#pragma once
// A run loop ticking on its own timer against a line whose far end reads no faster
// than the line carries bytes.

#include "WaitFor.h"
#include "platform/SerialLink.h"

#include <QTimer>
#include <algorithm>
#include <functional>

// Runs `tick` every tickMs for `ms`, `before(n)` ahead of tick n. Returns the most
// line time found waiting on `line` when a tick started.
inline double runTicksOnLine(const SerialLink& line, int tickMs, int ms, const std::function<void(int)>& before,
                             const std::function<void()>& tick)
{
    double most = 0;
    int n = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(tickMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        most = std::max(most, line.msWaiting());
        before(n++);
        tick();
    });
    timer.start();
    settle(ms);
    return most;
}
