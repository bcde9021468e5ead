#pragma once
// A yoke link and loop on a fake line: every write is kept, replies are fed by
// hand, the force-feedback items are real simulator ports whose values a test sets.

#include "app/ProgramState.h"
#include "ScriptedBoxes.h"
#include "config/Tables.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/SerialTestKit.h"
#include "peers/SimYoke.h"
#include "platform/CommPort.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"

#include <gtest/gtest.h>
#include <utility>

class FakeYokePort : public YokePort {
public:
    bool isOpen() const override { return open_; }
    bool open() override
    {
        ++opens;
        // As the serial control: a port already open does not open again.
        if (failOpen || open_)
            return false;
        open_ = true;
        lost_ = false;
        ++opening_;
        return true;
    }
    bool close() override
    {
        ++closes;
        if (failClose)
            return false;
        open_ = false;
        return true;
    }
    quint64 opening() const override { return opening_; }
    bool lost() const override { return lost_; }
    bool replyMayFollow() override { return waiting; }
    bool write(const QByteArray& bytes) override
    {
        if (failWrite || !open_)
            return false;
        writes.append(bytes);
        if (onWrite)
            onWrite();
        return true;
    }
    bool writeAtOnce(const QByteArray& bytes) override { return write(bytes); }
    void dropInput() override { ++drops; }
    // Hands over the replies come so far, as the link does at the loop's look: one read more
    // than HeldUpAfterMs after the look before found the program held up, and counts from that
    // look.
    void takeReplies() override
    {
        const qint64 now = yokeNowMs();
        const bool heldUp = lookedAt_ >= 0 && now - lookedAt_ > HeldUpAfterMs;
        QList<std::pair<qint64, QByteArray>> come;
        for (qsizetype i = 0; i < coming.size();) {
            if (coming[i].first <= now)
                come.append(coming.takeAt(i));
            else
                ++i;
        }
        for (const auto& [at, reply] : come)
            onBlock(CommPort::comEvReceive, reply, BlockCheck::WellFormed, true, now - (heldUp ? lookedAt_ : at), false,
                    false);
        lookedAt_ = now;
    }

    bool open_ = true;
    bool lost_ = false;
    bool waiting = false;   // bytes came that may still become a reply
    // Replies on their way, each with when it comes: from then on it waits for the loop's look.
    QList<std::pair<qint64, QByteArray>> coming;
    bool failOpen = false;
    bool failClose = false;
    bool failWrite = false;
    int opens = 0;
    int closes = 0;
    int drops = 0;
    QList<QByteArray> writes;
    std::function<void()> onWrite;

    // The frames of every write so far, and of the writes since the last take.
    QList<SimYoke::Frame> takeFrames()
    {
        QByteArray all;
        for (int i = taken_; i < writes.size(); ++i)
            all += writes[i];
        taken_ = int(writes.size());
        return SimYoke::parseFrames(all);
    }

private:
    int taken_ = 0;
    quint64 opening_ = 0;
    qint64 lookedAt_ = -1;
};

// A 25-byte reply with the given fields.
inline QByteArray yokeReply(int rawRoll, int rawPitch, int rollForce = 0, int pitchForce = 0, int type = 3,
                            int sw13 = 0, int sw14 = 0)
{
    SimYoke y;
    y.rawRoll = rawRoll;
    y.rawPitch = rawPitch;
    y.rollForce = rollForce;
    y.pitchForce = pitchForce;
    y.type = type;
    y.switchHigh = sw13;
    y.switchLow = sw14;
    return y.replyBlock();
}

inline void calibrateYoke(YokeCalibration& c, int elevMin, int elevMax, int ailMin, int ailMax)
{
    c.ElevMin = int16_t(elevMin);
    c.ElevMax = int16_t(elevMax);
    c.AilMin = int16_t(ailMin);
    c.AilMax = int16_t(ailMax);
    c.derive();
}

// Raw reading = position + 512: the sensor's whole travel, centres 512, scales 1.
inline void unitCalibration(YokeCalibration& c)
{
    calibrateYoke(c, 0, 1023, 0, 1023);
    c.ElevCentre = c.AilCentre = 512;
    c.ElevScale = c.AilScale = 1.0f;
}

inline std::array<int, 4> vals(int a, int b, int c, int d) { return {a, b, c, d}; }

class YokeKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        simlinkHooks = {};
        simlinkHooks.endProgram = [this] { ++ends; };
        // With a standby time of 0 the movement test asks for power every tick.
        T.Yoke1.StandbyTimer = 200;
        link.GaugeIDYoke = 15;
        link2.GaugeIDYoke = 0;
        calibrate(YokeState.Yoke1Cal, 100, 900, 100, 900);
        loop.RollCentre = YokeState.Yoke1Cal.AilCentre;
        loop.PitchCentre = YokeState.Yoke1Cal.ElevCentre;
        // A yoke answers what it is sent, so the loop's watchdog sees it alive; the
        // replies' contents are fed by hand where they matter.
        port.onWrite = [this] {
            if (answering) {
                ++link.SoundReplies;
                link.LastSoundAt = yokeNowMs();
            }
        };
    }
    void TearDown() override { resetProgramState(); }

    static void calibrate(YokeCalibration& c, int elevMin, int elevMax, int ailMin, int ailMax)
    {
        calibrateYoke(c, elevMin, elevMax, ailMin, ailMax);
    }

    // Functions 280..297 defined and their ports open, as the status window does.
    void openItems()
    {
        defineFunctions(280, 297);
        openFFBItemPorts();
    }
    void setItem(int k, float v) { PortSingleValue[size_t(FFBPorts[size_t(k)])] = v; }

    // Runs ticks until the start-up and both power-on ticks are done.
    void startRunning()
    {
        loop.run();
        for (int i = 0; i < 6; ++i)
            loop.ProcessTimer_Timer();
        port.takeFrames();
    }
    // One tick; the frames it wrote.
    QList<SimYoke::Frame> tick()
    {
        loop.ProcessTimer_Timer();
        return port.takeFrames();
    }
    void reply(const QByteArray& r) { link.MSComm1_OnComm(CommPort::comEvReceive, r); }

    FakeYokePort port;
    FakeYokePort port2;
    YokeLink link{1, port};
    YokeLink link2{2, port2};
    YokeLoop loop{link, &link2};
    ScriptedBoxes boxes;
    int ends = 0;
    bool answering = true;
};
