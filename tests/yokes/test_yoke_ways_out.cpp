// Yoke 2's start-up and the safe frames every way out leaves both yokes with, on
// pseudo-terminals with simulated yokes: also while the link recovers, for a yoke that
// never answers and while a message box holds the tick up.
#include "MachineWait.h"
#include "ScriptedBoxes.h"
#include "WaitFor.h"
#include "app/General.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/SerialTestKit.h"
#include "gaugebus/ui/frmStatus.h"
#include "platform/CommPort.h"
#include "platform/ui/Controls.h"
#include "peers/SimYoke.h"
#include "yokes/Pedals.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeStartup.h"
#include "yokes/YokeSwitches.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmConfigY2.h"
#include "yokes/ui/frmStatusFFB.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

QList<int> commandsOf(const SimYoke& y)
{
    QList<int> out;
    for (const SimYoke::Frame& f : y.frames())
        out.append(f.command);
    return out;
}

class YokeWaysOut : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        mapPort(5, yoke1.slavePath());
        mapPort(6, yoke2.slavePath());
        T.ComPortYoke1 = 5;
        T.ComPortYoke2 = 6;
        T.Yoke1.StandbyTimer = 200;
        T.Yoke1.SensCentreAil = 100;
        T.Yoke1.CalibrationSaved = {100, 900, 100, 900, 0};
        T.Yoke2.CalibrationSaved = {100, 900, 100, 900, 0};
        for (YokeCalibration* c : {&YokeState.Yoke1Cal, &YokeState.Yoke2Cal}) {
            c->ElevMin = c->AilMin = 100;
            c->ElevMax = c->AilMax = 900;
            c->derive();
        }
        y1 = Forms::get<frmConfigY1>();
        y2 = Forms::get<frmConfigY2>();
        y1->Form_Activate();
    }
    void TearDown() override
    {
        y1->cmdStop_Click();
        y2->cmdStop_Click();
        SerialLinesFixture::TearDown();
    }
    static QList<int> commands(const SimYoke& y, int from = 0)
    {
        QList<int> out;
        for (int i = from; i < y.frames().size(); ++i)
            out.append(y.frames()[i].command);
        return out;
    }

    SimYoke yoke1;
    SimYoke yoke2;
    ScriptedBoxes boxes;
    frmConfigY1* y1 = nullptr;
    frmConfigY2* y2 = nullptr;
};

TEST_F(YokeWaysOut, YokeTwoGetsExactlyThreeStartFramesAddressedZero)
{
    T.Yoke2.MaxForceFFBAil = 100;
    T.Yoke2.MaxForceFFBElev = 50;
    YokeState.Yoke2Mode = ModeFFB;
    y2->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke2.frames().size() >= 3; }));
    settle(300);
    EXPECT_EQ(commands(yoke2), QList<int>({11, 9, 10}));
    for (const SimYoke::Frame& f : yoke2.frames())
        EXPECT_EQ(f.address, 0);
    EXPECT_EQ(yoke2.frames()[0].values, (std::array<int, 4>{500, 0, 500, 0}));
    EXPECT_EQ(yoke2.frames()[2].values[0], 511);
    EXPECT_EQ(yoke2.frames()[2].values[2], 256);
    EXPECT_TRUE(y2->clock.ProcessTimer->isActive());   // running: the timer stays on, sending nothing
    // OFF: zero maximum forces; while stopped the timer ends with the sequence.
    y2->cmdStop_Click();
    ASSERT_TRUE(waitFor([&] { return commands(yoke2, 3) == QList<int>({11, 10}); }));
    yoke2.clearFrames();
    y2->OptionOFF_Click();
    ASSERT_TRUE(waitFor([&] { return !y2->clock.ProcessTimer->isActive(); }));
    ASSERT_EQ(commands(yoke2), QList<int>({11, 9, 10}));
    EXPECT_EQ(yoke2.frames()[2].values[0], 0);
    EXPECT_EQ(yoke2.frames()[2].values[2], 0);
    EXPECT_EQ(y2->link.view.backOf("BoxCenterActive"), YokeGreen);
    EXPECT_TRUE(yoke1.frames().isEmpty());
}

TEST_F(YokeWaysOut, ANewYokeTwoSequenceDropsFramesLeftFromAnEarlierOne)
{
    // The port is closed: the first sequence's frames stay pending.
    Yoke2Loop& loop = Yoke2LoopOf();
    loop.start();
    loop.ProcessTimer_Timer();
    loop.ProcessTimer_Timer();
    EXPECT_EQ(loop.link.PendingOutput.size(), 26);
    OpenSerialPorts();
    YokeState.Yoke2Mode = ModeOff;
    loop.start();
    loop.ProcessTimer_Timer();
    ASSERT_TRUE(waitFor([&] { return yoke2.frames().size() >= 1; }));
    settle(100);
    EXPECT_EQ(commands(yoke2), QList<int>({11}));
}

TEST_F(YokeWaysOut, MasterAndSlaveSetTheRolesAndAssignments)
{
    y1->cmdSetSlave_Click();
    EXPECT_EQ(YokeState.Yoke1Slave, 1);
    y2->cmdSetMaster_Click();
    EXPECT_EQ(YokeState.YokeMasterIndex, 1);
    EXPECT_EQ(y2->boxYokeAssignment->text(), "Master");
    y2->cmdSetSlave_Click();
    EXPECT_EQ(YokeState.YokeMasterIndex, 1);   // a slave button leaves the index
    EXPECT_EQ(YokeState.Yoke2Slave, 1);
    y1->cmdSetMaster_Click();
    EXPECT_EQ(YokeState.YokeMasterIndex, 0);
    EXPECT_EQ(y1->boxYokeAssignment->text(), "Master");
}

TEST_F(YokeWaysOut, RunOpensOnlyItsOwnYokesPort)
{
    SimUnit bus;
    mapPort(1, bus.slavePath());
    T.ComPortBus = 1;
    OpenSerialPorts();
    // Another device's port closed on purpose, yoke 1's closed too.
    SerialControl(SerialDevice::Bus).setPortOpen(false);
    y1->MSComm1.setPortOpen(false);
    y1->cmdRun_Click();
    EXPECT_TRUE(y1->MSComm1.PortOpen());
    EXPECT_EQ(y1->MSComm1.Settings(), QStringLiteral("38400,N,8,2"));
    EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());
    EXPECT_TRUE(y2->MSComm1.PortOpen());
    ASSERT_TRUE(waitFor([&] { return yoke1.frames().size() >= 1; }));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(YokeWaysOut, StopLeavesYokeOneAtItsCentresWithoutForce)
{
    OpenSerialPorts();
    y1->OptionCentre_Click();
    y1->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke1.frames().size() >= 10; }));
    y1->cmdStop_Click();
    settle(120);
    const int n = int(yoke1.frames().size());
    ASSERT_GE(n, 3);
    EXPECT_EQ(commands(yoke1, n - 3), QList<int>({11, 14, 13}));
    EXPECT_EQ(yoke1.frames()[n - 3].values, (std::array<int, 4>{500, 0, 500, 0}));
    EXPECT_EQ(yoke1.frames()[n - 2].values[0], 2);
    EXPECT_EQ(yoke1.frames()[n - 1].values[0], 2);
    EXPECT_EQ(yoke1.frames()[n - 1].address, 15);
    EXPECT_TRUE(y1->MSComm1.PortOpen());
}

