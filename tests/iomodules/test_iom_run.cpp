// The run loop of a stand-alone I/O module through its window and timers: LED outputs,
// polls, input reports and their actions, against the simulated module and X-Plane.
#include "iomodules/IomRunKit.h"

#include "LineTicks.h"
#include "TimerTicks.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/ui/frmStatus.h"
#include "platform/ui/Controls.h"
#include "platform/UdpControl.h"
#include "simlink/SimPorts.h"

#include <QDir>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace iomkit;

namespace {

class IomRun : public IomRunFixture {
protected:
    // Switch A1 held on (reference 30: On 10, Off 0), channel 0 sent as it reads (reference 31).
    void holdA1AndSendChannel0()
    {
        defineRef(30, 0, 10);
        absSwitch(0, 30, 100, 0);
        defineRef(31, 0, 1023);
        IomRow& channel = point(2, 0, 31);
        channel.IomOnValue = 0;
        channel.IomOffValue = 0;
        channel.IomSwitchType = 1023;
        module.inputs[0] = true;
    }
};

QByteArray group(int cmd, int value) { return char(255) + *GaugeFrames::commandFrame(10, cmd, value); }

TEST_F(IomRun, EveryTickIsOneWriteWithThePollLastAndLedsOnlyOnChange)
{
    defineRef(20, 0, 1, 1);
    defineRef(21, 0, 1, 0);
    led(3, 20, 2);   // on at maximum
    led(0, 21, 2);
    run();
    module.line().clearReceived();
    w->ProcessTimer_Timer();
    // LEDs in rising order, then the poll, all in the tick's one buffer.
    const QByteArray first = group(10, 0 * 256 + 0) + group(10, 3 * 256 + 1) + group(6, 0);
    EXPECT_EQ(w->OutBuf, first);
    ASSERT_TRUE(waitFor([&] { module.line().poll(); return module.line().received().size() >= first.size(); }));
    EXPECT_EQ(module.line().received(), first);
    EXPECT_EQ(module.led[3], 1);
    EXPECT_EQ(module.led[0], 0);
    EXPECT_EQ(cell("boxLedIndicator", 3), QColor(255, 0, 0));
    EXPECT_EQ(cell("boxLedIndicator", 0), QColor(128, 128, 128));

    // Nothing changed: only the poll.
    for (int i = 0; i < 3; ++i) {
        w->ProcessTimer_Timer();
        EXPECT_EQ(w->OutBuf, group(6, 0));
    }

    // A value from X-Plane reaches its LED on the next tick.
    xp->setDataref(path(21), 1);
    ASSERT_TRUE(waitFor([&] {
        float v = -1;
        GetPort(T.IomTable[2].IomPort, v);
        return v == 1.0f;
    }));
    w->ProcessTimer_Timer();
    EXPECT_EQ(w->OutBuf, group(10, 0 * 256 + 1) + group(6, 0));
    ASSERT_TRUE(waitFor([&] { return module.led[0] == 1; }));
    EXPECT_EQ(cell("boxLedIndicator", 0), QColor(255, 0, 0));

    // Frames a dialog composes during the run go before the poll.
    w->ComposeCmd(1000, 10, 7 * 256 + 1);
    w->ProcessTimer_Timer();
    ASSERT_TRUE(waitFor([&] { return module.led[7] == 1; }));
    const auto& cmds = module.commands();
    ASSERT_GE(cmds.size(), 2);
    EXPECT_EQ(cmds[cmds.size() - 2].command, 10);
    EXPECT_TRUE(cmds[cmds.size() - 2].prefixed);
    EXPECT_EQ(cmds.last().command, 6);
}

TEST_F(IomRun, TheLoopRunsOnItsTimerAndCountsFrames)
{
    run(true);
    const int polls = module.pollCount();
    ASSERT_TRUE(waitFor([&] { return module.pollCount() >= polls + 5; }));
    for (const auto& c : module.commands()) {
        EXPECT_EQ(c.command, 6);
        EXPECT_TRUE(c.prefixed);
    }
    ASSERT_TRUE(waitFor([&] { return w->boxNrOfUpdates->text().toInt() > 0; }));
    w->cmdStop_Click();
    const int stopped = module.pollCount();
    settle(100);
    EXPECT_EQ(module.pollCount(), stopped);
}

TEST_F(IomRun, APortLostWhileRunningShowsLostStopsTheRateAndRunOpensItAgain)
{
    run(true);
    ASSERT_TRUE(waitFor([&] { return w->boxNrOfUpdates->text().toInt() > 0; }));
    ASSERT_EQ(w->BoxRun->text(), QStringLiteral("Running"));

    module.line().hangUp();
    // A hundred ticks (three seconds) of the lost module.
    ASSERT_TRUE(waitForTicks(w->loop.ProcessTimer, 100));
    EXPECT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    expectShownLost(w, w->TimerSeconds);

    IomModule back;
    ASSERT_TRUE(back.isValid());
    mapPort(2, back.slavePath());
    stopAndRunOpensItAgain(w, QStringLiteral("Halted"), [&] { return back.pollCount() >= 3; });
    EXPECT_TRUE(waitFor([&] { return w->boxNrOfUpdates->text().toInt() > 0; }));
    EXPECT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
}

TEST_F(IomRun, OutputsWithoutAReadablePortGetZeroNotTheValueBeforeThem)
{
    defineRef(20, 0, 5, 5);
    led(0, 20, 2);          // at maximum: on
    led(1, 55, 1);          // function 55 undefined: port -1, reads 0 = its minimum
    led(2, 400, 1);         // beyond the table: ignored
    IomRow& bad = led(3, 20, 2);
    bad.IomIndex = 40;      // beyond the outputs: ignored
    run();
    EXPECT_EQ(T.IomTable[2].IomPort, -1);
    EXPECT_EQ(T.IomTable[3].IomPort, -1);
    w->ProcessTimer_Timer();
    EXPECT_EQ(w->OutBuf, group(10, 0 * 256 + 1) + group(10, 1 * 256 + 1) + group(6, 0));
    EXPECT_EQ(T.IomTable[2].IomLastValue, 0.0f);
}

TEST_F(IomRun, FirstReportAfterRunFiresEveryInputWithAPointThenOnlyEdges)
{
    defineRef(30, 0, 10);
    defineRef(31, 0, 10);
    defineRef(32, 0, 10);
    absSwitch(0, 30, 100, 0);    // A1
    absSwitch(9, 31, 50, 20);    // B2
    absSwitch(47, 32, 30, -1);   // F8: Off does nothing
    module.inputs[0] = true;
    run();
    w->show();
    tick();
    ASSERT_TRUE(waitWrites(30, 1));
    ASSERT_TRUE(waitWrites(31, 1));
    EXPECT_EQ(writes(30), QList<float>{10});   // active: On
    EXPECT_EQ(writes(31), QList<float>{2});    // inactive: Off, 20 % of the width
    EXPECT_TRUE(writes(32).isEmpty());
    EXPECT_EQ(cell("boxSwitchIndicator", 0), QColor(255, 0, 0));
    EXPECT_EQ(cell("boxSwitchIndicator", 9), QColor(0, 255, 0));

    // Steady: B2 goes on, one action.
    xp->clear();
    module.inputs[9] = true;
    tick();
    ASSERT_TRUE(waitWrites(31, 1));
    settle(30);
    EXPECT_EQ(writes(31), QList<float>{5});
    EXPECT_TRUE(writes(30).isEmpty());
    EXPECT_EQ(cell("boxSwitchIndicator", 9), QColor(255, 0, 0));

    // F8 on then off: one write, since its Off is -1.
    xp->clear();
    module.inputs[47] = true;
    tick();
    module.inputs[47] = false;
    tick();
    ASSERT_TRUE(waitWrites(32, 1));
    settle(30);
    EXPECT_EQ(writes(32), QList<float>{3});

    // Showing the window again re-fires every input with a point.
    xp->clear();
    w->Form_Activate();
    tick();
    ASSERT_TRUE(waitWrites(30, 1) && waitWrites(31, 1));
    settle(30);
    EXPECT_EQ(writes(30), QList<float>{10});
    EXPECT_EQ(writes(31), QList<float>{5});
    EXPECT_TRUE(writes(32).isEmpty());
}

TEST_F(IomRun, IncrementSwitchesReadTheValueBackAndStayInRange)
{
    defineRef(40, 0, 10, 10);
    IomRow& r = point(1, 4, 40);
    r.IomOnValue = 1;
    r.IomOffValue = -1;
    r.IomIncDecFlags = 3;
    run();
    tick();    // all inputs off: the first report is all zero and fires nothing
    settle(30);
    EXPECT_TRUE(writes(40).isEmpty());
    module.inputs[4] = true;
    tick();
    ASSERT_TRUE(waitWrites(40, 1));
    EXPECT_EQ(writes(40).last(), 10.0f);   // 10 + 1, held at the maximum
    module.inputs[4] = false;
    tick();
    ASSERT_TRUE(waitWrites(40, 2));
    EXPECT_EQ(writes(40).last(), 9.0f);
    // X-Plane took the 9; the next press starts from it.
    ASSERT_TRUE(waitFor([&] { float v = -1; GetPort(r.IomPort, v); return v == 9.0f; }));
    module.inputs[4] = true;
    tick();
    ASSERT_TRUE(waitWrites(40, 3));
    EXPECT_EQ(writes(40).last(), 10.0f);
}

TEST_F(IomRun, AnalogueChannelsMoveBeyondTheirDeadbandFromTheLastValueSent)
{
    defineRef(50, 0, 1000);
    IomRow& r = point(2, 5, 50);
    r.IomOnValue = 0;
    r.IomOffValue = 0;
    r.IomSwitchType = 1000;
    r.IomKeyOff = 5;
    run();
    w->show();
    module.readings[5] = 400;
    tick();
    ASSERT_TRUE(waitWrites(50, 1));
    EXPECT_EQ(writes(50), QList<float>{400});
    EXPECT_EQ(w->SLiderAnalogue[5]->value(), 400);
    for (int reading : {402, 404}) {
        module.readings[5] = reading;
        tick();
    }
    settle(30);
    EXPECT_EQ(writes(50).size(), 1);
    EXPECT_EQ(w->SLiderAnalogue[5]->value(), 404);
    module.readings[5] = 406;
    tick();
    ASSERT_TRUE(waitWrites(50, 2));
    EXPECT_EQ(writes(50).last(), 406.0f);

    // Stop and Run keep the last readings: nothing is sent until the channel moves.
    w->cmdStop_Click();
    run();
    tick();
    settle(30);
    EXPECT_EQ(writes(50).size(), 2);
}

TEST_F(IomRun, HeldRepeatInputFiresEveryFourTicks)
{
    defineRef(60, -1000, 1000);
    defineRef(61, -1000, 1000);
    IomRow& held = point(1, 2, 60);
    held.IomSwitchType = 4;
    held.IomOnValue = 1;
    held.IomOffValue = 0;
    held.IomIncDecFlags = 1;
    IomRow& other = point(1, 3, 61);
    other.IomSwitchType = 4;
    other.IomOnValue = 1;
    other.IomIncDecFlags = 1;
    run();
    EXPECT_EQ(w->RepeatCount, 2);
    module.inputs[2] = true;
    tick();
    ASSERT_TRUE(waitWrites(60, 1));
    // 12 more ticks: a repeat every 4 ticks of the loop, whatever the phase.
    for (int i = 0; i < 12; ++i)
        tick();
    settle(30);
    EXPECT_EQ(writes(60).size(), 4);
    EXPECT_TRUE(writes(61).isEmpty());
}

TEST_F(IomRun, ModuleWithoutRepeatInputsKeepsItsLastInputBytes)
{
    defineRef(30, 0, 10);
    absSwitch(0, 30, 100, 0);
    module.inputs[0] = true;
    run();
    tick();
    const QByteArray last = w->LastInputBytes;
    for (int i = 0; i < 6; ++i) {
        w->ProcessTimer_Timer();
        EXPECT_EQ(w->LastInputBytes, last);
    }
}

TEST_F(IomRun, MalformedReportsChangeNothing)
{
    defineRef(30, 0, 10);
    absSwitch(0, 30, 100, 0);
    run();
    tick();
    xp->clear();
    module.inputs[0] = true;
    const struct { IomModule::Reply reply; int shortLength; } cases[] = {
        {IomModule::Reply::Short, 12}, {IomModule::Reply::Short, 19}, {IomModule::Reply::Short, 20},
        {IomModule::Reply::Short, 24}, {IomModule::Reply::BadEnd, 0},
        {IomModule::Reply::BadStart, 0},
    };
    quint64 read = w->link.link.bytesRead();
    for (const auto& c : cases) {
        module.reply = c.reply;
        module.shortLength = c.shortLength;
        w->ReplyReceived = 0;
        w->InBuf.clear();
        const int polls = module.pollCount();
        w->ProcessTimer_Timer();
        ASSERT_TRUE(waitFor([&] { return module.pollCount() > polls; }));
        const int length = c.reply == IomModule::Reply::Short ? c.shortLength
                                                                   : IomReport::Length;
        ASSERT_TRUE(waitFor([&] { return w->link.link.bytesRead() >= read + length; })) << length;
        read += length;
        // What came is judged once the ticks after it end their turns on a line quiet long enough
        // (a report that more bytes may still complete waits a tick): a short report is dropped
        // unseen; anything else is taken (InBuf) but raises no flag and fires nothing.
        module.reply = IomModule::Reply::Silent;
        for (int after = 1; after <= 2; ++after) {
            settle(QuietLineMs + 4);
            w->ProcessTimer_Timer();
            ASSERT_TRUE(waitFor([&] { return module.pollCount() > polls + after; }));
        }
        EXPECT_EQ(w->ReplyReceived, 0) << int(c.reply) << "/" << c.shortLength;
        if (c.reply == IomModule::Reply::Short)
            EXPECT_TRUE(w->InBuf.isEmpty()) << c.shortLength;
        else
            EXPECT_EQ(w->InBuf.size(), length) << int(c.reply);
        w->InBuf.clear();
    }
    settle(30);
    EXPECT_TRUE(writes(30).isEmpty());
    // A good report afterwards is taken whole.
    module.reply = IomModule::Reply::Normal;
    tick();
    ASSERT_TRUE(waitWrites(30, 1));
}

// Stray bytes before every report or inside every third one, at channel-7 readings whose
// low byte is the end byte (and at 1000, whose is not): X-Plane gets only readings the
// module reported, switch A1 held on never goes off, and the clean reports between the
// noisy ones still bring every reading.
TEST_F(IomRun, ReportsReadOutOfStepNeverReachXPlane)
{
    holdA1AndSendChannel0();
    int reading = 300;
    module.readings[0] = reading;
    QList<float> reported{float(reading)};
    const auto near = [](float a, float b) { return std::abs(a - b) < 0.01f; };
    run(true);
    ASSERT_TRUE(waitWrites(30, 1) && waitWrites(31, 1));

    const struct {
        const char* name;
        int every;
        int at;
        char stray;
    } noises[] = {
        {"0x00 before every report", 1, 0, '\0'},
        {"0x55 among the input bytes of every third report", 3, 5, '\x55'},
        {"0x00 among the low bytes of every third report", 3, 17, '\0'},
    };
    for (int channel7 : {255, 511, 767, 1023, 1000}) {
        for (const auto& n : noises) {
            SCOPED_TRACE(testing::Message() << n.name << " at " << channel7);
            module.readings[7] = channel7;
            module.line().extraInAnswers(n.every, n.at, QByteArray(1, n.stray));
            for (int move = 0; move < 2; ++move) {
                reading += 7;
                module.readings[0] = reading;
                reported << float(reading);
                const int polls = module.pollCount();
                ASSERT_TRUE(waitFor([&] { return module.pollCount() >= polls + 6; }));
            }
            if (n.every > 1) {
                EXPECT_TRUE(waitFor([&] { return near(writes(31).last(), float(reading)); })) << writes(31).last();
            }
            module.line().extraInAnswers(0, 0);
        }
    }
    // A stray inside every tenth report, whose last byte an adapter holds back past the next
    // tick: the tick ends the turn while the report may still be arriving. What the module
    // answers meanwhile follows that byte. A round is judged where the machine kept the hold
    // as short as an adapter's; otherwise the line's end was quiet long enough to read the
    // turn whole, and the round is run again.
    const qsizetype checked31 = writes(31).size();
    const QList<float> a1 = writes(30);
    module.readings[7] = 1023;
    bool judged = false;
    for (int round = 0; round < 8 && !judged; ++round) {
        const qsizetype from31 = writes(31).size();
        const qsizetype from30 = writes(30).size();
        QObject scope;   // no hold outlives its round
        int polled = 0;
        bool holding = false;
        bool stretched = false;
        QByteArray after;
        module.onCommand = [&](const IomModule::Command& c) {
            if (c.command != 6)
                return;
            module.reply = IomModule::Reply::Silent;
            QByteArray r = IomModule::report(module.inputs, module.readings, module.model);
            if (++polled % 10 == 0) {
                r.insert(9, '\x41');
                holding = true;
                QTimer::singleShot(22, &scope, [&, r] {
                    module.line().write(r.left(IomReport::Length));
                    const qint64 heldFrom = module.line().now();
                    QTimer::singleShot(10, &scope, [&, r, heldFrom] {
                        module.line().write(r.mid(IomReport::Length) + std::exchange(after, {}));
                        stretched = stretched || module.line().now() - heldFrom >= AdapterLatencyMs - 1;
                        holding = false;
                    });
                });
            } else if (holding) {
                after += r;
            } else {
                module.line().write(r);
            }
        };
        for (int move = 0; move < 3; ++move) {
            reading += 7;
            module.readings[0] = reading;
            reported << float(reading);
            ASSERT_TRUE(waitFor([&] { return polled >= 10 * (move + 1) + 2; }));
        }
        EXPECT_TRUE(waitFor([&] { return !holding && near(writes(31).last(), float(reading)); })) << writes(31).last();
        module.onCommand = {};
        module.reply = IomModule::Reply::Normal;
        if (stretched)
            continue;
        judged = true;
        const QList<float> got = writes(31);
        for (qsizetype i = from31; i < got.size(); ++i)
            EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [&](float r) { return near(got[i], r); })) << got[i];
        EXPECT_FALSE(writes(30).mid(from30).contains(0.0f)) << "A1 went off";
    }
    w->cmdStop_Click();
    const QList<float> got = writes(31);
    for (qsizetype i = 0; i < checked31; ++i)
        EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [&](float r) { return near(got[i], r); })) << got[i];
    EXPECT_EQ(a1, QList<float>{10});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    if (!judged)
        GTEST_SKIP() << "the machine never held a report's last byte as briefly as an adapter would";
}

