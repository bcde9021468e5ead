#include "YokeTestKit.h"

#include "platform/Wait.h"
#include "yokes/YokeInputs.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The (command, values) of frames, for sequence comparisons.
using Sent = std::pair<int, std::array<int, 4>>;
QList<Sent> sent(const QList<SimYoke::Frame>& frames)
{
    QList<Sent> out;
    for (const SimYoke::Frame& f : frames)
        out.append({f.command, f.values});
    return out;
}

class YokeLoopTest : public YokeKit {
protected:
    // Seven ticks' frames, which must begin a fresh start-up: centres without force,
    // deadbands, force limits, then both motors on.
    QList<Sent> freshStartUp()
    {
        QList<Sent> s;
        for (int i = 0; i < 7; ++i)
            s += sent(tick());
        EXPECT_GE(s.size(), 5);
        if (s.size() >= 5) {
            EXPECT_EQ(s[0], Sent(11, vals(500, 0, 500, 0)));
            EXPECT_EQ(s[1].first, 9);
            EXPECT_EQ(s[2].first, 10);
            EXPECT_EQ(s[3], Sent(14, vals(1, 0, 0, 0)));
            EXPECT_EQ(s[4], Sent(13, vals(1, 0, 0, 0)));
        }
        return s;
    }
};

TEST_F(YokeLoopTest, RunSendsOneStartFramePerTickThenPowersOnAndRamps)
{
    T.Yoke1.DeadbandAil = 3;
    T.Yoke1.DeadbandElev = 7;
    T.Yoke1.ForceThresholdAil = 2;
    T.Yoke1.ForceThresholdElev = 10;
    T.Yoke1.MaxForceCentreAil = 100;
    T.Yoke1.MaxForceCentreElev = 50;
    T.Yoke1.SensCentreAil = 100;
    T.Yoke1.CentreCorrElev = 10;   // 10 % of the range 800 above the centre 500
    loop.run();
    const QList<QList<Sent>> expected = {
        {{11, vals(500, 0, 580, 0)}},
        {{9, vals(3, 0, 7, 0)}},
        {{10, vals(511, 10, 256, 51)}},
        {},
        {{14, vals(1, 0, 0, 0)}},
        {{13, vals(1, 0, 0, 0)}},
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sent(tick()), expected[i]) << "tick " << i;
    EXPECT_EQ(YokeState.Yoke1RollPower, 1);
    EXPECT_EQ(YokeState.Yoke1PitchPower, 1);
    // The power ticks already raised the ramp; Centre sends its set-points at once.
    EXPECT_EQ(sent(tick()), QList<Sent>({{11, vals(500, 15, 580, 0)}}));   // CInt(512 x 0.03)
    EXPECT_TRUE(loop.timerOn);
}

TEST_F(YokeLoopTest, CentreRampEndsAtItsLastFloatStepThenKeeps)
{
    T.Yoke1.SensCentreAil = 100;
    startRunning();   // two of the 100 ramp ticks went to the power commands
    QList<Sent> last;
    for (int i = 3; i <= 99; ++i)
        last = sent(tick());
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last[0].first, 11);
    EXPECT_EQ(last[0].second[1], int(std::nearbyint(512 * double(loop.Ramp))));
    EXPECT_EQ(sent(tick()), QList<Sent>({{7, vals(0, 0, 0, 0)}}));
    EXPECT_EQ(loop.Ramp, 0.99999934f);
    EXPECT_EQ(int(std::nearbyint(512 * double(loop.Ramp))), 512);   // computed, never sent
    EXPECT_EQ(sent(tick()), QList<Sent>({{7, vals(0, 0, 0, 0)}}));
}

TEST_F(YokeLoopTest, StartUpMaximumForcesFollowTheMode)
{
    YokeSettings& s = T.Yoke1;
    s.MaxForceCentreAil = 10;
    s.MaxForceCentreElev = 20;
    s.MaxForceFFBAil = 30;
    s.MaxForceFFBElev = 40;
    s.MaxForceFollowAPAil = 50;
    s.MaxForceFollowAPElev = 60;
    s.MaxForceServoAil = 70;
    s.MaxForceServoElev = 80;
    struct Case {
        int mode;
        bool validCalibration;
        int roll, pitch;
    };
    const Case cases[] = {{0, true, 51, 102}, {1, true, 153, 204}, {2, true, 256, 307}, {3, true, 358, 409},
                          {4, true, 0, 0},    {1, false, 0, 0},    {3, false, 0, 0}};
    for (const Case& c : cases) {
        if (c.validCalibration)
            calibrate(YokeState.Yoke1Cal, 100, 900, 100, 900);
        else
            calibrate(YokeState.Yoke1Cal, 0, 0, 0, 0);
        loop.selectMode(c.mode);
        tick();
        tick();
        const auto f = sent(tick());
        ASSERT_EQ(f.size(), 1);
        EXPECT_EQ(f[0].first, 10);
        EXPECT_EQ(f[0].second[0], c.roll) << c.mode;
        EXPECT_EQ(f[0].second[2], c.pitch) << c.mode;
        tick();
    }
}

TEST_F(YokeLoopTest, AModeChosenWhileStoppedSendsTheStartFramesAndStopsItsTimer)
{
    loop.selectMode(ModeOff);
    EXPECT_TRUE(loop.timerOn);
    EXPECT_EQ(loop.view.backOf("BoxCenterActive"), YokeGreen);
    QList<int> cmds;
    for (int i = 0; i < 4; ++i)
        for (const Sent& f : sent(tick()))
            cmds.append(f.first);
    EXPECT_EQ(cmds, QList<int>({11, 9, 10}));
    EXPECT_FALSE(loop.timerOn);
    loop.selectMode(ModeFFB);
    EXPECT_EQ(loop.view.backOf("boxFFBactive"), YokeRed);
    EXPECT_EQ(loop.RollLastPercent, 1000);
    EXPECT_EQ(loop.RollOnRequest, 1);
}