TEST_F(YokeWaysOut, EveryWayOutSendsTheSafeFramesBeforeThePortsClose)
{
    OpenSerialPorts();
    y1->OptionFFB_Click();
    y1->cmdRun_Click();
    YokeState.Yoke2Mode = ModeCentre;
    y2->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke1.frames().size() >= 8 && yoke2.frames().size() >= 3; }));
    const int n1 = int(yoke1.frames().size());
    const int n2 = int(yoke2.frames().size());
    // The run window's Exit and Configuration button, a "No" that ends the program and
    // a value that cannot be packed all close the serial ports through here.
    CloseSerialPorts();
    EXPECT_FALSE(y1->MSComm1.PortOpen());
    EXPECT_FALSE(y2->MSComm1.PortOpen());
    ASSERT_TRUE(waitFor([&] { return commands(yoke1, n1).mid(commands(yoke1, n1).size() - 3) == QList<int>({11, 14, 13}); }));
    ASSERT_TRUE(waitFor([&] { return commands(yoke2, n2) == QList<int>({11, 10}); }));
    EXPECT_EQ(yoke1.frames().last().values[0], 2);
    EXPECT_EQ(yoke2.frames().last().values, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(yoke2.frames()[n2].values[1], 0);
    EXPECT_EQ(yoke2.frames()[n2].address, 0);
}

// No yoke keeps a force it was given once the program stops driving it.
class YokeForceHeld : public YokeWaysOut {
protected:
    void SetUp() override
    {
        YokeWaysOut::SetUp();
        T.Yoke1.SensCentreElev = 100;
        T.Yoke1.SensFollowAPAil = 100;
        T.Yoke1.SensFollowAPElev = 100;
        T.Yoke1.MaxForceCentreAil = 100;
        T.Yoke2.MaxForceCentreAil = 100;
        T.Yoke2.MaxForceCentreElev = 100;
        OpenSerialPorts();
    }

    static bool forceIn(const SimYoke::Frame& f) { return f.command == 11 && (f.values[1] > 0 || f.values[3] > 0); }
    static bool sawForce(const SimYoke& y, int from = 0)
    {
        for (int i = from; i < y.frames().size(); ++i)
            if (forceIn(y.frames()[i]))
                return true;
        return false;
    }
    // Yoke 1's last frames are its safe ones: centres with force 0, both motors to standby.
    static bool endsSafe1(const SimYoke& y, int from)
    {
        const QList<int> c = commands(y, from);
        if (c.size() < 3 || c.mid(c.size() - 3) != QList<int>({11, 14, 13}))
            return false;
        const auto& f = y.frames();
        const qsizetype n = f.size();
        return f[n - 3].values == (std::array<int, 4>{500, 0, 500, 0}) && f[n - 2].values[0] == 2
            && f[n - 1].values[0] == 2;
    }
    // Yoke 2's: centres with force 0, then zero maximum forces.
    static bool endsSafe2(const SimYoke& y, int from)
    {
        const QList<int> c = commands(y, from);
        if (c.size() < 2 || c.mid(c.size() - 2) != QList<int>({11, 10}))
            return false;
        const auto& f = y.frames();
        const qsizetype n = f.size();
        return f[n - 2].values[1] == 0 && f[n - 2].values[3] == 0
            && f[n - 1].values == (std::array<int, 4>{0, 0, 0, 0});
    }
    void runYoke1WithForce()
    {
        y1->OptionCentre_Click();
        y1->cmdRun_Click();
        ASSERT_TRUE(waitFor([&] { return sawForce(yoke1); }));
    }

};

struct WayOut {
    const char* name;
    std::function<void()> take;
    bool stops;   // a Stop: the port stays usable afterwards
};

const WayOut WaysOut[] = {
    {"yoke window Stop", [] { Forms::get<frmConfigY1>()->cmdStop_Click(); }, true},
    {"status window Stop", [] { Forms::get<frmStatusFFB>()->cmdStop_Click(); }, true},
    {"run window Stop",
     [] {
         runTables.Running = 1;
         Forms::get<frmStatus>()->cmdStop_Click();
     },
     true},
    // Exit, Configuration, a "No" that ends the program and quitting all pass here.
    {"ports closed on the way out", [] { CloseSerialPorts(); }, false},
};

TEST_F(YokeForceHeld, AWayOutWhileTheRecoveryHoldsThePortClosedSendsTheSafeFrames)
{
    for (const WayOut& way : WaysOut) {
        SCOPED_TRACE(way.name);
        yoke1.clearFrames();
        if (!y1->MSComm1.PortOpen())
            OpenSerialPorts();
        ASSERT_NO_FATAL_FAILURE(runYoke1WithForce());
        // One garbled reply: the next tick closes the port for two ticks.
        yoke1.reply = SimYoke::Reply::Garbled;
        ASSERT_TRUE(waitFor([&] { return !y1->MSComm1.PortOpen(); }));
        yoke1.reply = SimYoke::Reply::Sound;
        const int at = int(yoke1.frames().size());
        way.take();
        ASSERT_TRUE(waitFor([&] { return endsSafe1(yoke1, at); }));
        if (way.stops) {
            // The recovery is over, not left half done: the port is open and the loop still.
            EXPECT_TRUE(y1->MSComm1.PortOpen());
            EXPECT_EQ(YokeLinkOf(1).LinkErrorState, 0);
            const int after = int(yoke1.frames().size());
            settle(300);
            EXPECT_EQ(yoke1.frames().size(), after);
        }
    }
}