// A stray inside every tenth report, whose last byte comes 25 ms after the rest: the line goes
// quiet before the report is whole, and the reading a byte early (channel 7 at 1023 puts 255
// where a report ends) is whole first. It is no surer for that: X-Plane gets only readings the
// module reported, and switch A1, held on all along, never goes off, wherever the stray stands
// up to the inputs or among them. A stray judged is one whose last byte came before the second
// tick after it, so that the reading could wait for it.
TEST_F(IomRun, AReportWhoseLastByteComesLateIsNeverReadOutOfStep)
{
    holdA1AndSendChannel0();
    module.readings[7] = 1023;
    int reading = 300;
    module.readings[0] = reading;
    QList<float> reported{float(reading)};
    run(true);
    ASSERT_TRUE(waitWrites(30, 1) && waitWrites(31, 1));
    QStringList unjudged;
    for (const int at : {2, 5, 9}) {
        SCOPED_TRACE(testing::Message() << "a stray before byte " << at);
        const qsizetype from30 = writes(30).size();
        const qsizetype from31 = writes(31).size();
        module.line().extraInAnswers(10, at, "\x41", 25);
        for (int move = 0; move < 3; ++move) {
            reading += 7;
            module.readings[0] = reading;
            reported << float(reading);
            const int polls = module.pollCount();
            ASSERT_TRUE(waitFor([&] { return module.pollCount() >= polls + 20; }));
        }
        const qint64 pause = module.line().longestPauseMs();
        module.line().extraInAnswers(0, 0);
        EXPECT_TRUE(waitFor([&] { return writes(31).last() == float(reading); })) << writes(31).last();
        if (pause >= 2 * IomTickMs) {
            unjudged.append(QStringLiteral("a stray before byte %1 (its last byte %2 ms late)").arg(at).arg(pause));
            continue;
        }
        QList<float> uncarried;
        for (const float v : writes(31).mid(from31))
            if (!reported.contains(v))
                uncarried << v;
        EXPECT_TRUE(uncarried.isEmpty()) << "readings no report carried: " << testing::PrintToString(uncarried);
        EXPECT_TRUE(writes(30).mid(from30).isEmpty()) << "A1 went off: " << testing::PrintToString(writes(30).mid(from30));
    }
    w->cmdStop_Click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    if (!unjudged.isEmpty())
        GTEST_SKIP() << "the machine held a late byte past the next two ticks: "
                     << unjudged.join(QStringLiteral("; ")).toStdString();
}