TEST_F(YokeLoopTest, AfterStopAStartUpCarriesZeroLimitsUntilTheNextRun)
{
    T.Yoke1.MaxForceCentreAil = 100;
    T.Yoke1.MaxForceCentreElev = 100;
    const auto limits = [&] {
        QList<std::array<int, 4>> out;
        for (int i = 0; i < 4; ++i)
            for (const Sent& f : sent(tick()))
                if (f.first == 10)
                    out.append(f.second);
        return out;
    };
    startRunning();
    loop.stop();
    port.takeFrames();
    using Limits = QList<std::array<int, 4>>;
    loop.selectMode(ModeCentre);
    EXPECT_EQ(limits(), Limits({vals(0, 0, 0, 0)}));
    EXPECT_FALSE(loop.timerOn);
    loop.run();
    EXPECT_EQ(limits(), Limits({vals(511, 0, 511, 0)}));
}

TEST_F(YokeLoopTest, AYokeIsSwitchedOnOnlyOnceItHasAnsweredItsStartUp)
{
    answering = false;
    loop.run();
    QList<Sent> s;
    for (int i = 0; i < 10; ++i)
        s += sent(tick());
    QList<int> cmds;
    for (const Sent& f : s) {
        cmds.append(f.first);
        EXPECT_FALSE((f.first == 13 || f.first == 14) && f.second[0] == 1) << f.first;
    }
    EXPECT_EQ(cmds.mid(0, 3), QList<int>({11, 9, 10}));
    EXPECT_EQ(YokeState.Yoke1PitchPower, 0);
    // It answers: the motors go on, pitch first, as they would have right after the start-up.
    reply(yokeReply(500, 500));
    EXPECT_EQ(sent(tick()), QList<Sent>({{14, vals(1, 0, 0, 0)}}));
    EXPECT_EQ(sent(tick()), QList<Sent>({{13, vals(1, 0, 0, 0)}}));
    EXPECT_EQ(YokeState.Yoke1RollPower, 1);
}

// A recovery after a garbled reply reopens the port to the same yoke: its mode and force go on.
// Where the port failed meanwhile, or another opening came in between, the yoke there may be
// another one and gets a start-up of its own.
TEST_F(YokeLoopTest, ARecoveryLeadsBackToTheSameYokeUnlessThePortFailed)
{
    T.Yoke1.SensCentreAil = 100;
    T.Yoke1.MaxForceCentreAil = 100;
    enum class Meanwhile { Nothing, DeviceLost, OpeningFails, OpenedByRun };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
        bool fresh;
    };
    const Case cases[] = {
        {"a port that kept working", Meanwhile::Nothing, false},
        {"the device gone under the open port", Meanwhile::DeviceLost, true},
        {"the first reopening failed", Meanwhile::OpeningFails, true},
        {"Run opened the port meanwhile", Meanwhile::OpenedByRun, true},
    };
    QByteArray garbled = yokeReply(500, 500);
    garbled[8] = 'p';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loop.stop();
        startRunning();
        for (int i = 0; i < 10; ++i)
            tick();
        const quint64 opens = port.opens;
        reply(garbled);
        if (c.meanwhile == Meanwhile::DeviceLost) {
            // As the serial control does: the port is closed under the loop.
            port.lost_ = true;
            port.open_ = false;
        }
        QList<Sent> s = sent(tick());   // closes
        ASSERT_FALSE(port.isOpen());
        if (c.meanwhile == Meanwhile::OpenedByRun) {
            ASSERT_TRUE(port.open());
        }
        s += sent(tick());
        if (c.meanwhile == Meanwhile::OpeningFails) {
            port.failOpen = true;
            s += sent(tick());
            port.failOpen = false;
        }
        for (int i = 0; i < 8; ++i)
            s += sent(tick());
        EXPECT_EQ(link.LinkErrorState, 0);
        EXPECT_GT(port.opens, opens);
        QList<int> cmds;
        int weakest = INT_MAX;
        for (const Sent& f : s) {
            cmds.append(f.first);
            if (f.first == 11)
                weakest = std::min(weakest, f.second[1]);
        }
        if (c.fresh) {
            const qsizetype at = cmds.indexOf(9);
            ASSERT_GE(at, 1);
            EXPECT_EQ(cmds.mid(at - 1, 5), QList<int>({11, 9, 10, 14, 13}));
            EXPECT_EQ(s[at - 1].second, vals(500, 0, 500, 0));
        } else {
            EXPECT_FALSE(cmds.contains(9) || cmds.contains(10)) << "a start-up again";
            EXPECT_GT(weakest, 0) << "the force went back to 0";
        }
    }
}

TEST_F(YokeLoopTest, AConfigurationFrameTheClosedPortRefusedGoesWithTheNextWrite)
{
    startRunning();
    // A stray loop frame left pending is still dropped by the next regular tick.
    link.ComposeCmd(15, 7, 0, 0, 0, 0);
    EXPECT_EQ(sent(tick()), QList<Sent>({{11, vals(500, 0, 500, 0)}}));
    // Deadbands and the standby time set while the port is closed wait, in order,
    // through the ticks that cannot write, and go after the set-points of the first that can.
    port.open_ = false;
    link.ComposeConfigCmd(15, YokeCmdDeadband, 4, 0, 6, 0);
    EXPECT_FALSE(link.SendSerial());
    link.ComposeConfigCmd(15, YokeCmdStandbyTimer, 12, 0, 0, 0);
    EXPECT_TRUE(tick().isEmpty());
    EXPECT_TRUE(tick().isEmpty());
    EXPECT_TRUE(link.configWaiting());
    port.open_ = true;
    EXPECT_EQ(sent(tick()), QList<Sent>({{11, vals(500, 0, 500, 0)}, {9, vals(4, 0, 6, 0)}, {2, vals(12, 0, 0, 0)}}));
    EXPECT_FALSE(link.configWaiting());
    EXPECT_EQ(sent(tick()), QList<Sent>({{11, vals(500, 0, 500, 0)}}));
}