TEST_F(YokeForceHeld, AYokeThatNeverAnswersLosesItsForceASecondAfterRun)
{
    // A broken receive line: the frames arrive, nothing comes back.
    yoke1.reply = SimYoke::Reply::None;
    y1->OptionFollowAPMode_Click();
    y1->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return Yoke1Loop().linkLost(); }, 10000));
    EXPECT_EQ(y1->findChild<QLineEdit*>(QStringLiteral("ReceivedMessage"))->text(), QStringLiteral("No reply"));
    // Both motors to standby, and from then on no force in any set-point.
    auto standbyAt = [&] {
        for (int i = 0; i < yoke1.frames().size(); ++i)
            if (yoke1.frames()[i].command == 14 && yoke1.frames()[i].values[0] == 2)
                return i;
        return -1;
    };
    ASSERT_TRUE(waitFor([&] { return standbyAt() >= 0 && yoke1.frames().size() >= standbyAt() + 12; }));
    const int from = standbyAt();
    // Its motors were never switched on: a yoke is switched on once it has answered.
    for (const SimYoke::Frame& f : yoke1.frames())
        EXPECT_FALSE((f.command == 13 || f.command == 14) && f.values[0] == 1) << SimYoke::describe(f).toStdString();
    EXPECT_EQ(commands(yoke1, from).mid(0, 2), QList<int>({14, 13}));
    for (int i = from; i < yoke1.frames().size(); ++i) {
        const SimYoke::Frame& f = yoke1.frames()[i];
        EXPECT_FALSE(forceIn(f)) << i;
        if (f.command == 13 || f.command == 14) {
            EXPECT_EQ(f.values[0], 2) << i;
        }
    }
    EXPECT_EQ(YokeState.Yoke1RollPower, 0);
    EXPECT_EQ(YokeState.Yoke1PitchPower, 0);
}

TEST_F(YokeForceHeld, ThePedalMessageLeavesTheYokeWithoutForceWhileItIsOpenAndShowsOnce)
{
    ASSERT_NO_FATAL_FAILURE(runYoke1WithForce());
    const int before = int(yoke1.frames().size());
    QList<SimYoke::Frame> whileOpen;
    boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) {
        // The user reads the message for a second; the timers go on meanwhile.
        QEventLoop reading;
        QTimer::singleShot(1000, &reading, &QEventLoop::quit);
        reading.exec();
        whileOpen = yoke1.frames().mid(before);
    };
    // A rudder axis that is no axis: the pedals fail on the next tick.
    T.Yoke1.PedalConfig[PedalRudderAxis] = 9;
    T.Yoke1.CheckRudderPedalsExternal = 1;
    ASSERT_TRUE(waitFor([&] { return !whileOpen.isEmpty(); }));
    const int closedAt = before + int(whileOpen.size());
    EXPECT_EQ(boxes.texts(), QStringList({PedalErrorMessage}));

    // Forces 0 and both motors to standby reached the yoke, and nothing after them
    // while the box was open.
    qsizetype safe = -1;
    for (qsizetype i = 0; i < whileOpen.size(); ++i)
        if (whileOpen[i].command == 11 && !forceIn(whileOpen[i])) {
            safe = i;
            break;
        }
    ASSERT_GE(safe, 0);
    QList<int> held;
    for (qsizetype i = safe; i < whileOpen.size(); ++i)
        held.append(whileOpen[i].command);
    EXPECT_EQ(held, QList<int>({11, 14, 13}));

    // Answered: the force comes back only through a fresh start-up, and the box stays shown once.
    ASSERT_TRUE(waitFor([&] { return commands(yoke1, closedAt).contains(13); }));
    EXPECT_EQ(commands(yoke1, closedAt).mid(0, 5), QList<int>({11, 9, 10, 14, 13}));
    EXPECT_FALSE(forceIn(yoke1.frames()[closedAt]));
    settle(300);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(T.Yoke1.CheckRudderPedalsExternal, 0);
}

TEST_F(YokeForceHeld, TheRunAndStatusWindowsStopLeaveBothYokesWithoutForce)
{
    const WayOut stops[] = {WaysOut[1], WaysOut[2]};
    for (const WayOut& way : stops) {
        SCOPED_TRACE(way.name);
        yoke1.clearFrames();
        yoke2.clearFrames();
        ASSERT_NO_FATAL_FAILURE(runYoke1WithForce());
        YokeState.Yoke2Mode = ModeCentre;
        y2->cmdRun_Click();
        ASSERT_TRUE(waitFor([&] { return commands(yoke2) == QList<int>({11, 9, 10}); }));
        ASSERT_GT(yoke2.frames()[2].values[0], 0);
        const int at1 = int(yoke1.frames().size());
        const int at2 = int(yoke2.frames().size());
        way.take();
        ASSERT_TRUE(waitFor([&] { return endsSafe1(yoke1, at1) && endsSafe2(yoke2, at2); }));
        EXPECT_EQ(commands(yoke2, at2), QList<int>({11, 10}));
        EXPECT_FALSE(y1->clock.ProcessTimer->isActive());
        EXPECT_FALSE(y2->clock.ProcessTimer->isActive());
    }
}

// Closed with the yoke status window shown, the run window ends the program as Exit does,
// a yoke running on its own included.
TEST_F(YokeForceHeld, ClosingTheRunWindowLeavesTheYokesWithoutForceAndEndsTheProgram)
{
    int programEnds = 0;
    programEnd = [&programEnds] { ++programEnds; };
    frmStatus* run = Forms::get<frmStatus>();
    Forms::get<frmStatusFFB>()->show();
    ASSERT_NO_FATAL_FAILURE(runYoke1WithForce());
    const int at = int(yoke1.frames().size());
    run->close();
    ASSERT_TRUE(waitFor([&] { return endsSafe1(yoke1, at); }));
    EXPECT_FALSE(y1->clock.ProcessTimer->isActive());
    const int after = int(yoke1.frames().size());
    settle(300);
    EXPECT_EQ(yoke1.frames().size(), after);
    EXPECT_EQ(programEnds, 1);
    programEnd = {};
}
// ---- link loss and reopening -----------------------------------------------------------------

namespace loss {

bool hasForce(const SimYoke::Frame& f) { return f.command == 11 && (f.values[1] > 0 || f.values[3] > 0); }

// A frame hook that captures a test's locals is gone before they are, whatever ends the test.
struct Unhook {
    SimYoke& y;
    ~Unhook() { y.onFrame = nullptr; }
};

// What a yoke gets on a port opened again: a start-up of its own (centres with force 0,
// deadbands, limits) before any force or power-on, and the first force only from the bottom
// of a ramp. The safe frames of a loss found meanwhile may come first.
void expectFreshStartUp(const SimYoke& y, int ceiling)
{
    const QList<SimYoke::Frame>& f = y.frames();
    qsizetype limits = -1;
    for (qsizetype i = 2; i < f.size() && limits < 0; ++i)
        if (f[i].command == 10 && f[i - 1].command == 9 && f[i - 2].command == 11 && !hasForce(f[i - 2]))
            limits = i;
    ASSERT_GE(limits, 0) << "no start-up";
    for (qsizetype i = 0; i < limits; ++i) {
        EXPECT_FALSE(hasForce(f[i])) << SimYoke::describe(f[i]).toStdString();
        EXPECT_FALSE((f[i].command == 13 || f[i].command == 14) && f[i].values[0] == 1)
            << SimYoke::describe(f[i]).toStdString();
    }
    for (qsizetype i = limits; i < f.size(); ++i)
        if (hasForce(f[i])) {
            EXPECT_LE(std::max(f[i].values[1], f[i].values[3]), ceiling / 20) << SimYoke::describe(f[i]).toStdString();
            break;
        }
}

} // namespace loss

