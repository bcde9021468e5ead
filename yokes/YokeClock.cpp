#include "yokes/YokeClock.h"

#include <QDeadlineTimer>

namespace {
std::function<qint64()>& testClock()
{
    static std::function<qint64()> now;
    return now;
}
} // namespace

qint64 yokeNowMs() { return testClock() ? testClock()() : QDeadlineTimer::current().deadline(); }

void setYokeClock(std::function<qint64()> now) { testClock() = std::move(now); }

YokeClock::YokeClock(std::function<void()> tick, std::function<void()> second, std::function<bool()> tickWanted)
    : tick_(std::move(tick)), second_(std::move(second)), tickWanted_(std::move(tickWanted))
{
    process_.setObjectName(QStringLiteral("ProcessTimer"));
    process_.setInterval(YokeTickMs);
    powerOff_.setObjectName(QStringLiteral("SwichPowerOffTimer"));
    powerOff_.setInterval(YokeSecondMs);
    QObject::connect(&process_, &QTimer::timeout, &process_, [this] { tickNow(); });
    QObject::connect(&powerOff_, &QTimer::timeout, &powerOff_, [this] { secondNow(); });
}

void YokeClock::start()
{
    process_.start();
    powerOff_.start();
}

void YokeClock::stop()
{
    process_.stop();
    powerOff_.stop();
}

void YokeClock::followLoopTimer()
{
    const bool on = tickWanted_();
    if (on && !process_.isActive())
        process_.start();
    else if (!on && process_.isActive())
        process_.stop();
}

void YokeClock::tickNow()
{
    tick_();
    followLoopTimer();
    if (ticked)
        ticked();
}

void YokeClock::secondNow()
{
    second_();
    if (ticked)
        ticked();
}