TEST_F(YokeLoopTest, APowerCommandThePortRefusedIsSentByALaterTick)
{
    loop.run();
    for (int i = 0; i < 4; ++i)
        tick();
    // The port closed for its recovery: neither motor counts as on, and both requests wait.
    port.open_ = false;
    tick();
    tick();
    EXPECT_EQ(loop.PitchOnRequest, 1);
    EXPECT_EQ(loop.RollOnRequest, 1);
    EXPECT_EQ(YokeState.Yoke1PitchPower, 0);
    EXPECT_EQ(YokeState.Yoke1RollPower, 0);
    port.open_ = true;
    EXPECT_EQ(sent(tick()), QList<Sent>({{14, vals(1, 0, 0, 0)}}));
    EXPECT_EQ(sent(tick()), QList<Sent>({{13, vals(1, 0, 0, 0)}}));
    EXPECT_EQ(YokeState.Yoke1PitchPower, 1);
    EXPECT_EQ(YokeState.Yoke1RollPower, 1);
    // Standby likewise: OFF keeps asking until the command went out.
    loop.selectMode(ModeOff);
    for (int i = 0; i < 4; ++i)
        tick();
    port.open_ = false;
    tick();
    EXPECT_EQ(YokeState.Yoke1PitchPower, 1);
    port.open_ = true;
    EXPECT_EQ(sent(tick()), QList<Sent>({{14, vals(2, 0, 0, 0)}}));
    EXPECT_EQ(sent(tick()), QList<Sent>({{13, vals(2, 0, 0, 0)}}));
    EXPECT_EQ(YokeState.Yoke1PitchPower, 0);
    EXPECT_EQ(YokeState.Yoke1RollPower, 0);
}

TEST_F(YokeLoopTest, StandbyComesAfterTheTimerAndRepeatsWhileTheYokeStaysStill)
{
    T.Yoke1.StandbyTimer = 5;
    T.Yoke1.StandbyThreshold = 5;
    startRunning();
    for (int i = 0; i < 5; ++i) {
        loop.SwichPowerOffTimer_Timer();
        EXPECT_EQ(sent(tick())[0].first, 11);
    }
    EXPECT_EQ(loop.RollStandbyCountdown, 0);
    for (int second = 0; second < 2; ++second) {
        loop.SwichPowerOffTimer_Timer();
        EXPECT_EQ(sent(tick()), QList<Sent>({{14, vals(2, 0, 0, 0)}}));
        EXPECT_EQ(loop.view.backOf("boxStandbyPitch"), YokeRed);
        EXPECT_EQ(sent(tick()), QList<Sent>({{13, vals(2, 0, 0, 0)}}));
        EXPECT_EQ(sent(tick())[0].first, 11);
    }
    EXPECT_EQ(YokeState.Yoke1RollPower, 0);
    // Moving the roll axis more than the threshold since it ran out switches it on.
    reply(yokeReply(500 + 30, 500));   // 38 units: 7.4 %
    EXPECT_EQ(sent(tick()), QList<Sent>({{13, vals(1, 0, 0, 0)}}));
    EXPECT_EQ(loop.RollStandbyCountdown, 5);
    EXPECT_EQ(YokeState.Yoke1RollPower, 1);
}

TEST_F(YokeLoopTest, FollowApAndServoNeverGoToStandbyByTime)
{
    for (int mode : {ModeFollowAP, ModeServo}) {
        T.Yoke1.StandbyTimer = 1;
        loop.selectMode(mode);
        startRunning();
        for (int i = 0; i < 3; ++i) {
            loop.SwichPowerOffTimer_Timer();
            for (const Sent& f : sent(tick()))
                EXPECT_EQ(f.first, 11) << mode;
        }
        EXPECT_EQ(YokeState.Yoke1RollPower, 1);
    }
}

TEST_F(YokeLoopTest, OffPutsBothMotorsToStandbyOnePerTick)
{
    startRunning();
    loop.selectMode(ModeOff);
    QList<Sent> got;
    for (int i = 0; i < 7; ++i)
        got += sent(tick());
    const QList<Sent> expected = {{11, vals(500, 0, 500, 0)}, {9, vals(0, 0, 0, 0)},  {10, vals(0, 0, 0, 0)},
                                  {14, vals(2, 0, 0, 0)},     {13, vals(2, 0, 0, 0)}, {11, vals(500, 0, 500, 0)}};
    EXPECT_EQ(got, expected);
}

TEST_F(YokeLoopTest, AutopilotSwitchesBetweenFfbAndFollowAp)
{
    openItems();
    T.Yoke1.AutoSwitchFFBAP = 1;
    loop.selectMode(ModeFFB);
    startRunning();
    setItem(1, 1);
    tick();
    EXPECT_EQ(YokeState.Yoke1Mode, ModeFollowAP);
    EXPECT_EQ(YokeState.Yoke1Follows, 1);
    EXPECT_EQ(loop.StartPhase, 1);
    EXPECT_EQ(sent(tick())[0].first, 11);   // the start-up again
    setItem(1, 0);
    for (int i = 0; i < 7; ++i)   // start-up and power-on ticks first
        tick();
    EXPECT_EQ(YokeState.Yoke1Mode, ModeFFB);
    EXPECT_EQ(YokeState.Yoke1Follows, 0);
    // A slave leaves the autopilot alone.
    YokeState.Yoke1Slave = 1;
    setItem(1, 1);
    for (int i = 0; i < 8; ++i)
        tick();
    EXPECT_EQ(YokeState.Yoke1Mode, ModeFFB);
}

TEST_F(YokeLoopTest, AForceShownAboveTheOverruleForceSwitchesTheAutopilotOff)
{
    openItems();
    T.Yoke1.AutoSwitchFFBAP = 1;
    T.Yoke1.EnableAPOverrule = 1;
    T.Yoke1.APOverruleForce = 30;
    loop.selectMode(ModeFollowAP);
    startRunning();
    setItem(1, 1);
    // 153 / 511 shows 29.9, 154 shows 30.1, 156 shows 30.5.
    for (auto [force, off] : {std::pair{153, false}, std::pair{154, true}, std::pair{156, true}}) {
        FFBAPMaster = 1;
        setItem(1, 1);
        reply(yokeReply(500, 500, force, 0));
        tick();
        EXPECT_EQ(FFBAPMaster, off ? 0 : 1) << force;
        EXPECT_EQ(YokeState.Yoke1Mode, ModeFollowAP);
    }
}