TEST_F(IomRun, SwitchEdgesReachXPlaneWhenTheAdapterPausesInsideEveryReport)
{
    // A USB adapter hands each report over in two pieces, 16 ms apart.
    defineRef(30, 0, 10);
    absSwitch(0, 30, 100, 0);   // A1: On 10, Off 0
    module.line().pauseInAnswers(10, 16);
    run(true);
    for (int press = 1; press <= 4; ++press) {
        module.inputs[0] = press % 2 == 1;
        ASSERT_TRUE(waitWrites(30, press)) << "press " << press;
    }
    EXPECT_EQ(writes(30), QList<float>({10, 0, 10, 0}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// A module that answers only every k-th poll on a clean line: every report it sends reaches
// X-Plane, the last one too, though the module says nothing more after it. Each report carries
// a channel-0 reading of its own, and switch A1 goes on and off report by report.
TEST_F(IomRun, EveryReportReachesXPlaneHoweverSeldomTheModuleAnswers)
{
    defineRef(30, 0, 10);
    absSwitch(0, 30, 100, 0);   // A1: On 10, Off 0
    defineRef(31, 0, 1023);
    IomRow& channel = point(2, 0, 31);
    channel.IomOnValue = 0;
    channel.IomOffValue = 0;
    channel.IomSwitchType = 1023;
    constexpr int Reports = 8;
    // Polls after the last report by which it must have been read: it is due by the end of the
    // turn after its own.
    constexpr int PollsAfter = 10;
    int lastReportPoll = -1;
    module.onCommand = [&](const IomModule::Command& c) {
        if (c.command != 6 || !module.answersNextPoll())
            return;
        const int n = module.reportsSent();
        module.readings[0] = 300 + 10 * n;
        module.inputs[0] = n % 2 == 1;
    };
    module.reply = IomModule::Reply::Silent;
    run(true);
    // A switch's function writes when the switch changes: off before any report.
    float a1Before = 0;
    for (const int every : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "a report every " << every << " polls");
        xp->clear();
        const int from = module.reportsSent();
        QList<float> readings;
        QList<float> a1;
        for (int n = from; n < from + Reports; ++n) {
            readings << float(300 + 10 * n);
            const float on = n % 2 == 1 ? 10.0f : 0.0f;
            if (on != a1Before)
                a1 << on;
            a1Before = on;
        }
        lastReportPoll = -1;
        const auto silenceAfterTheLast = [&](const IomModule::Command& c) {
            if (c.command == 6 && module.reportsSent() == from + Reports && lastReportPoll < 0) {
                module.reply = IomModule::Reply::Silent;
                lastReportPoll = module.pollCount() - 1;
            }
        };
        const auto carry = module.onCommand;
        module.onCommand = [&, carry](const IomModule::Command& c) {
            silenceAfterTheLast(c);
            carry(c);
        };
        module.answerEvery(every);
        module.reply = IomModule::Reply::Normal;
        ASSERT_TRUE(waitFor([&] {
            return (writes(31).size() >= Reports && writes(30).size() >= a1.size())
                   || (lastReportPoll >= 0 && module.pollCount() >= lastReportPoll + PollsAfter);
        }, 30000)) << "the module never sent its reports";
        module.onCommand = carry;
        settle(30);
        EXPECT_EQ(writes(31), readings) << "channel 0";
        EXPECT_EQ(writes(30), a1) << "A1";
    }
    w->cmdStop_Click();
    module.onCommand = {};
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// A USB adapter hands the module's reports over when its latency timer (16 ms) runs out, in
// chunks that cut a report anywhere, often with the next poll's report following close
// behind: on a clean line and with a stray before every report the loop reads nearly every
// report, and X-Plane gets only readings the module reported, in the order it reported them.
TEST_F(IomRun, ReportsHandedOverByAnAdaptersLatencyTimerAreRead)
{
    holdA1AndSendChannel0();
    module.readings[7] = 1023;   // the end byte stands in the data too
    // Each report carries a channel-0 reading of its own, counting up from the round's first;
    // rounds take turns between two ranges, so the reports the round before still sends are
    // told apart.
    int polls = 0;
    int roundFrom = 0;
    int first = 501;
    module.onCommand = [&](const IomModule::Command& c) {
        if (c.command == 6)
            module.readings[0] = first + (polls++ - roundFrom);
    };
    module.line().latencyTimer(AdapterLatencyMs, SerialLink::bytesPerMs());
    run(true);
    const struct {
        const char* name;
        QByteArray stray;
        double atLeast;
    } rows[] = {
        {"a clean line", {}, 0.95},
        {"a stray before every report", "\x55", 0.90},
    };
    constexpr int Polls = 200;
    // The first reports of a round may still come as the round before sent them.
    constexpr int Skip = 3;
    // A machine that held the adapter's hand-overs up much longer than a USB frame made
    // another line: such a round is run again.
    constexpr qint64 HandOverSlackMs = 30;
    QStringList unjudged;
    int rounds = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        module.line().extraInAnswers(row.stray.isEmpty() ? 0 : 1, 0, row.stray);
        bool judged = false;
        for (int round = 0; round < 5 && !judged; ++round) {
            // Its latest hand-over counts from here.
            module.line().latencyTimer(AdapterLatencyMs, SerialLink::bytesPerMs());
            first = rounds++ % 2 == 0 ? 101 : 501;
            roundFrom = polls;
            const qsizetype seen = writes(31).size();
            ASSERT_TRUE(waitFor([&] { return polls >= roundFrom + Skip + Polls; }, 30000));
            settle(100);
            const int last = first + (polls - 1 - roundFrom);
            qsizetype read = 0;
            float before = 0;
            const auto inRange = [](float v, int from) { return v >= float(from) && v < float(from + 400); };
            for (const float v : writes(31).mid(seen)) {
                if (before == 0 && inRange(v, first == 101 ? 501 : 101))
                    continue;   // the round before's
                EXPECT_TRUE(inRange(v, first)) << v << ": read out of order";
                EXPECT_GT(v, before) << "read out of order";
                EXPECT_LE(v, float(last)) << "a reading the module never reported";
                EXPECT_EQ(v, std::round(v));
                before = v;
                if (v >= float(first + Skip) && v < float(first + Skip + Polls))
                    ++read;
            }
            if (module.line().latestHandOverMs() > HandOverSlackMs)
                continue;
            judged = true;
            EXPECT_GE(double(read) / Polls, row.atLeast) << read << " of " << Polls << " reports read";
        }
        if (!judged)
            unjudged.append(QLatin1String(row.name));
    }
    module.onCommand = {};
    w->cmdStop_Click();
    module.line().latencyTimer(0, 0);
    EXPECT_EQ(writes(30), QList<float>{10});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    if (!unjudged.isEmpty())
        GTEST_SKIP() << "the machine held the adapter's hand-overs up: the share is not judged for "
                     << unjudged.join(QStringLiteral("; ")).toStdString();
}

TEST_F(IomRun, WhatCameBeforeThePortOpensAgainIsNeverTakenAsAReport)
{
    run();
    tick();
    w->cmdStop_Click();
    // A report begun before the port opens again, and one sent while it is closed.
    const QByteArray stale = IomModule::report({}, {}, 7);
    const quint64 read = w->link.link.bytesRead();
    ASSERT_TRUE(module.line().write(stale.left(10)));
    ASSERT_TRUE(waitFor([&] { return w->link.link.bytesRead() == read + 10; }));
    w->MSComm1.setPortOpen(false);
    ASSERT_TRUE(module.line().write(stale.mid(10) + stale));
    w->ReplyReceived = 0;
    w->OpenCommPort();
    ASSERT_TRUE(w->MSComm1.PortOpen());
    settle(30);
    EXPECT_EQ(w->ReplyReceived, 0);
    // The module's answer to the next poll is taken whole.
    module.model = 1;
    w->ComposeCmd(1000, 6, 1);
    ASSERT_TRUE(waitFor([&] { return w->ReplyReceived == 1; }));
    EXPECT_EQ(w->InBuf, module.report());
}

TEST_F(IomRun, ALossAfterTheProgramReopenedThePortIsToldAgain)
{
    // The halted-link sender opens the port itself for a command.
    w->OpenCommPort();
    w->MSComm1.setPortOpen(false);
    w->ComposeCmd(1000, 10, 3 * 256 + 1);
    ASSERT_TRUE(waitFor([&] { return module.led[3] == 1; }));
    // Unplugged: its next write finds it gone.
    module.line().hangUp();
    w->ComposeCmd(1000, 10, 4 * 256 + 1);
    ASSERT_TRUE(waitFor([&] { return boxes.count() == 1; })) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Commmunicaton error COM port nr: 2")));
    // Plugged in again: the sender opens the port itself for the next command.
    IomModule back;
    ASSERT_TRUE(back.isValid());
    mapPort(2, back.slavePath());
    w->ComposeCmd(1000, 10, 4 * 256 + 1);
    ASSERT_TRUE(waitFor([&] { return back.led[4] == 1; }));
    back.line().hangUp();
    w->ComposeCmd(1000, 10, 5 * 256 + 1);
    // (The command the lost module never took holds up the one behind it: told too.)
    const auto losses = [&] { return boxes.texts().filter(QStringLiteral("Commmunicaton error COM port nr: 2")); };
    ASSERT_TRUE(waitFor([&] { return losses().size() == 2; })) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(losses()[0], losses()[1]);
}

TEST_F(IomRun, APortThatNeverOpenedIsNotShownLost)
{
    mapPort(2, QDir::current().absoluteFilePath(QStringLiteral("no-such-tty")));
    run(true);
    ASSERT_TRUE(waitForTicks(w->loop.ProcessTimer, 10));
    ASSERT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(boxes.texts()[0], QStringLiteral("Error opening Com Port for IO Module #1."));
    EXPECT_EQ(w->BoxRun->text(), ui::PortNotOpenText);
    ASSERT_TRUE(waitForTicks(w->TimerSeconds, 2));
    EXPECT_EQ(w->boxNrOfUpdates->text(), QStringLiteral("0"));
}

TEST_F(IomRun, HaltedLinkOnlyTakesTheReport)
{
    defineRef(30, 0, 10);
    absSwitch(0, 30, 100, 0);
    run();
    tick();
    w->cmdStop_Click();
    w->show();
    const QColor before = cell("boxSwitchIndicator", 0);
    xp->clear();
    module.inputs[0] = true;
    module.model = 7;
    w->ReplyReceived = 0;
    w->ComposeCmd(1000, 6, 1);
    ASSERT_TRUE(waitFor([&] { return w->ReplyReceived == 1; }));
    EXPECT_EQ(w->InBuf, module.report());
    EXPECT_EQ(uint8_t(w->InBuf[3]), 7);
    settle(30);
    EXPECT_TRUE(writes(30).isEmpty());
    EXPECT_EQ(cell("boxSwitchIndicator", 0), before);
}

TEST_F(IomRun, ActivatingTheHaltedWindowKeepsTheCommandWaitingForTheSender)
{
    run();
    tick();
    w->cmdStop_Click();
    w->loop.WriteCmdDuringConfig->stop();
    module.model = 9;
    w->ReplyReceived = 0;
    w->ComposeCmd(1000, 6, 1);
    ASSERT_EQ(w->CmdPending, 1);
    w->Form_Activate();
    w->loop.WriteCmdDuringConfig->start();
    ASSERT_TRUE(waitFor([&] { return w->ReplyReceived == 1; })) << "the composed command was dropped";
    EXPECT_EQ(uint8_t(w->InBuf[3]), 9);
}

TEST_F(IomRun, HiddenWindowKeepsItsCellsButActs)
{
    defineRef(30, 0, 10);
    absSwitch(0, 30, 100, 0);
    run();
    ASSERT_FALSE(w->isVisible());
    const QColor before = cell("boxSwitchIndicator", 0);
    module.inputs[0] = true;
    tick();
    ASSERT_TRUE(waitWrites(30, 1));
    EXPECT_EQ(cell("boxSwitchIndicator", 0), before);
}

TEST_F(IomRun, ErrorQuestionYesGoesOnWithTheNextInput)
{
    defineRef(30, 0, 10);
    absSwitch(1, 30, 100, 0);
    const int gone = rowOf(absSwitch(0, 30, 100, 0));
    module.inputs[0] = true;
    module.inputs[1] = true;
    run();
    // Input 0's row leaves the table while the module runs on its maps.
    T.IomCount = int16_t(gone - 1);
    boxes.queueYesNo(true);
    tick();
    ASSERT_TRUE(waitWrites(30, 1));
    ASSERT_EQ(boxes.count(), 1);
    const QByteArray report = module.report();
    QString dump;
    for (char c : report) dump += QString::number(uint8_t(c), 16).toUpper() + '.';
    EXPECT_EQ(boxes.texts()[0],
              QStringLiteral("Error IO Module: An error has occured processing: the switches\r\n"
                             "Error: Subscript out of range\r\nSignal number:0\r\nMessage dump:") +
                  dump + QStringLiteral("\r\nCheck gauge and/or assigned function.\r\nContinue?"));
    EXPECT_TRUE(w->LoopRunning);

    // Answered Yes, the same input's fault is not asked again this run, whatever the
    // report it came in looked like.
    for (bool on : {false, true, false}) {
        module.inputs[0] = on;
        module.inputs[5] = on;
        tick();
    }
    EXPECT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
}

TEST_F(IomRun, ErrorQuestionNoEndsTheProgramThroughTheRunWindow)
{
    const int gone = rowOf(point(1, 0, 30));
    module.inputs[0] = true;
    Forms::get<frmStatus>();
    run();
    T.IomCount = int16_t(gone - 1);   // the row leaves the table under the running module
    boxes.queueYesNo(false);
    w->ReplyReceived = 0;
    w->ProcessTimer_Timer();
    ASSERT_TRUE(waitFor([&] { return boxes.count() == 1; }));
    EXPECT_FALSE(Forms::isLoaded<frmStatusIOM>());
    EXPECT_FALSE(Forms::isLoaded<frmStatus>());
    EXPECT_FALSE(w->MSComm1.PortOpen());
    EXPECT_FALSE(WinsockUDP().isBound());
    Forms::destroy<frmStatus>();
}

TEST_F(IomRun, AnOpenMessageHoldsTheLoopAndFurtherReports)
{
    IomRow& key = point(1, 0, 0);
    key.IomSeqNr = 100;
    key.IomKeyOn = 0x0300;   // BREAK
    module.inputs[0] = true;
    run();
    int polls = -1;
    int boxesSeen = 0;
    boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) {
        // While the keystroke message is open, ticks send nothing and reports do nothing.
        ++boxesSeen;
        polls = module.pollCount();
        w->ProcessTimer_Timer();
        w->ProcessTimer_Timer();
        settle(30);
        EXPECT_EQ(module.pollCount(), polls);
    };
    tick();
    ASSERT_EQ(boxesSeen, 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Keystroke received from IO module: ")));
    boxes.onShow = nullptr;
    w->ProcessTimer_Timer();
    ASSERT_TRUE(waitFor([&] { return module.pollCount() > polls; }));
}

TEST_F(IomRun, UnloadingClosesThePortAndForgetsTheRows)
{
    defineRef(30, 0, 10);
    absSwitch(0, 30, 100, 0);
    led(1, 30, 1);
    IomRow& a = point(2, 2, 30);
    a.IomSwitchType = 100;
    IomRow& rep = absSwitch(5, 30, 100, 0);
    rep.IomSwitchType = 4;
    run();
    module.readings[2] = 50;
    tick();
    tick();
    w->cmdStop_Click();
    EXPECT_NE(w->SwitchRowMap[0], 0);
    EXPECT_NE(w->LastAnalogueValue[2], 0);
    Forms::unload<frmStatusIOM>();
    EXPECT_FALSE(w->MSComm1.PortOpen());
    for (int16_t r : w->SwitchRowMap) EXPECT_EQ(r, 0);
    for (int16_t r : w->OutputRowMap) EXPECT_EQ(r, 0);
    for (int16_t r : w->AnalogueRowMap) EXPECT_EQ(r, 0);
    EXPECT_TRUE(w->RepeatList.empty());
    EXPECT_EQ(w->RepeatCount, 0);
    EXPECT_EQ(w->RepeatTick, 0);
    EXPECT_TRUE(w->LastAnalogueBytes.isEmpty());
    for (int16_t v : w->LastAnalogueValue) EXPECT_EQ(v, 0);

    // After the table is compacted the old row numbers act on nothing.
    clearIomRow(1);
    compactIomTable();
    w = Forms::get<frmStatusIOM>();
    T.ComPortIOM1 = 2;
    run();
    xp->clear();
    tick();
    settle(30);
    EXPECT_EQ(w->SwitchRowMap[0], 0);
}

TEST_F(IomRun, ShowButtonShowsAndActivatesTheWindow)
{
    defineRef(20, 0, 1, 1);
    led(0, 20, 2);
    frmStatus* run0 = Forms::get<frmStatus>();
    run();
    w->ProcessTimer_Timer();
    w->ProcessTimer_Timer();
    EXPECT_EQ(w->OutBuf, group(6, 0));
    run0->cmdShowIOM_Click();
    EXPECT_TRUE(w->isVisible());
    w->ProcessTimer_Timer();
    EXPECT_EQ(w->OutBuf, group(10, 1) + group(6, 0));
    run0->cmdExit_Click();
    Forms::destroy<frmStatus>();
}

TEST_F(IomRun, LedsChangingFasterThanTheLineKeepItBoundedAndEndOnTheNewestStates)
{
    // All 32 LEDs change every tick: 32 frames and the poll, 231 bytes, want 66 ms
    // of line a 30 ms tick. The functions read their port's own value.
    for (int i = 0; i < IomLedOutputs; ++i) {
        defineRef(100 + i, 0, 1);
        T.FunctionTable[size_t(100 + i)].FunctionXPValue1 = 0;
        led(i, 100 + i, 2);
    }
    run();
    module.line().setLineRate(SerialLink::bytesPerMs());
    const SerialLink& line = LinkOf(SerialDevice::IOM1);
    const auto setLeds = [&](const std::function<bool(int)>& on) {
        for (int r = 1; r <= T.IomCount; ++r)
            PortSingleValue[T.IomTable[size_t(r)].IomPort] = on(T.IomTable[size_t(r)].IomIndex) ? 1 : 0;
    };
    const auto runTicks = [&](int ms, const std::function<void(int)>& before) {
        return runTicksOnLine(line, IomTickMs, ms, before, [&] { w->ProcessTimer_Timer(); });
    };

    const int polls = module.pollCount();
    const double most = runTicks(2000, [&](int n) {
        setLeds([n](int i) { return (i + n) % 2 == 1; });
        if (n == 20)
            w->ComposeCmd(1000, 14, 9);   // a dialog's command during the run
    });
    EXPECT_LE(most, IomTickMs + SerialLink::lineMs(33 * 7) + 15) << "line time waiting at a tick";
    EXPECT_GT(module.pollCount(), polls + 5);

    // The values stop: every LED ends on its newest state, the dialog's command arrived.
    setLeds([](int i) { return i % 3 == 0; });
    runTicks(600, [](int) {});
    for (int i = 0; i < IomLedOutputs; ++i)
        EXPECT_TRUE(waitFor([&] { return module.led[size_t(i)] == (i % 3 == 0 ? 1 : 0); })) << "LED " << i;
    EXPECT_EQ(module.debounce, 9);
}

} // namespace