// Starts a stopped yoke up (its Centre mode) until `seen`. On a busy machine the reply to the
// last start frame may come after the start-up's last tick: it then waits, unread, for the
// next start-up's first frame, so the start-up goes again.
bool startUpUntil(YokeWindow* w, const std::function<bool()>& seen)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        w->OptionCentre_Click();
        waitFor([&] { return seen() || !w->clock.ProcessTimer->isActive(); });
        if (seen())
            return true;
    }
    return false;
}

// A yoke whose port failed (gone when the recovery opens it again) may be back as another
// one: whatever the port leads to next gets a start-up of its own before any force.
TEST_F(YokeForceHeld, AYokeGoneWhenTheRecoveryReopensItsPortIsStartedAfreshWhenItIsBack)
{
    struct Case {
        const char* name;
        int portNr;
        SimYoke& peer;
        YokeLink& link;
        std::function<void()> start;
        std::function<bool(const SimYoke::Frame&)> goesAwayAt;   // the frame whose reply is garbled
        int ceiling;
    };
    const Case cases[] = {
        {"yoke 1 running with force", 5, yoke1, YokeLinkOf(1),
         [&] {
             y1->OptionCentre_Click();
             y1->cmdRun_Click();
         },
         forceIn, 512},
        {"yoke 2 during its start-up", 6, yoke2, YokeLinkOf(2),
         [&] {
             YokeState.Yoke2Mode = ModeCentre;
             y2->cmdRun_Click();
         },
         [](const SimYoke::Frame& f) { return f.command == 11; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimYoke other;
        ASSERT_TRUE(other.isValid());
        const loss::Unhook unhook{c.peer};
        // The yoke goes away with a garbled reply; its path leads nowhere until another is there.
        c.peer.onFrame = [&](const SimYoke::Frame& f) {
            if (c.peer.reply == SimYoke::Reply::Garbled || !c.goesAwayAt(f))
                return;
            mapPort(c.portNr, QStringLiteral("/nonexistent/kavix-yoke"));
            c.peer.reply = SimYoke::Reply::Garbled;
        };
        c.start();
        ASSERT_TRUE(waitFor([&] { return c.link.RecoveryOpenFailed; }));
        mapPort(c.portNr, other.slavePath());
        ASSERT_TRUE(waitFor([&] { return commandsOf(other).contains(10) && (c.ceiling == 0 || sawForce(other)); }));
        settle(100);
        loss::expectFreshStartUp(other, c.ceiling);
        EXPECT_TRUE(other.junk().isEmpty());
        c.peer.reply = SimYoke::Reply::Sound;
        y1->cmdStop_Click();
        y2->cmdStop_Click();
        mapPort(c.portNr, c.peer.slavePath());
        OpenSerialPorts();
    }
}

TEST_F(YokeForceHeld, RunOnAPortOpenedAgainWritesNothingComposedBeforeTheLoss)
{
    ASSERT_NO_FATAL_FAILURE(runYoke1WithForce());
    SimYoke other;
    ASSERT_TRUE(other.isValid());
    mapPort(5, other.slavePath());
    yoke1.line().hangUp();
    ASSERT_TRUE(waitFor([&] { return !y1->MSComm1.PortOpen(); }));
    // The loop goes on composing for the closed port.
    ASSERT_TRUE(waitFor([&] { return !YokeLinkOf(1).PendingOutput.isEmpty(); }));
    y1->cmdRun_Click();
    ASSERT_TRUE(y1->MSComm1.PortOpen());
    ASSERT_TRUE(waitFor([&] { return other.frames().size() >= 8 && loss::hasForce(other.frames().last()); }));
    loss::expectFreshStartUp(other, 512);
}

// A garbled reply to one of yoke 2's start frames on a port that keeps working: the port is
// closed and reopened, the same yoke is there, and the start frames the closed port refused
// reach it once it is open again. A garbled reply is known as such only once the line has been
// quiet after it: where the machine kept the program from reading it until just before the next
// tick, it is no garbled reply to the program, and the round goes again (up to four).
TEST_F(YokeForceHeld, YokeTwoGetsItsWholeStartUpThroughARecovery)
{
    YokeState.Yoke2Mode = ModeCentre;
    struct Case {
        const char* name;
        int garbledCommand;
    };
    QStringList unjudged;
    for (const Case c : {Case{"the first start frame", 11}, Case{"the second", 9}}) {
        SCOPED_TRACE(c.name);
        bool judged = false;
        for (int round = 0; round < 4 && !judged; ++round) {
            yoke2.clearFrames();
            const loss::Unhook unhook{yoke2};
            bool garbled = false;
            yoke2.onFrame = [&](const SimYoke::Frame& f) {
                yoke2.reply =
                    !garbled && f.command == c.garbledCommand ? SimYoke::Reply::Garbled : SimYoke::Reply::Sound;
                garbled = garbled || f.command == c.garbledCommand;
            };
            const quint64 openings = y2->MSComm1.openings();
            const qint64 waited = threadWaitedMs();
            y2->OptionCentre_Click();
            ASSERT_TRUE(waitFor([&] {
                return !y2->clock.ProcessTimer->isActive() && YokeLinkOf(2).LinkErrorState == 0
                       && commandsOf(yoke2).contains(10);
            }));
            settle(100);
            EXPECT_EQ(commandsOf(yoke2), QList<int>({11, 9, 10}));
            EXPECT_GT(yoke2.frames().last().values[0], 0);   // the mode's limits
            const bool busy = waited < 0 || threadWaitedMs() - waited > 10;
            judged = y2->MSComm1.openings() > openings || !busy;
            if (judged) {
                EXPECT_GT(y2->MSComm1.openings(), openings) << "the recovery cycled the port";
            }
        }
        if (!judged)
            unjudged.append(QLatin1String(c.name));
    }
    if (!unjudged.isEmpty())
        GTEST_SKIP() << "the machine kept the program waiting in every round: " << unjudged.join(u", ").toStdString();
}

// A stray or trailing byte on yoke 2's line, whose tick is off after its start-up: its reader
// gets back in step by itself, and yoke 2 is read on.
TEST_F(YokeForceHeld, YokeTwosReaderGetsBackInStepByItself)
{
    struct Case {
        const char* name;
        int every;
        int at;
    };
    const Case cases[] = {{"a stray byte before every third reply", 3, 0},
                          {"a byte after every reply", 1, YokeReplyLen}};
    YokeState.Yoke2Mode = ModeCentre;
    y2->OptionCentre_Click();
    ASSERT_TRUE(waitFor([&] { return !y2->clock.ProcessTimer->isActive() && commandsOf(yoke2).contains(10); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        yoke2.line().extraInAnswers(c.every, c.at);
        const uint32_t heard = YokeLinkOf(2).SoundReplies;
        yoke2.replyEvery(40);
        EXPECT_TRUE(waitFor([&] { return YokeLinkOf(2).SoundReplies >= heard + 20; }));
        yoke2.replyEvery(0);
        EXPECT_EQ(YokeLinkOf(2).LinkErrorState, 0);
        EXPECT_EQ(YokeLinkOf(2).view.textOf("ReceivedMessage"), QStringLiteral("Correct"));
        yoke2.line().extraInAnswers(0, 0);
    }
}

// Yoke 2's stream at positions whose low bytes are the marks, with strays before and inside
// its replies: only its own positions reach yoke 2's fields, its reader keeps reading, and
// yoke 1, a servo slave following it, is never sent where a misread would put it.
TEST_F(YokeForceHeld, YokeTwosStreamIsReadOnlyWhereItsRepliesStand)
{
    struct Case {
        const char* name;
        int every;
        int at;
        QByteArray stray;
    };
    const Case cases[] = {{"a stray byte before every fourth reply", 4, 0, QByteArray(1, '\0')},
                          {"a stray byte before every reply", 1, 0, QByteArray(1, '\0')},
                          {"a stray byte inside the first nine bytes of every fourth", 4, 6, QByteArray(1, '\x55')}};
    yoke2.rawRoll = 592;
    yoke2.rawPitch = 595;
    const YokeCalibration& cal = YokeState.Yoke2Cal;
    const int16_t roll = int16_t(std::nearbyint(float(yoke2.rawRoll - cal.AilCentre) * cal.AilScale));
    const int16_t pitch = int16_t(std::nearbyint(float(yoke2.rawPitch - cal.ElevCentre) * cal.ElevScale));
    T.Yoke1.SlaveFollowsMaster = 1;
    T.Yoke1.SensServoAil = 50;
    T.Yoke1.SensServoElev = 50;
    y2->cmdSetMaster_Click();
    y1->cmdSetSlave_Click();
    y1->OptionServoMode_Click();
    y1->cmdRun_Click();
    YokeLink& link2 = YokeLinkOf(2);
    QStringList misread;
    const auto was = link2.changed;
    link2.changed = [&] {
        if (was)
            was();
        if (link2.SoundReplies > 0 && (YokeState.Yoke2.Roll != roll || YokeState.Yoke2.Pitch != pitch))
            misread.append(QStringLiteral("%1 %2").arg(YokeState.Yoke2.Roll).arg(YokeState.Yoke2.Pitch));
    };
    yoke2.replyEvery(40);
    ASSERT_TRUE(waitFor([&] { return link2.SoundReplies >= 5 && Yoke1Loop().StartPhase == 0; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        yoke2.line().extraInAnswers(c.every, c.at, c.stray);
        const uint32_t heard = link2.SoundReplies;
        const int from = int(yoke1.frames().size());
        EXPECT_TRUE(waitFor([&] { return link2.SoundReplies >= heard + 20; }, 20000)) << "read on";
        QSet<std::pair<int, int>> targets;
        for (int i = from; i < yoke1.frames().size(); ++i)
            if (yoke1.frames()[i].command == 11)
                targets.insert({yoke1.frames()[i].values[0], yoke1.frames()[i].values[2]});
        EXPECT_EQ(targets.size(), 1) << "yoke 1 followed a misread";
        yoke2.line().extraInAnswers(0, 0);
    }
    yoke2.replyEvery(0);
    link2.changed = was;
    EXPECT_TRUE(misread.isEmpty()) << misread.first().toStdString() << " (" << misread.size() << " replies)";
}

// A misread of yoke 1's reply (six switches, all pressed) never swaps the roles.
TEST_F(YokeForceHeld, AReplyReadOutOfStepNeverSwapsTheRoles)
{
    yoke2.replyEvery(40);
    T.Yoke1.SwitchFunction[3] = SwitchMasterSlave;
    yoke1.rawRoll = 592;
    yoke1.rawPitch = 595;
    yoke1.line().extraInAnswers(3, 0, QByteArray(1, '\0'));
    y1->cmdSetMaster_Click();
    y1->OptionFFB_Click();
    y1->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return Yoke1Loop().StartPhase == 0 && yoke1.frames().size() >= 8; }));
    const int from = int(yoke1.frames().size());
    ASSERT_TRUE(waitFor([&] { return yoke1.frames().size() >= from + 50; }));
    yoke2.replyEvery(0);
    EXPECT_EQ(YokeState.Yoke1Slave, 0);
    EXPECT_EQ(YokeState.YokeMasterIndex, 0);
    EXPECT_EQ(YokeState.Yoke1Mode, ModeFFB);
    EXPECT_GT(YokeLinkOf(1).SoundReplies, 40u);
}

// A recovery step that finds its port opened by someone else (Run, the set-up) is done: the
// link is sound again and a stopped loop's timer stops.
TEST_F(YokeForceHeld, ARecoveryFindingItsPortOpenedBySomeoneElseIsDone)
{
    struct Case {
        const char* name;
        YokeWindow* window;
        SimYoke& peer;
        YokeLink& link;
        SerialDevice device;
    };
    const Case cases[] = {{"yoke 1", y1, yoke1, YokeLinkOf(1), SerialDevice::Yoke1},
                          {"yoke 2", y2, yoke2, YokeLinkOf(2), SerialDevice::Yoke2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const loss::Unhook unhook{c.peer};
        c.peer.onFrame = [&](const SimYoke::Frame& f) {
            c.peer.reply = f.command == 10 ? SimYoke::Reply::Garbled : SimYoke::Reply::Sound;
        };
        // Right after the tick whose recovery step closed the port, the set-up opens it.
        bool opened = false;
        const auto shown = c.window->clock.ticked;
        c.window->clock.ticked = [&] {
            shown();
            if (!opened && c.link.recovering() && !c.window->MSComm1.PortOpen()) {
                opened = true;
                OpenSerialPort(c.device);
            }
        };
        ASSERT_TRUE(startUpUntil(c.window, [&] { return opened; }));
        EXPECT_TRUE(c.window->MSComm1.PortOpen());
        ASSERT_TRUE(waitFor([&] { return !c.window->clock.ProcessTimer->isActive(); }));
        c.window->clock.ticked = shown;
        EXPECT_EQ(c.link.LinkErrorState, 0);
        EXPECT_FALSE(c.link.RecoveryOpenFailed);
        EXPECT_TRUE(c.window->MSComm1.PortOpen());
    }
}

// After Stop a yoke keeps zero maximum forces until the next Run, whatever selects its mode
// meanwhile: the status window shown again, a mode chosen in its window.
TEST_F(YokeForceHeld, AStoppedYokeKeepsZeroLimitsUntilTheNextRun)
{
    YokeState.Yoke2Mode = ModeCentre;
    T.FFBModeSlaveToMasterY1 = ModeCentre;
    T.FFBModeMasterToSlaveY2 = ModeCentre;
    frmStatusFFB* status = Forms::get<frmStatusFFB>();
    status->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawForce(yoke1) && commands(yoke2).contains(10); }));
    status->cmdStop_Click();
    ASSERT_TRUE(waitFor([&] { return endsSafe1(yoke1, 0) && endsSafe2(yoke2, 0); }));
    yoke1.clearFrames();
    yoke2.clearFrames();
    const auto limitsArmed = [](const SimYoke& y) {
        for (const SimYoke::Frame& f : y.frames())
            if ((f.command == 10 && (f.values[0] > 0 || f.values[2] > 0)) || forceIn(f))
                return true;
        return false;
    };
    const auto startUpsDone = [&] {
        return !y1->clock.ProcessTimer->isActive() && !y2->clock.ProcessTimer->isActive();
    };
    status->Form_Activate();
    y1->OptionFFB_Click();
    y2->OptionCentre_Click();
    ASSERT_TRUE(waitFor(startUpsDone));
    settle(100);
    EXPECT_FALSE(limitsArmed(yoke1)) << commands(yoke1).size();
    EXPECT_FALSE(limitsArmed(yoke2)) << commands(yoke2).size();
    // The next Run arms them again.
    status->cmdRun_Click();
    EXPECT_TRUE(waitFor([&] { return limitsArmed(yoke1) && limitsArmed(yoke2); }));
}

// Zero forces and both motors to standby reach a yoke within a second of its last sound
// reply, whatever the mode and whatever the recovery does meanwhile.
TEST_F(YokeForceHeld, ASilentOrGarbledYokeIsSafeWithinASecondOfItsLastSoundReply)
{
    struct Case {
        const char* name;
        int mode;
        SimYoke::Reply reply;
        bool afterRamp;
    };
    const Case cases[] = {
        {"Centre after the ramp, silent", ModeCentre, SimYoke::Reply::None, true},
        {"Centre after the ramp, garbled", ModeCentre, SimYoke::Reply::Garbled, true},
        {"FFB, garbled", ModeFFB, SimYoke::Reply::Garbled, false},
        {"Follow autopilot, silent", ModeFollowAP, SimYoke::Reply::None, false},
        {"Servo, replies cut before their marks", ModeServo, SimYoke::Reply::Short, false},
    };
    if (threadWaitedMs() < 0)
        GTEST_SKIP() << "the kernel does not say how long the machine kept the program waiting";
    T.Yoke1.SensServoAil = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        yoke1.reply = SimYoke::Reply::Sound;
        yoke1.clearFrames();
        switch (c.mode) {
        case ModeCentre: y1->OptionCentre_Click(); break;
        case ModeFFB: y1->OptionFFB_Click(); break;
        case ModeFollowAP: y1->OptionFollowAPMode_Click(); break;
        default: y1->OptionServoMode_Click(); break;
        }
        y1->cmdRun_Click();
        ASSERT_TRUE(waitFor([&] { return commands(yoke1).contains(13); }));
        if (c.afterRamp) {
            ASSERT_TRUE(waitFor([&] { return commands(yoke1).contains(7); }));
        }
        PeerMoment lastSound;
        QList<std::pair<SimYoke::Frame, PeerMoment>> after;
        const loss::Unhook unhook{yoke1};
        yoke1.onFrame = [&](const SimYoke::Frame& f) {
            const PeerMoment now = peerMoment(yoke1.line());
            if (yoke1.reply == SimYoke::Reply::Sound)
                lastSound = now;
            else
                after.append({f, now});
        };
        ASSERT_TRUE(waitFor([&] { return lastSound.seen(); }));
        yoke1.reply = c.reply;
        auto firstAt = [&](const std::function<bool(const SimYoke::Frame&)>& is) -> PeerMoment {
            for (const auto& [f, at] : after)
                if (is(f))
                    return at;
            return {};
        };
        const auto zeroForces = [](const SimYoke::Frame& f) { return f.command == 11 && !loss::hasForce(f); };
        const auto standby = [](int command) {
            return [command](const SimYoke::Frame& f) { return f.command == command && f.values[0] == 2; };
        };
        ASSERT_TRUE(waitFor([&] {
            return firstAt(zeroForces).seen() && firstAt(standby(14)).seen() && firstAt(standby(13)).seen();
        }));
        // A busy machine that kept the program waiting for a processor delays them as much; the
        // program's own hold-ups do not count.
        EXPECT_LE(lastSound.runningUntil(firstAt(zeroForces)), 1000);
        EXPECT_LE(lastSound.runningUntil(firstAt(standby(14))), 1000);
        EXPECT_LE(lastSound.runningUntil(firstAt(standby(13))), 1000);
        // From the standby on, no power-on and no force while it stays silent.
        settle(300);
        const qint64 safeAt = firstAt(standby(13)).at;
        for (const auto& [f, at] : after) {
            if (at.at < safeAt)
                continue;
            EXPECT_FALSE(loss::hasForce(f)) << SimYoke::describe(f).toStdString();
            EXPECT_FALSE((f.command == 13 || f.command == 14) && f.values[0] == 1) << SimYoke::describe(f).toStdString();
        }
        y1->cmdStop_Click();
    }
}

