#include "gaugebus/BusClock.h"

#include "gaugebus/RunLoop.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "simlink/UdpReceiver.h"

BusClock::BusClock()
{
    run_.setObjectName(QStringLiteral("ProcessTimer"));
    run_.setInterval(DefaultTickMs);
    sender_.setObjectName(QStringLiteral("WriteCmdDuringConfig"));
    sender_.setInterval(SenderMs);
    seconds_.setObjectName(QStringLiteral("Timer1"));
    seconds_.setInterval(SecondMs);
    connect(&run_, &QTimer::timeout, this, &BusClock::tick);
    connect(&sender_, &QTimer::timeout, this, &BusClock::senderTick);
    connect(&seconds_, &QTimer::timeout, this, &BusClock::second);
    LinkOf(SerialDevice::Bus).listen(this, [this](const LinkBlock& b) { onComm(b); });
    sender_.start();
}

BusClock& busClock()
{
    // Never destroyed: the bus's port and its events outlive every window.
    static BusClock* clock = new BusClock;
    return *clock;
}

void BusClock::enterRunMode()
{
    runTables.Running = 1;
    sender_.stop();
    setBusRunMode(true);
}

void BusClock::enterConfigMode()
{
    runTables.Running = 0;
    setBusRunMode(false);
    sender_.start();
}

void BusClock::startTicks() { run_.start(); }

void BusClock::stopTicks() { run_.stop(); }

void BusClock::startSeconds() { seconds_.start(); }

void BusClock::stopSeconds() { seconds_.stop(); }

void BusClock::setTickInterval(int ms) { run_.setInterval(ms); }

void BusClock::tick()
{
    if (tickInProgress())
        return;
    ProcessTick();
    emit ticked();
}

void BusClock::senderTick() { WriteCmdDuringConfigTick(); }

void BusClock::second()
{
    const int ticks = runTables.TickCount;
    const int packets = PacketCounter;
    PacketCounter = 0;
    runTables.TickCount = 0;
    if (const auto& ask = deviceOwner().engineCluster.second)
        ask();
    const bool simulatorSilent = runTables.Running == 1 && resubscribeIfSilent();
    emit secondPassed(ticks, packets, simulatorSilent);
}

void BusClock::onComm(const LinkBlock& block)
{
    if (!TakeBusReplyBlock(block))
        return;
    if (runTables.Running == 1 && DecodeReplyBlock) {
        // A unit answers every poll: its questions are asked once a run, as the ticks' are.
        const AskOnce once(runTables.ContinuedErrors);
        DecodeReplyBlock(InString);
    }
}

void BusClock::reset()
{
    run_.stop();
    run_.setInterval(DefaultTickMs);
    sender_.setInterval(SenderMs);
    sender_.start();
    seconds_.stop();
    seconds_.setInterval(SecondMs);
}