TEST_F(YokeLoopTest, ProfileForceInterpolatesAndExtendsItsEndSegments)
{
    std::array<int16_t, 11> S{};
    std::array<float, 11> F{};
    for (int i = 0; i <= 10; ++i) {
        S[size_t(i)] = int16_t(i * 50);
        F[size_t(i)] = float(i * 20);
    }
    struct Case {
        double v, f;
    };
    for (Case c : {Case{25.0, 10}, Case{0, 0}, Case{50, 20}, Case{520, 208}, Case{-10, -4}}) {
        EXPECT_NEAR(YokeLoop::profileForce(c.v, S, F), c.f, 1e-9) << c.v;
    }
    // Below the first point the first segment is extended when speed 0 is above v.
    S[0] = 10;
    EXPECT_NEAR(YokeLoop::profileForce(0, S, F), -5, 1e-9);
    // Two points one knot apart: t = 0 inside the segment.
    S[1] = 11;
    EXPECT_NEAR(YokeLoop::profileForce(10.5, S, F), 0, 1e-9);
}

class YokeFfbTest : public YokeKit {
protected:
    void SetUp() override
    {
        YokeKit::SetUp();
        openItems();
        for (int i = 0; i <= 10; ++i) {
            loop.AilProfileSpeed[size_t(i)] = loop.ElevProfileSpeed[size_t(i)] = int16_t(i * 50);
            loop.AilProfileForce[size_t(i)] = loop.ElevProfileForce[size_t(i)] = float(i * 20);
        }
        T.Yoke1.FFBEffectAil = 100;
        T.Yoke1.FFBEffectElev = 100;
        loop.selectMode(ModeFFB);
        startRunning();
    }
    void finishRamp()
    {
        while (loop.RampCount > 0)
            tick();
    }
    Sent lastSetPoints()
    {
        const auto f = sent(tick());
        return f.isEmpty() ? Sent{} : f.last();
    }
};

TEST_F(YokeFfbTest, TheProfileGivesTheForceAtTheAirspeedShown)
{
    runTables.SimAirspeed = 25.04f;   // shown 25.0
    finishRamp();
    EXPECT_EQ(lastSetPoints(), Sent(11, vals(500, 114, 500, 114)));
    EXPECT_EQ(loop.view.textOf("BoxCurveAilerons"), "10.0");
    runTables.SimAirspeed = 600;   // beyond the last point: g held at 1
    EXPECT_EQ(lastSetPoints(), Sent(11, vals(500, 1149, 500, 1149)));
}

TEST_F(YokeFfbTest, TouchdownAndWheelShocksMoveTheRollTargetWithinRange)
{
    T.Yoke1.WheelsShockForce = 50;
    T.Yoke1.WheelsShockFreq = 100;
    setItem(0, 1);   // on the ground after flying
    EXPECT_EQ(lastSetPoints(), Sent(11, vals(600, 200, 500, 0)));
    setItem(14, 3);  // rolling: with frequency 100 and airspeed 0 a chance every tick
    const double draws[] = {0.1, 0.9, 0.5};
    int d = 0;
    loop.random = [&] { return draws[d++ % 3]; };
    EXPECT_EQ(lastSetPoints().second[0], 550);
    EXPECT_EQ(lastSetPoints().second[0], 450);
    EXPECT_EQ(lastSetPoints().second[0], 500);
    setItem(14, 2);  // 2.0 or less: no shocks
    EXPECT_EQ(lastSetPoints().second[0], 500);
}

TEST_F(YokeFfbTest, TheElevatorWeighsOnTheGround)
{
    T.Yoke1.ElevatorCorrection = -50;
    setItem(0, 1);
    loop.WasOnGround = 1;
    runTables.SimAirspeed = 7.5f;   // profile 3 %: Int(0.03 x 1150 x ramp) is below 50
    finishRamp();
    const Sent s = lastSetPoints();
    EXPECT_EQ(s.second[2], 593);   // force 34 below 50: CInt(Int(16 / 100 x 512) + 512)
    EXPECT_EQ(s.second[3], 120);
}

TEST_F(YokeFfbTest, ForceLimitAlternatesStartingWithTheSetPoints)
{
    T.Yoke1.CheckForceLimit = 1;
    runTables.SimAirspeed = 25;
    EXPECT_EQ(lastSetPoints().first, 11);
    EXPECT_EQ(lastSetPoints(), Sent(10, vals(51, 1, 51, 1)));
    EXPECT_EQ(lastSetPoints().first, 11);
}

TEST_F(YokeFfbTest, TurbulenceIsLimitedAndHeldBetweenDraws)
{
    T.Yoke1.TurbulenceAil = 50;
    loop.random = [] { return 0.0; };   // hold 1: a draw every third tick
    setItem(7, 0);
    tick();
    setItem(7, 2000);
    tick();
    tick();
    tick();
    EXPECT_EQ(loop.RollTurbulence, 50.0f);
    EXPECT_EQ(loop.view.textOf("boxBankTurbulence"), "50.0");
}

TEST_F(YokeFfbTest, TheShakerPushesWithItsCarry)
{
    T.Yoke1.StickShakerStall = 1;
    setItem(8, 1);
    unitCalibration(YokeState.Yoke1Cal);
    reply(yokeReply(512, 512 + 450));
    tick();
    EXPECT_EQ(loop.ShakerOffset, 62);
    EXPECT_EQ(loop.ShakerCarry, 38);
    tick();
    EXPECT_EQ(loop.ShakerOffset, -138);
    tick();
    EXPECT_EQ(loop.ShakerOffset, -138);
    // The stall ends in the air: the pitch target comes back without offset.
    setItem(8, 0);
    tick();
    EXPECT_EQ(loop.ShakerOffset, 0);
    EXPECT_EQ(lastSetPoints().second[2], loop.PitchCentre);
}

TEST_F(YokeLoopTest, FollowApSlewsOneUnitPerTickTowardTheAutopilot)
{
    openItems();
    unitCalibration(YokeState.Yoke1Cal);
    T.Yoke1.SwingAPAil = 10;
    T.Yoke1.SensFollowAPAil = 50;
    loop.selectMode(ModeFollowAP);
    startRunning();
    setItem(2, 1);
    setItem(10, 20);   // r = 20 %: target 512 + 102
    EXPECT_EQ(sent(tick())[0].second[0], 513);
    EXPECT_EQ(sent(tick())[0].second[0], 514);
    EXPECT_EQ(loop.RollTarget, 614);
    EXPECT_EQ(loop.view.textOf("boxServoYokePositionAilerons"), "20.0");
    setItem(2, 0);   // no heading hold: the aileron centre
    EXPECT_EQ(sent(tick())[0].second[0], 512);
}