TEST_F(YokeForceHeld, AFollowedMasterThatReturnsGivesForceBackOnlyThroughARamp)
{
    T.Yoke1.SensServoAil = 50;
    T.Yoke1.SensServoElev = 50;
    T.Yoke1.SlaveFollowsMaster = 1;
    yoke2.rawRoll = 756;   // yoke 2 a third to the right
    yoke2.replyEvery(40);
    y1->cmdSetSlave_Click();
    y1->OptionServoMode_Click();
    y1->cmdRun_Click();
    // The roll force of the last set-point sent, -1 before any.
    auto lastRollForce = [&] {
        for (qsizetype i = yoke1.frames().size() - 1; i >= 0; --i)
            if (yoke1.frames()[i].command == 11)
                return yoke1.frames()[i].values[1];
        return -1;
    };
    ASSERT_TRUE(waitFor([&] { return lastRollForce() >= 500; }));
    yoke2.replyEvery(0);
    ASSERT_TRUE(waitFor([&] { return lastRollForce() == 0; }));
    const int silentAt = int(yoke1.frames().size());
    yoke2.replyEvery(40);
    ASSERT_TRUE(waitFor([&] {
        return yoke1.frames().size() > silentAt + 30 && lastRollForce() > 0;
    }));
    int previous = 0;
    for (int i = silentAt; i < yoke1.frames().size(); ++i) {
        const SimYoke::Frame& f = yoke1.frames()[i];
        if (f.command != 11)
            continue;
        // One ramp step (1 % of 1000) a tick at most.
        EXPECT_LE(f.values[1] - previous, 10) << i << " " << SimYoke::describe(f).toStdString();
        previous = f.values[1];
    }
}

