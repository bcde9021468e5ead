#include "configui/BusSearch.h"

#include "config/Tables.h"
#include "configui/UnitList.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/Serial.h"
#include "platform/Wait.h"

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
        SetPendingFrame(*GaugeFrames::identifyFrame(id));
        Countdown = AnswerTicks;
        T.GaugeRecord[id].GaugeStatus = 1;

        // The countdown is tested before events run and the reply after them, so a reply
        // that comes in the pass in which the countdown runs out is still taken.
        waitUntil([this] { return ReplyReceived == 1 || cancelled_; }, AnswerDeadlineMs, [this] { return Countdown <= 0; });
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
