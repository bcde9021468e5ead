#include "platform/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {

int g_depth = 0;

struct RunningEvents {
    RunningEvents() { ++g_depth; }
    ~RunningEvents() { --g_depth; }
};

} // namespace

int eventsRunByHandlers() { return g_depth; }

void DoEvents()
{
    RunningEvents running;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

WaitEnd waitUntil(std::function<bool()> done, int deadlineMs, std::function<bool()> counterOut)
{
    RunningEvents running;
    QDeadlineTimer deadline = deadlineMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(deadlineMs);
    // A short wake-up timer lets a condition that changes without an event of its own
    // be seen in time, while the thread still sleeps between events.
    QTimer wake;
    wake.setInterval(2);
    wake.start();
    for (;;) {
        if (done && done())
            return WaitEnd::Flag;
        if (counterOut && counterOut())
            return WaitEnd::Counter;
        if (deadline.hasExpired())
            return WaitEnd::Deadline;
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        } else {
            QThread::msleep(2);
        }
    }
}