TEST_F(YokeForceHeld, AModeSelectedWhileTheYokeIsSilentSwitchesNoMotorOn)
{
    yoke1.reply = SimYoke::Reply::None;
    y1->OptionCentre_Click();
    y1->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return Yoke1Loop().linkLost(); }));
    auto standbys = [&] {
        int n = 0;
        for (const SimYoke::Frame& f : yoke1.frames())
            n += (f.command == 13 || f.command == 14) && f.values[0] == 2;
        return n;
    };
    ASSERT_TRUE(waitFor([&] { return standbys() >= 2; }));
    settle(100);
    const int at = int(yoke1.frames().size());
    y1->OptionFFB_Click();
    ASSERT_TRUE(waitFor([&] { return yoke1.frames().size() >= at + 12; }));
    // Set-points of the silent yoke's ticks may still be on their way when the mode is
    // selected; the start-up follows them.
    const QList<int> after = commands(yoke1, at);
    const qsizetype startUp = after.indexOf(9);
    ASSERT_GE(startUp, 1);
    EXPECT_EQ(after.mid(startUp - 1, 3), QList<int>({11, 9, 10}));
    EXPECT_EQ(after.mid(0, startUp), QList<int>(startUp, 11));
    for (int i = at; i < yoke1.frames().size(); ++i) {
        const SimYoke::Frame& f = yoke1.frames()[i];
        EXPECT_FALSE((f.command == 13 || f.command == 14) && f.values[0] == 1) << i;
        EXPECT_FALSE(loss::hasForce(f)) << i;
    }
    EXPECT_EQ(YokeState.Yoke1RollPower, 0);
    EXPECT_EQ(YokeState.Yoke1PitchPower, 0);
}

