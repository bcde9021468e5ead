#include "RunTestKit.h"

#include "gaugebus/RunLoop.h"
#include "iomodules/EngineCluster.h"
#include "platform/CommPort.h"
#include "simlink/SimlinkHooks.h"

#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "WaitFor.h"
#include "peers/SimUnit.h"

#include <gtest/gtest.h>

using runkit::group;

namespace {

// The gauge bus on a pseudo-terminal, run mode, every function a plain float.
class RunLoopTest : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        runkit::resetAll();
        runkit::defineAllFunctions(7);
        ASSERT_TRUE(line.isValid());
        runkit::mapComPort(4, line.slavePath());
        T.ComPortBus = 4;
        OpenSerialPorts();
        ASSERT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());
        setBusRunMode(true);
        simlinkHooks.stopRun = [this] { ++stops; };
        simlinkHooks.dump = [this](const QString& r, int c, double v) { dumps.append({r, c, v}); };
    }
    void TearDown() override
    {
        simlinkHooks = SimlinkHooks{};
        setBusRunMode(false);
        CloseSerialPorts();
        runkit::resetAll();
        TempDirFixture::TearDown();
    }

    // The active list by hand: (ID, on the avionics bus); units of a type without outputs.
    void setUnits(std::initializer_list<std::pair<int, bool>> units)
    {
        resetSimPorts();
        for (auto [id, avionics] : units) T.GaugeRecord[id].GaugeType = 9;
        BuildRunTables();
        int i = 0;
        runTables.Unit.assign(std::max<size_t>(units.size(), 2), ActiveUnit{});
        for (auto [id, avionics] : units) {
            runTables.Unit[i].ActiveGaugeID = int16_t(id);
            runTables.Unit[i].OnAvionicsBus = avionics ? 1 : 0;
            ++i;
        }
        runTables.ActiveMax = int16_t(runTables.Unit.size() - 1);
        runTables.PollIndex = 0;
    }

    void setStd(int k, float v) { runkit::setPortValue(runTables.StdPort[k], v); }

    // One tick; returns what it wrote and checks that exactly that reached the line.
    QByteArray tick()
    {
        const QByteArray before = line.received();
        ProcessTick();
        const QByteArray written = BusTickFrames();
        if (!written.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return line.received().size() >= before.size() + written.size(); }));
        }
        EXPECT_EQ(line.received().mid(before.size()), written);
        return written;
    }

    SimUnit line;
    ScriptedBoxes boxes;
    int stops = 0;
    struct Dump { QString reason; int code; double value; };
    QList<Dump> dumps;
};

TEST_F(RunLoopTest, LightsAlwaysOnPowersEveryUnitOnTheFirstTickOnly)
{
    T.LightsMode = 1;
    setUnits({{3, false}, {7, true}});
    runTables.PowerFlags = 192;   // as the activation leaves them in this mode
    runTables.BroadcastPending = 1;

    // The avionics unit gets 192 too: in this mode the avionics bus does not count.
    EXPECT_EQ(tick(), group({0x00, 0x03, 0x88, 0xC1, 0x02, 0xFF}) + group({0x00, 0x07, 0x88, 0xC1, 0x02, 0xFF}));
    EXPECT_EQ(runTables.TickCount, 0);   // a broadcast tick does not count
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tick(), QByteArray());
    EXPECT_EQ(runTables.TickCount, 3);
}

TEST_F(RunLoopTest, BatteryHysteresisAvionicsBusAndLightSwitch)
{
    T.LightsMode = 0;
    T.LightsMask = 32;
    setUnits({{3, false}, {7, true}});
    const QByteArray on3 = group({0x00, 0x03, 0x88, 0x81, 0x02, 0xFF});      // 128
    const QByteArray off3 = group({0x00, 0x03, 0x88, 0x01, 0x02, 0xFF});     // 0
    const QByteArray on7 = group({0x00, 0x07, 0x88, 0x81, 0x02, 0xFF});
    const QByteArray off7 = group({0x00, 0x07, 0x88, 0x01, 0x02, 0xFF});
    const QByteArray lit3 = group({0x00, 0x03, 0x88, 0xC1, 0x02, 0xFF});     // 192
    const QByteArray lit7 = group({0x00, 0x07, 0x88, 0xC1, 0x02, 0xFF});

    setStd(9, 12.0f);
    EXPECT_EQ(tick(), QByteArray());          // reads 12 V; decisions use the previous tick's values
    EXPECT_EQ(tick(), on3 + off7);            // avionics bus still unpowered: its unit gets 0
    EXPECT_EQ(tick(), QByteArray());

    setStd(9, 7.0f);                          // 5 V away from the last acted-on 12 V: nothing
    EXPECT_EQ(tick(), QByteArray());
    EXPECT_EQ(tick(), QByteArray());
    setStd(9, 5.9f);                          // 6.1 V away: switched off
    EXPECT_EQ(tick(), QByteArray());
    EXPECT_EQ(tick(), off3 + off7);
    EXPECT_EQ(tick(), QByteArray());

    setStd(9, 12.0f);
    setStd(14, 12.0f);
    EXPECT_EQ(tick(), QByteArray());
    EXPECT_EQ(tick(), on3 + on7);
    EXPECT_EQ(tick(), QByteArray());

    // A light switch: exactly one broadcast, one tick after the change was read.
    setStd(12, 1.0f);
    EXPECT_EQ(tick(), QByteArray());
    EXPECT_EQ(runTables.LightsBits, 32);
    EXPECT_EQ(tick(), lit3 + lit7);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tick(), QByteArray());

    // Navigation lights are not in the mask: no broadcast.
    setStd(8, 1.0f);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tick(), QByteArray());
    EXPECT_EQ(runTables.LightsBits, 33);
}

