#include "configui/BusSearch.h"

#include "config/Tables.h"
#include "configui/UnitList.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/BusClock.h"
#include "gaugebus/Serial.h"
#include "platform/Wait.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

// The time the program got to run since it was made: a pass of the event loop that took
// long (the program was held up) counts as one short step, so a hold-up slows a wait and
// never ends it. Read once per pass of the wait.
class RunningTime {
public:
    RunningTime() { clock_.start(); }
    qint64 ms()
    {
        const qint64 now = clock_.elapsed();
        ran_ += std::min(now - last_, MaxStepMs);
        last_ = now;
        return ran_;
    }

private:
    static constexpr qint64 MaxStepMs = 20;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 ran_ = 0;
};

} // namespace

QString BusSearch::takeAnswer(int askedId)
{
    T.GaugeRecord[askedId].GaugeStatus = 2;
    const auto byteAt = [](int pos) { return pos < InString.size() ? uint8_t(InString.at(pos)) : uint8_t(0); };
    // The unit reports its own ID, which need not be the one asked.
    const uint8_t reported = byteAt(1);
    const uint8_t type = byteAt(2);
    GaugeEntry& g = T.GaugeRecord[reported];
    g.GaugeType = type;
    g.GaugeModel = byteAt(3);
    g.GaugeVersion = byteAt(4);
    return UnitList::progressLine(askedId, type);
}

bool BusSearch::waitSent(const QByteArray& frame)
{
    // The sender writes at its next tick; a frame still there after two of them could not
    // be written (the port does not open), and the search goes on without its answer.
    int senderTicks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&busClock().configSender(), &QTimer::timeout, [&senderTicks] { ++senderTicks; });
    RunningTime waited;
    const WaitEnd end = waitUntil([this, &frame] { return cancelled_ || SendPending == 0 || OutString != frame; }, -1,
                                  [&] { return senderTicks >= 2 || waited.ms() >= ComposeWaitMs; });
    QObject::disconnect(counting);
    return end == WaitEnd::Flag && !cancelled_;
}

void BusSearch::cancel()
{
    cancelled_ = true;
    if (running_ && SendPending == 1 && OutString == asking_)
        SendPending = 0;
}

bool BusSearch::run(const Hooks& hooks)
{
    running_ = true;
    cancelled_ = false;
    for (IdCounter = 1; IdCounter <= 255 && !cancelled_; ++IdCounter) {
        const int id = IdCounter;
        if (hooks.progress)
            hooks.progress(id);
        T.CurrentGaugeID = int16_t(id);
        ReplyReceived = 0;
        InString.clear();
        const QByteArray frame = *GaugeFrames::identifyFrame(id);
        asking_ = frame;
        SetPendingFrame(frame);
        T.GaugeRecord[id].GaugeStatus = 1;

        // The ID's time to answer starts when its frame is on the line: the next frame never
        // takes the place of one still waiting for the sender, and a program held up only
        // asks more slowly.
        const bool sent = waitSent(frame);
        if (cancelled_)
            break;
        if (sent) {
            Countdown = AnswerTicks;
            RunningTime waited;
            // The countdown is tested before events run and the reply after them, so a reply
            // that comes in the pass in which the countdown runs out is still taken.
            waitUntil([this] { return ReplyReceived == 1 || cancelled_; }, -1,
                      [this, &waited] { return Countdown <= 0 || waited.ms() >= AnswerDeadlineMs; });
        }
        if (cancelled_)
            break;
        if (ReplyReceived == 1 && InString.size() >= 5) {
            const QString line = takeAnswer(id);
            if (hooks.appendLine)
                hooks.appendLine(line);
        }
        ReplyReceived = 0;
    }
    running_ = false;
    return !cancelled_;
}