// A bad reply to the last start frame of a stopped yoke: its tick goes on until the
// recovery has opened the port again, and the yoke is read again. Also where the reply comes
// so shortly before the start-up's last tick that the link holds it for its next turn: the
// start-up gives it that turn. A reply the program had by then and left unjudged is its
// fault; one the machine held back past the start-up's end (the simulated yoke runs on the
// program's own thread) shows nothing, and the case goes again.
TEST_F(YokeForceHeld, ARecoveryStartedInTheLastStartUpTicksAlwaysCompletes)
{
    struct Case {
        const char* name;
        YokeWindow* window;
        SimYoke& peer;
        YokeLink& link;
        const int16_t& startPhase;
        bool justBeforeLastTick;   // the reply goes 10 ms before that tick is due, else at once
    };
    const Case cases[] = {
        {"yoke 1, reply at once", y1, yoke1, YokeLinkOf(1), Yoke1Loop().StartPhase, false},
        {"yoke 1, reply just before the last tick", y1, yoke1, YokeLinkOf(1), Yoke1Loop().StartPhase, true},
        {"yoke 2, reply at once", y2, yoke2, YokeLinkOf(2), Yoke2LoopOf().StartPhase, false},
        {"yoke 2, reply just before the last tick", y2, yoke2, YokeLinkOf(2), Yoke2LoopOf().StartPhase, true},
    };
    QStringList unjudged;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const loss::Unhook unhook{c.peer};
        // Only the reply to the first limits frame after arming is garbled: a start-up the
        // recovery sends again is answered soundly.
        bool armed = false;
        qint64 readBefore = -1;   // the program's bytes read when the bad reply went
        c.peer.onFrame = [&](const SimYoke::Frame& f) {
            c.peer.reply = SimYoke::Reply::Sound;
            if (!armed || f.command != 10)
                return;
            armed = false;
            QByteArray bad = c.peer.replyBlock();
            bad[8] = 'p';
            c.peer.reply = SimYoke::Reply::None;   // it goes below, when the case says
            const int due = c.window->clock.ProcessTimer->remainingTime();
            QTimer::singleShot(c.justBeforeLastTick ? std::max(due - 10, 0) : 0, Qt::PreciseTimer, &c.peer,
                               [&c, &readBefore, bad] {
                                   readBefore = qint64(c.link.line.bytesRead());
                                   c.peer.line().write(bad);
                               });
        };
        // The start-up's phase after the tick that found the bad reply (0: the start-up's end),
        // and whether the program had that reply when its start-up ended.
        int foundAt = -1;
        bool ended = false;
        bool hadItAtEnd = false;
        const auto shown = c.window->clock.ticked;
        const auto unwatch = qScopeGuard([&] { c.window->clock.ticked = shown; });
        c.window->clock.ticked = [&] {
            shown();
            if (foundAt < 0 && c.link.LinkErrorState != 0)
                foundAt = c.startPhase;
            if (!ended && c.startPhase == 0) {
                ended = true;
                hadItAtEnd = readBefore >= 0 && qint64(c.link.line.bytesRead()) >= readBefore + YokeReplyLen;
            }
        };
        bool judged = false;
        bool leftUnjudged = false;
        for (int attempt = 0; attempt < 5 && !judged && !leftUnjudged; ++attempt) {
            armed = true;
            readBefore = -1;
            foundAt = -1;
            ended = false;
            hadItAtEnd = false;
            c.window->OptionCentre_Click();
            // The start-up is over, and with it any recovery it started.
            ASSERT_TRUE(waitFor([&] { return !c.window->clock.ProcessTimer->isActive(); }));
            // A bad reply still on its way goes before the next start-up.
            ASSERT_TRUE(waitFor([&] { return readBefore >= 0; }));
            armed = false;
            c.peer.reply = SimYoke::Reply::Sound;
            judged = foundAt == 0;
            leftUnjudged = foundAt < 0 && hadItAtEnd;
        }
        if (leftUnjudged) {
            ADD_FAILURE() << "the start-up ended with the bad reply read and unjudged";
            continue;
        }
        if (!judged) {
            unjudged.append(QString::fromLatin1(c.name));
            continue;
        }
        EXPECT_EQ(c.link.LinkErrorState, 0);
        ASSERT_TRUE(c.window->MSComm1.PortOpen());
        const uint32_t heard = c.link.SoundReplies;
        c.peer.replyEvery(40);
        EXPECT_TRUE(waitFor([&] { return c.link.SoundReplies > heard; })) << "no sound reply after the recovery";
        c.peer.replyEvery(0);
    }
    if (!unjudged.isEmpty())
        GTEST_SKIP() << "the machine held the bad reply back past the start-up's end each time: "
                     << unjudged.join(QStringLiteral("; ")).toStdString();
}