TEST_F(YokeLoopTest, ServoFollowsTheMasterYokeOrHoldsWithoutForceWhenItIsSilent)
{
    T.Yoke1.SensServoAil = 10;
    T.Yoke1.SlaveFollowsMaster = 1;
    YokeState.Yoke1Slave = 1;
    loop.selectMode(ModeServo);
    startRunning();
    for (int i = 0; i < 100; ++i)
        tick();
    YokeState.Yoke2.Roll = 256;
    // Yoke 2 has not answered: centres, force 0.
    EXPECT_EQ(sent(tick())[0].second, vals(500, 0, 500, 0));
    link2.MSComm1_OnComm(CommPort::comEvReceive, yokeReply(768, 512));
    YokeState.Yoke2.Roll = 256;
    // r = 50 %: a quarter of the range 800 above the centre; the force comes back through
    // a ramp from 0, 1 % of 200 a tick.
    EXPECT_EQ(sent(tick())[0].second, vals(700, 0, 500, 0));
    EXPECT_EQ(sent(tick())[0].second, vals(700, 2, 500, 0));
    for (int i = 0; i < 98; ++i) {
        link2.MSComm1_OnComm(CommPort::comEvReceive, yokeReply(768, 512));
        YokeState.Yoke2.Roll = 256;
        tick();
    }
    EXPECT_EQ(sent(tick())[0].second, vals(700, 200, 500, 0));
    for (int i = 0; i < YokeWatchdogTicks; ++i)
        tick();
    EXPECT_EQ(sent(tick())[0].second, vals(500, 0, 500, 0));
}

TEST_F(YokeLoopTest, ServoFollowsTheSimulatorsRatios)
{
    openItems();
    YokeState.Yoke1Slave = 1;
    T.Yoke1.SensServoAil = 50;
    loop.selectMode(ModeServo);
    startRunning();
    setItem(5, -0.5f);   // roll ratio: -50 %
    setItem(4, 2.0f);    // beyond full: pitch -100 %, target at the low end
    const Sent s = sent(tick())[0];
    EXPECT_EQ(s.second[0], 300);
    EXPECT_EQ(s.second[2], 100);
    EXPECT_LE(s.second[1], 1000);
}

TEST_F(YokeLoopTest, SwitchesReachTheirFunctionEveryTick)
{
    QList<std::pair<int, int>> calls;
    loop.switchFunctions[3] = [&](YokeLoop& l, int16_t level) { calls.append({l.SwitchIndex, level}); };
    T.Yoke1.SwitchFunction[2] = 3;
    T.Yoke1.SwitchFunction[5] = 17;   // unknown: nothing
    T.Yoke1.SwitchFunction[9] = 3;
    startRunning();
    reply(yokeReply(500, 500, 0, 0, 3, 0, 0x04));
    tick();
    tick();
    EXPECT_EQ(calls, (QList<std::pair<int, int>>{{2, 1}, {9, 0}, {2, 1}, {9, 0}}));
    // A slave's switches act only when enabled.
    YokeState.Yoke1Slave = 1;
    calls.clear();
    tick();
    EXPECT_TRUE(calls.isEmpty());
    T.Yoke1.EnableSwitches = 1;
    tick();
    EXPECT_EQ(calls.size(), 2);
}

// Bytes that may begin a reply hold the loss back for three looks at most: bytes that never
// make a sound reply still lose the link, with the safe frames.
TEST_F(YokeLoopTest, BytesThatNeverBecomeAReplyLoseTheLinkAfterThreeLooks)
{
    T.Yoke1.SensCentreAil = 100;
    T.Yoke1.MaxForceCentreAil = 100;
    startRunning();
    answering = false;
    port.waiting = true;
    int looks = 0;
    QList<Sent> got;
    for (int i = 0; i < 2 * YokeWatchdogTicks; ++i) {
        got = sent(tick());
        if (loop.linkLost())
            break;
        if (got.isEmpty())
            ++looks;   // a look: the tick leaves the port to the reply that may come
        else
            EXPECT_EQ(looks, 0) << "a tick went on between looks";
    }
    ASSERT_TRUE(loop.linkLost());
    EXPECT_EQ(looks, YokeSilenceLooks);
    QList<int> cmds;
    for (const Sent& f : got) {
        cmds.append(f.first);
        if (f.first == 11) {
            EXPECT_EQ(f.second[1], 0);
            EXPECT_EQ(f.second[3], 0);
        }
    }
    EXPECT_TRUE(cmds.contains(14) && cmds.contains(13)) << "the safe frames";
}

