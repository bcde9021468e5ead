// The device loops' clocks live in core: the gauge bus's sender, run loop and receive
// event and the engine cluster's loop work with no window loaded, and the windows show
// what the loops do.
#include "RunWindowKit.h"
#include "SerialTestKit.h"
#include "TimerTicks.h"
#include "dialogs/DialogTestKit.h"

#include "gaugebus/BusClock.h"
#include "gaugebus/ui/frmStatus.h"
#include "iomodules/EcClock.h"
#include "iomodules/ui/frmStatusEC.h"
#include "peers/EcUnit.h"

#include <QAbstractButton>

namespace {

// Counts the core loop's ticks.
struct TickCounter {
    explicit TickCounter(BusClock& clock)
    {
        connection = QObject::connect(&clock, &BusClock::ticked, [this] { ++ticks; });
    }
    ~TickCounter() { QObject::disconnect(connection); }
    int ticks = 0;
    QMetaObject::Connection connection;
};

using BusClockDialog = UnitDialogFixture;

TEST_F(BusClockDialog, AUnitDialogsFrameAndTheUnitsReplyPassWithNoRunWindow)
{
    ScriptedBoxes boxes;
    install(5, 1);
    KForm* d = open(5, UnitDialog::ConfigGaugeSN);
    ASSERT_NE(d, nullptr);
    drain();
    bus.clearFrames();

    findControl<QAbstractButton>(d, "LightOn")->click();
    ASSERT_TRUE(waitFrames(1));
    EXPECT_EQ(commands(), (QList<std::pair<int, int>>{{8, 64}}));
    EXPECT_FALSE(bus.frames().front().prefixed);
    EXPECT_TRUE(CheckGaugeResponds(5));
    EXPECT_EQ(InString, BusUnits::pollReply(5, bus.units().at(5)));
    EXPECT_EQ(Forms::existing<frmStatus>(), nullptr);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

// The gauge bus (a unit at ID 5) and the engine-cluster unit on pseudo-terminals.
class CoreClocks : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(placeBusAndCluster(bus, ec));
        bus.addUnit(5, BusUnits::Unit{1, 1, 1, {}});
    }
    void TearDown() override
    {
        busClock().stopTicks();
        busClock().enterConfigMode();
        ecClock().stop();
        DecodeReplyBlock = {};
        SerialLinesFixture::TearDown();
    }

    BusUnits bus;
    EcUnit ec;
    ScriptedBoxes boxes;
};