TEST_F(YokeForceHeld, TheStatusWindowShowsPortLostOnlyForAPortThatIsGone)
{
    frmStatusFFB* w = Forms::get<frmStatusFFB>();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return commands(yoke1).contains(13); }));
    // The recovery's own close after a bad reply: the port opens again on schedule.
    yoke1.reply = SimYoke::Reply::Garbled;
    ASSERT_TRUE(waitFor([&] { return !y1->MSComm1.PortOpen(); }));
    yoke1.reply = SimYoke::Reply::Sound;
    w->Timer1_Timer();
    EXPECT_EQ(w->boxStatusY1->text(), QStringLiteral("Running"));
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Running"));
    ASSERT_TRUE(waitFor([&] { return y1->MSComm1.PortOpen(); }));
    // The yoke is gone when the recovery wants to open its port again.
    mapPort(5, QStringLiteral("/nonexistent/kavix-yoke"));
    yoke1.reply = SimYoke::Reply::Garbled;
    ASSERT_TRUE(waitFor([&] { return YokeLinkOf(1).RecoveryOpenFailed; }));
    yoke1.reply = SimYoke::Reply::Sound;
    w->Timer1_Timer();
    EXPECT_EQ(w->boxStatusY1->text(), ui::PortLostText);
    EXPECT_EQ(w->BoxRun->text(), ui::PortLostText);
    // Still tried on every tick: the yoke back at its path is opened and started afresh.
    SimYoke back;
    ASSERT_TRUE(back.isValid());
    mapPort(5, back.slavePath());
    ASSERT_TRUE(waitFor([&] { return back.frames().size() >= 3; }));
    EXPECT_EQ(commands(back).mid(0, 3), QList<int>({11, 9, 10}));
    w->cmdStop_Click();
}

// ---- the master/slave swap of yoke 1's switch ---------------------------------------------------

// The loops run and stop on their own clocks; the windows only show them.
TEST_F(YokeForceHeld, EachLoopsStopEndsItsClockWithTheSafeFrames)
{
    struct LoopCase {
        const char* name;
        SimYoke& peer;
        YokeClock& clock;
        std::function<void()> run;
        std::function<bool()> forceSent;
        std::function<void()> stop;
        bool (*endsSafe)(const SimYoke&, int);
    };
    const LoopCase cases[] = {
        {"yoke 1", yoke1, Yoke1Loop().clock,
         [] {
             YokeState.Yoke1Mode = ModeCentre;
             Yoke1Loop().run();
         },
         [&] { return sawForce(yoke1); }, [] { Yoke1Loop().stop(); }, endsSafe1},
        {"yoke 2", yoke2, Yoke2LoopOf().clock,
         [] {
             YokeState.Yoke2Mode = ModeCentre;
             Yoke2LoopOf().running = true;
             Yoke2LoopOf().start();
         },
         [&] { return commands(yoke2) == QList<int>({11, 9, 10}) && yoke2.frames()[2].values[0] > 0; },
         [] { Yoke2LoopOf().stop(); }, endsSafe2},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        c.clock.start();
        ASSERT_TRUE(waitFor(c.forceSent));
        const int at = int(c.peer.frames().size());
        c.stop();
        EXPECT_FALSE(c.clock.ProcessTimer->isActive());
        EXPECT_FALSE(c.clock.SwichPowerOffTimer->isActive());
        ASSERT_TRUE(waitFor([&] { return c.endsSafe(c.peer, at); }));
    }
}

TEST_F(YokeForceHeld, TheWindowShowsWhatTheLoopsClockFinds)
{
    yoke1.reply = SimYoke::Reply::None;
    YokeState.Yoke1Mode = ModeCentre;
    Yoke1Loop().run();
    Yoke1Loop().clock.start();
    // Nothing comes back, so only the loop's own ticks can bring the loss to the window.
    ASSERT_TRUE(waitFor([&] {
        return y1->findChild<QLineEdit*>(QStringLiteral("ReceivedMessage"))->text() == QStringLiteral("No reply");
    }, 10000));
    EXPECT_TRUE(Yoke1Loop().linkLost());
}

class YokeSwap : public YokeWaysOut, public testing::WithParamInterface<bool> {};

TEST_P(YokeSwap, SwitchThreeMakesYokeOneTheSlaveOnlyOfAYokeTwoThatAnswers)
{
    const bool answers = GetParam();
    if (answers)
        yoke2.replyEvery(40);
    else
        yoke2.reply = SimYoke::Reply::None;
    T.Yoke1.SwitchFunction[3] = SwitchMasterSlave;
    OpenSerialPorts();
    y1->cmdSetMaster_Click();
    y1->OptionFFB_Click();
    y1->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return Yoke1Loop().StartPhase == 0 && yoke1.frames().size() >= 8; }));
    yoke1.switchLow = 0x08;   // switch 3 pressed, and held
    if (answers) {
        ASSERT_TRUE(waitFor([&] { return YokeState.Yoke1Slave == 1; }));
        EXPECT_EQ(YokeState.Yoke1Mode, ModeServo);
        EXPECT_EQ(YokeState.YokeMasterIndex, 1);
        return;
    }
    // Well past a second of yoke 2's silence, with the switch held all along.
    const int pressedAt = int(yoke1.frames().size());
    ASSERT_TRUE(waitFor([&] { return yoke1.frames().size() >= pressedAt + 40; }));
    EXPECT_EQ(YokeLinkOf(1).SwitchState[3], 1);
    EXPECT_EQ(YokeState.Yoke1Slave, 0);
    EXPECT_EQ(YokeState.Yoke1Mode, ModeFFB);
    EXPECT_EQ(YokeState.YokeMasterIndex, 0);
    EXPECT_EQ(y1->boxYokeAssignment->text(), "Master");
}

INSTANTIATE_TEST_SUITE_P(YokeTwo, YokeSwap, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Answers" : "Silent"; });

} // namespace