// The loop's tick and silence timer on a clock of the test's own: whichever comes due first
// runs, as the event loop runs them, overdue ones included.
class YokeLoopOnItsClock : public YokeLoopTest {
protected:
    void SetUp() override
    {
        YokeLoopTest::SetUp();
        setYokeClock([this] { return now; });
    }
    void TearDown() override
    {
        setYokeClock({});
        YokeLoopTest::TearDown();
    }
    // Runs both timers until the link is lost or the clock reaches `until`; the frames
    // written by the call that lost it.
    QList<Sent> runUntilLost(qint64 until)
    {
        return runUntil(until, [this] { return loop.linkLost(); });
    }
    // Runs both timers until `done` or the clock reaches `until`; the frames written by the
    // last call (all of them are added to `written`).
    QList<Sent> runUntil(qint64 until, const std::function<bool()>& done)
    {
        QList<Sent> last;
        while (!done() && now < until) {
            const bool silenceFirst = silenceDue >= 0 && silenceDue < nextTick;
            now = std::max(now, silenceFirst ? silenceDue : nextTick);
            written += sent(port.takeFrames());
            if (silenceFirst) {
                loop.silenceTimer.stop();   // a single shot: off once it fires
                loop.SilenceTimer_Timer();
            } else {
                loop.ProcessTimer_Timer();
                nextTick = now + YokeTickMs;
            }
            silenceDue = loop.silenceTimer.isActive() ? now + loop.silenceTimer.interval() : -1;
            last = sent(port.takeFrames());
            written += last;
        }
        return last;
    }
    // From Run until the force is rising, the program running on time and the yoke answering
    // every write at once.
    void runningWithForce()
    {
        loop.reset();
        port.coming.clear();
        answering = true;
        startRunning();
        nextTick = now + YokeTickMs;
        silenceDue = -1;
        runUntil(now + 400, [] { return false; });
        answering = false;
    }
    // A tick writes, and the yoke's reply to it comes 2 ms later: it waits on the port for the
    // program's next look. Returns when it came.
    qint64 aTickAndItsReply()
    {
        loop.ProcessTimer_Timer();
        nextTick = now + YokeTickMs;
        silenceDue = loop.silenceTimer.isActive() ? now + loop.silenceTimer.interval() : -1;
        port.takeFrames();
        written.clear();
        port.coming.append({now + 2, yokeReply(500, 500)});
        return now + 2;
    }
    // The program held up for `holdUpMs`, from `afterReplyMs` after the reply: neither timer ran
    // meanwhile, both are due once it runs again. With silenceFirst the tick comes a tick later.
    void holdUp(qint64 replied, int afterReplyMs, int holdUpMs, bool silenceFirst)
    {
        now = replied + afterReplyMs + holdUpMs;
        if (silenceFirst)
            nextTick = now + YokeTickMs;
    }

    qint64 now = 1'000'000;
    qint64 nextTick = 0;
    qint64 silenceDue = -1;
    QList<Sent> written;
};

// A partial reply with its marks in place sits on the port while the yoke says no more. The
// looks at it wait for the link's reading, but never past the latest the loss may be judged,
// after a stall of the program too, where the grace runs up to that time: the safe frames
// go within the safety second.
TEST_F(YokeLoopOnItsClock, TheLooksAtAPartialReplyEndInsideTheSafetySecond)
{
    T.Yoke1.SensCentreAil = 100;
    T.Yoke1.MaxForceCentreAil = 100;
    struct Case {
        int stallEndsAt;   // after the last sound reply; 0: no stall
        bool silenceFirst; // after the stall the silence check comes due before the tick
    };
    const Case cases[] = {{0, false},   {850, false}, {900, false}, {930, false}, {950, false},
                          {850, true},  {900, true},  {930, true},  {950, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stallEndsAt == 0 ? testing::Message() << "no stall"
                                        : testing::Message() << "stall ends " << c.stallEndsAt << " ms after the reply"
                                                             << (c.silenceFirst ? ", the silence check first" : ""));
        loop.reset();
        port.waiting = false;
        answering = true;
        startRunning();
        answering = false;
        reply(yokeReply(500, 500));
        const qint64 heard = now;
        loop.ProcessTimer_Timer();
        nextTick = now + YokeTickMs;
        silenceDue = now + loop.silenceTimer.interval();
        port.waiting = true;
        if (c.stallEndsAt > 0) {
            now = heard + c.stallEndsAt;   // neither timer ran meanwhile
            if (c.silenceFirst)
                nextTick = now + YokeTickMs;
        }
        const QList<Sent> last = runUntilLost(heard + 2 * YokeSecondMs);
        ASSERT_TRUE(loop.linkLost());
        EXPECT_LE(now - heard, YokeSafeWithinMs);
        if (c.stallEndsAt == 0) {
            EXPECT_GE(now - heard, YokeSilenceLimitMs + QuietLineMs) << "no look waited for the reading";
        }
        EXPECT_TRUE(last.contains(Sent(14, vals(2, 0, 0, 0))) && last.contains(Sent(13, vals(2, 0, 0, 0))))
            << "the safe frames at the loss";
        now += YokeSecondMs;
    }
}

// The program held up a few ms after its yoke's last reply, before reading it: the reply may
// have come any time since the program's last look at the port, and counts from that look. A
// yoke silent from that reply on gets the safe frames within the safety second of it, or at the
// first look after a longer hold-up; one that answers the frames written after the hold-up
// keeps its force.
TEST_F(YokeLoopOnItsClock, AReplyReadAfterAHoldUpCountsFromTheLookBeforeIt)
{
    T.Yoke1.SensCentreAil = 100;
    T.Yoke1.MaxForceCentreAil = 100;
    struct Case {
        int holdUpMs;
        bool silenceFirst;   // after the hold-up the silence check comes due before the tick
        bool answers;        // the yoke answers every frame written after the hold-up
    };
    std::vector<Case> cases;
    for (const bool silenceFirst : {false, true}) {
        for (const int holdUpMs : {400, 700, 850, 900, 950, 1500, 3000})
            cases.push_back({holdUpMs, silenceFirst, false});
        for (const int holdUpMs : {400, 700, 790, 800})
            cases.push_back({holdUpMs, silenceFirst, true});
    }
    // An answer comes 20 ms after the write: the frame and the reply on the line, and an adapter.
    bool answersNow = false;
    const auto kitWrite = port.onWrite;
    port.onWrite = [&] {
        kitWrite();
        if (answersNow)
            port.coming.append({now + 20, yokeReply(500, 500)});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held up " << c.holdUpMs << " ms, "
                                        << (c.silenceFirst ? "the silence check" : "the tick") << " first, the yoke "
                                        << (c.answers ? "answers after it" : "silent"));
        answersNow = false;
        runningWithForce();
        ASSERT_FALSE(loop.linkLost());
        const qint64 replied = aTickAndItsReply();
        holdUp(replied, 5, c.holdUpMs, c.silenceFirst);
        const qint64 resumed = now;
        answersNow = c.answers;
        const QList<Sent> last = runUntilLost(resumed + 2 * YokeSecondMs);
        const Sent standby13(13, vals(2, 0, 0, 0));
        const Sent standby14(14, vals(2, 0, 0, 0));
        if (c.answers) {
            EXPECT_FALSE(loop.linkLost());
            EXPECT_FALSE(written.contains(standby13) || written.contains(standby14)) << "the safe frames";
            for (const Sent& f : written)
                if (f.first == 11) {
                    EXPECT_GT(f.second[1], 0) << "a set-point without force";
                }
        } else {
            ASSERT_TRUE(loop.linkLost());
            if (c.holdUpMs <= 950) {
                EXPECT_LE(now - replied, YokeSecondMs);
            } else {
                EXPECT_LE(now - resumed, 100);
            }
            EXPECT_TRUE(last.contains(standby13) && last.contains(standby14)) << "the safe frames at the loss";
        }
        now += YokeSecondMs;
    }
}