TEST_F(RunLoopTest, ConsecutiveEqualIdsGetOnePowerCommand)
{
    T.LightsMode = 1;
    setUnits({{3, false}, {3, false}, {0, false}, {5, false}});
    runTables.PowerFlags = 128;
    runTables.BroadcastPending = 1;
    EXPECT_EQ(tick(), group({0x00, 0x03, 0x88, 0x81, 0x02, 0xFF}) + group({0x00, 0x05, 0x88, 0x81, 0x02, 0xFF}));
}

TEST_F(RunLoopTest, DimmerChangeBroadcastsAndSetsTheClusterBacklight)
{
    T.LightsMode = 0;
    setUnits({{3, false}});
    EXPECT_EQ(tick(), QByteArray());
    MacroValue = 200;   // 200 / 64 rounds to 3
    EXPECT_EQ(tick(), group({0x00, 0x03, 0x88, 0x01, 0x02, 0xFF}));
    EXPECT_EQ(runTables.MacroValueLast, 200);
    EXPECT_EQ(ECBacklightLevel, 48);
    EXPECT_EQ(ECBacklightCmd, 1);
    MacroValue = 215;   // within 20 of the last: nothing
    EXPECT_EQ(tick(), QByteArray());
}

// The broadcast tells the engine cluster whether its backlight and displays are on.
TEST_F(RunLoopTest, BroadcastPowerReachesTheClusterBacklight)
{
    T.LightsMode = 1;
    setUnits({{3, false}});
    struct Case {
        int16_t powerFlags;
        uint8_t backlightOn;
        uint8_t displaysOn;
    };
    for (const Case c : {Case{192, 1, 1}, Case{128, 0, 1}, Case{0, 0, 0}, Case{64, 1, 0}}) {
        ECBacklightOn = 1 - c.backlightOn;
        ECDisplaysOn = 1 - c.displaysOn;
        runTables.PowerFlags = c.powerFlags;
        runTables.BroadcastPending = 1;
        tick();
        EXPECT_EQ(ECBacklightOn, c.backlightOn) << c.powerFlags;
        EXPECT_EQ(ECDisplaysOn, c.displaysOn) << c.powerFlags;
    }
}

TEST_F(RunLoopTest, PollsAndModuleTurnsAlternate)
{
    T.LightsMode = 2;
    T.GaugeRecord[4].GaugeType = 110;
    T.GaugeRecord[6].GaugeType = 112;
    T.GaugeRecord[9].GaugeType = 10;
    BuildRunTables();
    ASSERT_EQ(runTables.PollMax, 1);
    ASSERT_EQ(runTables.UnitCount, 1);
    runTables.PollIndex = 0;   // as Run leaves it

    const QByteArray poll4 = group({0x00, 0x04, 0x78, 0x01, 0x02, 0xFF});
    const QByteArray poll6 = group({0x00, 0x06, 0x78, 0x01, 0x02, 0xFF});
    const QByteArray turn9 = group({0x00, 0x09, 0x68, 0x01, 0x02, 0xFF});
    EXPECT_EQ(tick(), poll4);
    EXPECT_EQ(tick(), QByteArray());   // the activation left IomRound past the last module
    EXPECT_EQ(tick(), poll6);
    EXPECT_EQ(tick(), turn9);
    EXPECT_EQ(tick(), poll4);
    EXPECT_EQ(tick(), turn9);
    EXPECT_EQ(tick(), poll6);
}

TEST_F(RunLoopTest, ModuleTurnSendsChangedLedWordsAfterItsPoll)
{
    T.LightsMode = 2;
    T.GaugeRecord[9].GaugeType = 10;
    T.GaugeRecord[11].GaugeType = 10;
    BuildRunTables();
    runTables.PollIndex = 100;
    runTables.IomRound = 1;
    runTables.Module[1].OutputWord = {0x0102, 0x0304};
    runTables.Module[1].OutputsChanged = {1, 1};

    EXPECT_EQ(tick(), group({0x00, 0x0B, 0x68, 0x01, 0x02, 0xFF}) + group({0x00, 0x0B, 0x48, 0x03, 0x03, 0xFF})
                          + group({0x00, 0x0B, 0x5A, 0x05, 0x03, 0xFF}));
    EXPECT_EQ(runTables.Module[1].OutputsChanged[0], 0);
    EXPECT_EQ(runTables.Module[1].OutputsChanged[1], 0);
    EXPECT_EQ(runTables.IomRound, 0);
    EXPECT_EQ(runTables.PollIndex, 0);
}

