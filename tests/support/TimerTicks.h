#pragma once
// Holds a fault for a number of the program's own timer ticks: a storm of boxes shows
// within a few ticks, and counting ticks rather than time keeps the hold the same on a
// busy machine.

#include "WaitFor.h"

#include <QObject>
#include <QTimer>

// Processes events until `timer` has fired `ticks` more times (or ms pass); true when
// it has.
inline bool waitForTicks(QTimer* timer, int ticks, int ms = 60000)
{
    int seen = 0;
    const QMetaObject::Connection c = QObject::connect(timer, &QTimer::timeout, [&seen] { ++seen; });
    const bool done = waitFor([&] { return seen >= ticks; }, ms);
    QObject::disconnect(c);
    return done;
}
