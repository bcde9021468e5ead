#include "iomodules/EcClock.h"

#include "devices/Devices.h"
#include "iomodules/EngineCluster.h"

EcClock::EcClock()
{
    run_.setObjectName(QStringLiteral("ProcessTimer"));
    run_.setInterval(EcTickMs);
    seconds_.setObjectName(QStringLiteral("Timer1000ms"));
    seconds_.setInterval(SecondMs);
    recal_.setObjectName(QStringLiteral("RecalTimer"));
    recal_.setInterval(EcTickMs);
    connect(&run_, &QTimer::timeout, this, &EcClock::tick);
    connect(&seconds_, &QTimer::timeout, this, &EcClock::second);
    connect(&recal_, &QTimer::timeout, this, &EcClock::recalTick);
}

EcClock& ecClock()
{
    // Never destroyed: the unit's loop outlives its window.
    static EcClock* clock = new EcClock;
    return *clock;
}

void EcClock::run()
{
    EcLoop& loop = ecLoop();
    if (loop.LoopRunning == 1)
        return;
    loop.LoopRunning = 1;
    // Only this unit's port: reopening the others would drop their frames in flight.
    OpenSerialPort(SerialDevice::EC);
    loop.runStarted();
    ECOutString.clear();
    run_.start();
    seconds_.start();
}

void EcClock::stop()
{
    EcLoop& loop = ecLoop();
    if (loop.LoopRunning != 1)
        return;
    loop.LoopRunning = 0;
    run_.stop();
    seconds_.stop();
    emit stopped();
}

void EcClock::unload()
{
    halt();
    ecLoop().LoopRunning = 0;
    ecLoop().FrameCount = 0;
}

void EcClock::halt()
{
    run_.stop();
    seconds_.stop();
    recal_.stop();
}

void EcClock::reset()
{
    halt();
    run_.setInterval(EcTickMs);
    seconds_.setInterval(SecondMs);
    recal_.setInterval(EcTickMs);
}

void EcClock::recalibrateWhileHeld()
{
    if (ecLoop().LoopRunning == 1 && !run_.isActive())
        recal_.start();
}

void EcClock::tick()
{
    EcLoop& loop = ecLoop();
    const EcLoop::TickEnd end = loop.tick(LinkOf(SerialDevice::EC));
    if (end == EcLoop::TickEnd::Sent)
        ++loop.FrameCount;
    else if (end == EcLoop::TickEnd::Stop)
        stop();
    emit ticked(end);
}

void EcClock::recalTick()
{
    if (ECRecalState == 0 || ecLoop().LoopRunning != 1 || run_.isActive()) {
        recal_.stop();
        return;
    }
    tick();
}

void EcClock::second()
{
    if (ECRecalCountdown > 0)
        --ECRecalCountdown;
    EcLoop& loop = ecLoop();
    emit secondPassed(loop.FrameCount);
    loop.FrameCount = 0;
}