// A lost yoke comes back only on a reply that ends its silence: one read after a long hold-up,
// which may have come more than a loss time ago, starts nothing up.
TEST_F(YokeLoopOnItsClock, AReplyFromBeforeALongHoldUpBringsNoLostYokeBack)
{
    T.Yoke1.SensCentreAil = 100;
    T.Yoke1.MaxForceCentreAil = 100;
    runningWithForce();
    runUntilLost(now + 2 * YokeSecondMs);
    ASSERT_TRUE(loop.linkLost());
    // A tick writes while the yoke is lost, and it answers that write once.
    holdUp(aTickAndItsReply(), 5, 1500, false);
    runUntil(now + 500, [] { return false; });
    EXPECT_TRUE(loop.linkLost());
    for (const Sent& f : written) {
        EXPECT_NE(f.first, YokeCmdForceLimits) << "a start-up";
        EXPECT_FALSE((f.first == 13 || f.first == 14) && f.second[0] == 1) << "power on";
    }
}

TEST_F(YokeLoopTest, TheWatchdogZeroesForcesAndRestartsOnTheNextReply)
{
    T.Yoke1.SensCentreAil = 100;
    T.Yoke1.MaxForceCentreAil = 100;
    answering = false;
    startRunning();
    // Never answered since Run: lost all the same, a second after Run.
    for (int i = 6; i < YokeWatchdogTicks - 1; ++i)
        tick();
    EXPECT_FALSE(loop.linkLost());
    tick();
    EXPECT_TRUE(loop.linkLost());
    reply(yokeReply(500, 500));
    tick();   // sees the reply
    EXPECT_FALSE(loop.linkLost());
    for (int i = 0; i < YokeWatchdogTicks - 1; ++i)
        tick();
    EXPECT_FALSE(loop.linkLost());
    QList<Sent> got = sent(tick());
    EXPECT_TRUE(loop.linkLost());
    EXPECT_EQ(loop.view.textOf("ReceivedMessage"), "No reply");
    for (int i = 0; i < 3; ++i)
        got += sent(tick());
    // Standby for both motors, forces 0 in every set-point.
    QList<int> cmds;
    for (const Sent& f : got) {
        cmds.append(f.first);
        if (f.first == 11) {
            EXPECT_EQ(f.second[1], 0);
        }
    }
    EXPECT_TRUE(cmds.contains(14) && cmds.contains(13));
    EXPECT_EQ(YokeState.Yoke1RollPower, 0);
    reply(yokeReply(500, 500));
    answering = true;
    const QList<Sent> back = freshStartUp();
    ASSERT_GE(back.size(), 6);
    EXPECT_EQ(back[2], Sent(10, vals(511, 0, 0, 0)));
    EXPECT_FALSE(loop.linkLost());
}

TEST_F(YokeLoopTest, WhileASimulatorQuestionIsOpenTheYokeIsHeldWithoutForceUntilTheAnswer)
{
    openItems();
    T.Yoke1.SensCentreAil = 100;
    startRunning();
    for (int i = 0; i < 10; ++i)
        tick();
    QList<Sent> during;
    bool duringQuestion = false;
    // A failing item read asks "Continue?"; the ticks in the meantime compute nothing
    // and leave the yoke without force, once.
    MsgBoxBackend b;
    b.yesNo = [&](const QString&) {
        duringQuestion = simlinkQuestionOpen();
        for (int i = 0; i < 3; ++i)
            during += sent(tick());
        return true;
    };
    const MsgBoxBackend old = setMsgBoxBackend(b);
    GetPortFFB(99);
    setMsgBoxBackend(old);
    EXPECT_TRUE(duringQuestion);
    EXPECT_EQ(during, QList<Sent>({{11, vals(500, 0, 500, 0)}, {14, vals(2, 0, 0, 0)}, {13, vals(2, 0, 0, 0)}}));
    // Answered: a fresh start-up, the force ramping up again from 0.
    const QList<Sent> after = freshStartUp();
    ASSERT_GE(after.size(), 6);
    EXPECT_EQ(after[5], Sent(11, vals(500, 15, 500, 0)));   // the ramp's third step
}

TEST_F(YokeLoopTest, AQuestionFromTheTickLeavesTheYokeWithoutForceAndIsAskedOncePerRun)
{
    openItems();
    T.Yoke1.SensCentreAil = 100;
    startRunning();
    for (int i = 0; i < 10; ++i)
        tick();
    // The on-ground item becomes unreadable: every master tick's read of it fails.
    T.FunctionTable[280].FunctionDataType = 5;
    PortIntValue[size_t(FFBPorts[0])] = -12;
    int asked = 0;
    QList<Sent> during;
    MsgBoxBackend b;
    b.yesNo = [&](const QString&) {
        ++asked;
        for (int i = 0; i < 3; ++i)
            during += sent(tick());
        return true;
    };
    const MsgBoxBackend old = setMsgBoxBackend(b);
    const QList<Sent> rest = sent(tick());
    EXPECT_EQ(asked, 1);
    // The safe frames before the question, then nothing: neither the ticks meanwhile
    // nor the rest of the asking tick send a force.
    EXPECT_EQ(during, QList<Sent>({{11, vals(500, 0, 500, 0)}, {14, vals(2, 0, 0, 0)}, {13, vals(2, 0, 0, 0)}}));
    EXPECT_TRUE(rest.isEmpty());
    // Answered: not asked again while the read keeps failing, and the force ramps up afresh.
    const QList<Sent> after = freshStartUp();
    ASSERT_GE(after.size(), 6);
    EXPECT_EQ(after[5], Sent(11, vals(500, 15, 500, 0)));
    EXPECT_EQ(asked, 1);
    // A new run asks again.
    startRunning();
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(asked, 2);
    setMsgBoxBackend(old);
}