TEST_F(CoreClocks, TheRunLoopTicksAndDecodesRepliesWithNoRunWindowAndStopEndsItsTicks)
{
    OpenSerialPorts();
    QList<QByteArray> decoded;
    DecodeReplyBlock = [&decoded](const QByteArray& block) { decoded.append(block); };
    BusClock& clock = busClock();
    TickCounter counter(clock);
    clock.setTickInterval(10);
    clock.enterRunMode();
    clock.startTicks();
    ASSERT_TRUE(waitFor([&] { return counter.ticks >= 3; }));

    // A poll composed while running goes out with a tick, behind its group byte, and the
    // reply reaches the decoder. Each tick drops what came before it, as on the real bus,
    // so a reply read later than the next tick on a busy machine is lost: ask again.
    for (int asked = 0; asked < 20 && decoded.isEmpty(); ++asked) {
        ASSERT_TRUE(ComposeGaugeCmd(5, 7, 0));
        waitFor([&] { return !decoded.isEmpty(); }, 2000);
    }
    ASSERT_FALSE(decoded.isEmpty());
    ASSERT_GE(bus.frames().size(), 1);
    for (const auto& frame : bus.frames())
        EXPECT_TRUE(frame.prefixed);
    EXPECT_EQ(decoded.front(), BusUnits::pollReply(5, bus.units().at(5)));
    EXPECT_EQ(Forms::existing<frmStatus>(), nullptr);

    clock.stopTicks();
    clock.enterConfigMode();
    EXPECT_FALSE(clock.ticking());
    const int stoppedAt = counter.ticks;
    ASSERT_TRUE(waitForTicks(&clock.configSender(), 20));
    EXPECT_EQ(counter.ticks, stoppedAt);
    // Halted, a reply is taken but not decoded.
    decoded.clear();
    EXPECT_TRUE(CheckGaugeResponds(5));
    EXPECT_TRUE(decoded.isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

using BusClockWindow = RunWindowTest;

TEST_F(BusClockWindow, TheRunWindowShowsTheCoreLoopsTicksAndSecondsAndItsStopEndsTheTicks)
{
    frmStatus* w = openRunWindow();
    TickCounter counter(busClock());
    w->cmdRun_Click();
    ASSERT_TRUE(busClock().ticking());
    ASSERT_GE(runTables.StdPort[12], 0);
    runkit::setPortValue(runTables.StdPort[12], 1);
    EXPECT_TRUE(waitFor([&] { return text(w, "BoxInstrLights") == "ON"; }));

    ASSERT_TRUE(waitFor([&] { return runTables.TickCount > 0; }));
    const int counted = runTables.TickCount;
    busClock().second();
    EXPECT_EQ(text(w, "frmXferCount"), QString::number(counted));
    EXPECT_EQ(runTables.TickCount, 0);

    w->cmdStop_Click();
    EXPECT_FALSE(busClock().ticking());
    const int stoppedAt = counter.ticks;
    ASSERT_TRUE(waitForTicks(&busClock().configSender(), 20));
    EXPECT_EQ(counter.ticks, stoppedAt);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(CoreClocks, TheEngineClusterLoopRunsWithNoWindowAndStopEndsIt)
{
    EcClock& clock = ecClock();
    int shownRate = -1;
    const QMetaObject::Connection c =
        QObject::connect(&clock, &EcClock::secondPassed, [&shownRate](int frames) { shownRate = frames; });
    clock.run();
    ASSERT_TRUE(waitFor([&] { return ec.frames().size() >= 3; }));
    EXPECT_EQ(ec.frames().front().kind, 'F');
    EXPECT_EQ(Forms::existing<frmStatusEC>(), nullptr);

    // Its second tells the frames written in it and starts counting again.
    const int written = ecLoop().FrameCount;
    clock.second();
    EXPECT_EQ(shownRate, written);
    EXPECT_EQ(ecLoop().FrameCount, 0);

    clock.stop();
    EXPECT_EQ(ecLoop().LoopRunning, 0);
    EXPECT_FALSE(clock.runTimer().isActive());
    EXPECT_FALSE(clock.secondTimer().isActive());
    const qsizetype stoppedAt = ec.frames().size();
    ASSERT_TRUE(waitForTicks(&busClock().configSender(), 20));
    EXPECT_EQ(ec.frames().size(), stoppedAt);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    QObject::disconnect(c);
}

// A test or a run leaves the clocks running at other intervals; the reset of their
// owners' state brings back the program's start.
TEST(CoreClockResets, OneResetBringsBothClocksBackToTheProgramsStart)
{
    struct Timer {
        const char* name;
        QTimer& timer;
        bool activeAtStart;
        int interval;
    };
    const Timer timers[] = {
        {"bus run loop", busClock().runTimer(), false, 40},
        {"bus sender", busClock().configSender(), true, 5},
        {"bus seconds", busClock().secondTimer(), false, 1000},
        {"cluster run loop", ecClock().runTimer(), false, 20},
        {"cluster seconds", ecClock().secondTimer(), false, 1000},
        {"cluster recalibration", ecClock().recalTimer(), false, 20},
    };
    resetProgramState();
    for (const Timer& t : timers) {
        t.timer.setInterval(3);
        if (t.activeAtStart)
            t.timer.stop();
        else
            t.timer.start();
    }
    resetProgramState();
    for (const Timer& t : timers) {
        EXPECT_EQ(t.timer.isActive(), t.activeAtStart) << t.name;
        EXPECT_EQ(t.timer.interval(), t.interval) << t.name;
    }
}

} // namespace