TEST_F(RunLoopTest, SinglePolledUnitIsPolledEverySecondTick)
{
    T.LightsMode = 2;
    T.GaugeRecord[4].GaugeType = 110;
    T.GaugeRecord[5].GaugeType = 1;
    BuildRunTables();
    ASSERT_EQ(runTables.PollMax, 0);
    runTables.PollIndex = 0;
    const QByteArray poll4 = group({0x00, 0x04, 0x78, 0x01, 0x02, 0xFF});
    EXPECT_EQ(tick(), poll4);
    EXPECT_EQ(tick(), QByteArray());
    EXPECT_EQ(tick(), poll4);
    EXPECT_EQ(tick(), QByteArray());
}

TEST_F(RunLoopTest, NoUnitsReadsTheStandardValuesAndWritesNothing)
{
    T.LightsMode = 0;
    BuildRunTables();
    runTables.PollIndex = 0;
    setStd(7, -90.0f);
    setStd(4, 1234.4f);
    setStd(1, 29.92f);
    setStd(12, 1.0f);
    setStd(9, 12.5f);
    EXPECT_EQ(tick(), QByteArray());
    EXPECT_EQ(runTables.SimHeading, 270.0f);
    EXPECT_EQ(runTables.PollIndex, 0);
    EXPECT_EQ(runDisplay.BoxInstrLights, "ON");
    EXPECT_EQ(runDisplay.boxNavLights, "OFF");
    EXPECT_EQ(runDisplay.boxVoltage, "12.50");
    // The boxes show the previous tick's values: the next tick writes them.
    EXPECT_EQ(tick(), QByteArray());   // broadcast: lights and battery, no unit to tell
    tick();
    EXPECT_EQ(runDisplay.BoxAltitude, "1234");
    EXPECT_TRUE(runDisplay.BoxHea.startsWith("270"));
    EXPECT_EQ(runDisplay.BoxAirPressHg, "29.92");
    EXPECT_EQ(runDisplay.BoxAirPressmBar, "1013");
}

TEST_F(RunLoopTest, TickCountWrapsAfterAThousand)
{
    T.LightsMode = 2;
    BuildRunTables();
    runTables.TickCount = 1000;
    tick();
    EXPECT_EQ(runTables.TickCount, 0);
}

class RunLoopErrorTest : public RunLoopTest {
protected:
    void SetUp() override
    {
        RunLoopTest::SetUp();
        T.LightsMode = 2;
        T.PlateCount = 1;
        T.PlateTable.resize(2);
        GaugeEntry& g = T.GaugeRecord[5];
        g.GaugeType = 1;
        g.GaugeFunction1 = 60;
        g.GaugePlate1 = 7;          // no such plate: the needle's output fails
        T.GaugeRecord[8].GaugeType = 110;
        BuildRunTables();
        runTables.PollIndex = 0;
    }
};

TEST_F(RunLoopErrorTest, YesGoesOnWithTheNextUnitAndNoSecondTickStartsWhileAsking)
{
    int nestedCount = -1;
    bool busyWhileAsking = false;
    boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) {
        busyWhileAsking = tickInProgress();
        const int before = runTables.TickCount;
        ProcessTick();   // what a timer tick inside the question's event loop would do
        nestedCount = runTables.TickCount - before;
    };
    boxes.queueYesNo(true);

    EXPECT_EQ(tick(), group({0x00, 0x08, 0x78, 0x01, 0x02, 0xFF}));   // the next unit still polled
    ASSERT_EQ(boxes.count(), 1) << boxes.texts().join("\n---\n").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith(
        "Error 10: An error has occured processing GaugeID:5\r\nGaugetype: 1 , Process State: 3\r\nError: "));
    EXPECT_TRUE(boxes.texts()[0].endsWith("\r\nCheck gauge and/or assigned function.\r\nContinue?"));
    EXPECT_TRUE(busyWhileAsking);
    EXPECT_EQ(nestedCount, 0);
    EXPECT_EQ(runTables.TickCount, 1);
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(dumps.isEmpty());
}

TEST_F(RunLoopErrorTest, NoDumpsStopsAndEndsTheTick)
{
    boxes.queueYesNo(false);
    EXPECT_EQ(tick(), QByteArray());
    EXPECT_EQ(stops, 1);
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_EQ(dumps[0].reason, "frmStatus(err.10), Process Phase: ");
    EXPECT_EQ(dumps[0].code, 3);
    EXPECT_EQ(dumps[0].value, 1);
    EXPECT_EQ(runTables.TickCount, 0);
    EXPECT_FALSE(tickInProgress());
}

} // namespace