// Hostile settings and items: whatever the loop computes stays within what the
// yoke may be sent.
TEST_F(YokeLoopTest, NoFrameCarriesAForceOrTargetBeyondItsLimits)
{
    openItems();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Hostile {
        int16_t pct;
        int16_t sens;
        int16_t corr;
        float item;
        std::array<int16_t, 4> cal;   // elev min, max, ail min, max
        float profileLow;
    };
    const Hostile cases[] = {
        {-300, -2000, -100, nan, {100, 900, 100, 900}, -500},
        {32000, 2000, 100, 1e30f, {100, 900, 100, 900}, 900},
        {100, 1638, 100, -1e30f, {0, 0, 0, 0}, -50},
        {-1, 32767, -100, 1e6f, {900, 100, 900, 100}, 2000},
        {500, 1700, 100, nan, {-500, 3000, -200, 2000}, -10},
    };
    for (const Hostile& h : cases) {
        YokeSettings& s = T.Yoke1;
        for (int16_t* v : {&s.ForceThresholdAil, &s.ForceThresholdElev, &s.DeadbandAil, &s.DeadbandElev,
                           &s.MaxForceCentreAil, &s.MaxForceCentreElev, &s.MaxForceFFBAil, &s.MaxForceFFBElev,
                           &s.MaxForceFollowAPAil, &s.MaxForceFollowAPElev, &s.MaxForceServoAil, &s.MaxForceServoElev,
                           &s.WheelsShockFreq, &s.WheelsShockForce, &s.TurbulenceAil, &s.TurbulenceElev,
                           &s.FFBEffectAil, &s.FFBEffectElev, &s.SwingAPAil, &s.SwingAPElev, &s.ElevatorCorrection,
                           &s.APOverruleForce})
            *v = h.pct;
        for (int16_t* v : {&s.SensCentreAil, &s.SensCentreElev, &s.SensFollowAPAil, &s.SensFollowAPElev,
                           &s.SensServoAil, &s.SensServoElev})
            *v = h.sens;
        s.CentreCorrAil = s.CentreCorrElev = h.corr;
        s.StickShakerStall = s.StickShakerOverspeed = 1;
        s.CheckForceLimit = 1;
        s.AutoSwitchFFBAP = 0;
        YokeCalibration& c = YokeState.Yoke1Cal;
        c.ElevMin = h.cal[0];
        c.ElevMax = h.cal[1];
        c.AilMin = h.cal[2];
        c.AilMax = h.cal[3];
        c.derive();
        loop.RollCentre = c.AilCentre;
        loop.PitchCentre = c.ElevCentre;
        loop.RollCentreOffset = 1e9f;
        loop.PitchCentreOffset = -1e9f;
        for (int i = 0; i <= 10; ++i) {
            loop.AilProfileSpeed[size_t(i)] = loop.ElevProfileSpeed[size_t(i)] = int16_t(i * 10 + 20);
            loop.AilProfileForce[size_t(i)] = loop.ElevProfileForce[size_t(i)] = h.profileLow + float(i * 300);
        }
        const bool invalid = !c.valid();
        const int rollLow = c.rollLow(), rollHigh = c.rollHigh(), pitchLow = c.pitchLow(), pitchHigh = c.pitchHigh();
        const int servoSens = std::clamp<int>(h.sens, 0, 50), followSens = std::clamp<int>(h.sens, 0, 100);
        for (int mode = 0; mode <= 4; ++mode) {
            const int ceiling = invalid ? 0 : std::array<int, 5>{512, 1150, followSens * 20, servoSens * 20, 0}[size_t(mode)];
            // Only Servo tells following the master from following the simulator.
            for (int follows : mode == ModeServo ? std::vector<int>{0, 2, 3} : std::vector<int>{0, 3}) {
                YokeState.Yoke1Follows = int16_t(follows);
                YokeState.Yoke1Slave = follows == 0 ? 0 : 1;
                s.SlaveFollowsMaster = follows == 2 ? 1 : 0;
                YokeState.Yoke2.Roll = 511;
                YokeState.Yoke2.Pitch = -511;
                link2.MSComm1_OnComm(CommPort::comEvReceive, yokeReply(0, 1023));
                for (int k = 0; k <= 14; ++k)
                    if (k != 12 && k != 13)
                        setItem(k, h.item);
                for (float airspeed : {-50.0f, 15.0f, nan}) {
                    runTables.SimAirspeed = airspeed;
                    loop.selectMode(mode);
                    loop.run();
                    for (int t = 0; t < 106; ++t) {
                        reply(yokeReply(t % 2 ? 0 : 1023, t % 3 ? 1023 : 0, 0x7FFF, 0x8000));
                        loop.ProcessTimer_Timer();
                        if (t % 25 == 0)
                            loop.SwichPowerOffTimer_Timer();
                    }
                }
                for (const SimYoke::Frame& f : port.takeFrames()) {
                    for (int v : f.values)
                        ASSERT_NE(v, 16383) << f.command;
                    switch (f.command) {
                    case 11:
                        ASSERT_GE(f.values[0], rollLow);
                        ASSERT_LE(f.values[0], rollHigh);
                        ASSERT_GE(f.values[2], pitchLow);
                        ASSERT_LE(f.values[2], pitchHigh);
                        ASSERT_LE(f.values[1], ceiling) << mode;
                        ASSERT_LE(f.values[3], ceiling) << mode;
                        break;
                    case 10:
                        ASSERT_LE(f.values[0], invalid ? 0 : ForceLimitCeiling);
                        ASSERT_LE(f.values[2], invalid ? 0 : ForceLimitCeiling);
                        ASSERT_LE(f.values[1], 102);
                        ASSERT_LE(f.values[3], 102);
                        break;
                    case 9:
                        ASSERT_LE(f.values[0], 25);
                        ASSERT_LE(f.values[2], 25);
                        break;
                    default:
                        ASSERT_TRUE(f.command == 7 || f.command == 13 || f.command == 14) << f.command;
                    }
                }
            }
        }
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(" | ").toStdString();
    }
}

} // namespace
