// The run loop against a gauge bus whose units read no faster than the line
// carries bytes (38400 baud, 8N2): more needles than the line can carry must
// not pile frames up inside the program.

#include "RunTestKit.h"

#include "LayoutChecks.h"
#include "LineTicks.h"
#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "WaitFor.h"
#include "gaugebus/Dump.h"
#include "gaugebus/LineLoad.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/UnitOutputs.h"
#include "gaugebus/ui/frmStatus.h"
#include "peers/BusUnits.h"
#include "platform/CommPort.h"
#include "simlink/SimlinkHooks.h"

#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

#include <map>

namespace {

constexpr int TickMs = 40;

class BusLineBound : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        runkit::resetAll();
        resetOutputState();
        runkit::defineAllFunctions(7);
        // Simulator value v puts a needle at 10 v steps.
        T.rebuildPlateTable(1);
        PlateEntry& p = T.PlateTable[0];
        p.PlateValue[1] = 1; p.PlateStep[1] = 1;
        p.PlateValue[2] = 0; p.PlateStep[2] = 0;
        p.PlateValue[3] = 100; p.PlateStep[3] = 1000;
        p.PlateValue[4] = 0; p.PlateStep[4] = 0;
        p.PlateValue[5] = 100; p.PlateStep[5] = 1000;
        T.LightsMode = 2;   // no power broadcasts
        T.XferInterval = TickMs;
        ASSERT_TRUE(bus.isValid());
        runkit::mapComPort(4, bus.slavePath());
        T.ComPortBus = 4;
        bus.line().setLineRate(SerialLink::bytesPerMs());
        simlinkHooks.stopRun = [this] { ++stops; };
    }

    void TearDown() override
    {
        simlinkHooks = SimlinkHooks{};
        setBusRunMode(false);
        CloseSerialPorts();
        runkit::resetAll();
        resetOutputState();
        TempDirFixture::TearDown();
    }

    // Needles at bus IDs 1..count, needle k on function k; unit 200 is polled.
    void buildPanel(int count)
    {
        for (int id = 1; id <= count; ++id) {
            GaugeEntry& g = T.GaugeRecord[id];
            g.GaugeType = 1;
            g.GaugeFunction1 = int16_t(id);
            g.GaugeSeqNr1 = 1;
        }
        T.GaugeRecord[200].GaugeType = 108;
        OpenSerialPorts();
        ASSERT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());
        BuildRunTables();
        setBusRunMode(true);
        runTables.PollIndex = 0;
        for (int p = 0; p < PortCount; ++p)
            if (PortUsedBy[p] >= 1 && PortUsedBy[p] <= count)
                needlePort[PortUsedBy[p]] = p;
        ASSERT_EQ(int(needlePort.size()), count);
    }

    void setNeedles(float v)
    {
        for (auto [id, port] : needlePort)
            runkit::setPortValue(port, v);
    }

    // Ticks every TickMs for `ms`, `before` ahead of each; returns the most line time
    // found waiting when a tick started.
    double runTicks(int ms, const std::function<void(int)>& before)
    {
        return runTicksOnLine(LinkOf(SerialDevice::Bus), TickMs, ms, before, [this] {
            ProcessTick();
            written += BusTickFrames();
        });
    }

    // The last command-5 value each needle received.
    std::map<int, int> lastNeedleValues() const
    {
        std::map<int, int> last;
        for (const BusUnits::Frame& f : bus.frames())
            if (f.kind == BusUnits::Frame::Command && f.id >= 1 && f.id < 200 && f.command == 5)
                last[f.id] = f.value;
        return last;
    }

    BusUnits bus;
    ScriptedBoxes boxes;
    std::map<int, int> needlePort;
    QByteArray written;
    int stops = 0;
};

TEST_F(BusLineBound, FiftyMovingNeedlesKeepTheLineBoundedAndEndOnTheNewestValues)
{
    buildPanel(50);
    bus.addUnit(200, BusUnits::Unit{108, 1, 1, {}});
    frmStatus* status = Forms::get<frmStatus>();

    // Every needle moves every tick: 50 frames of 7 bytes want 100 ms of line a 40 ms tick.
    const double most = runTicks(3000, [&](int n) {
        setNeedles(float(n % 90));
        if (n == 30)
            ComposeGaugeCmd(201, 3, 55);   // a tool's command during the run
    });
    const double tickLineMs = SerialLink::lineMs(50 * 7 + 7);
    EXPECT_LE(most, TickMs + tickLineMs + 15) << "line time waiting at a tick";
    EXPECT_LE(LinkOf(SerialDevice::Bus).msWaiting(), TickMs + tickLineMs + 15);
    EXPECT_TRUE(busLineLoad.overloaded);
    EXPECT_EQ(busLineLoad.episodes, 1);
    status->Timer1_Timer();
    const QString shown = status->findChild<QLabel*>(QStringLiteral("boxLineLoad"))->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("COM port 4"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("139 per 40 ms"))) << shown.toStdString();
    status->show();
    layout::expectWholeAndOnScreen(status, QStringLiteral("frmStatusLineLoad"));
    status->hide();

    // The values stop: every needle's last frame carries the newest value.
    setNeedles(77);
    runTicks(2500, [](int) {});
    // Everything handed to the line arrives (the tool's command rode along too).
    ASSERT_TRUE(waitFor([&] { return bus.line().received().size() >= written.size() + 7; }));
    const std::map<int, int> last = lastNeedleValues();
    ASSERT_EQ(int(last.size()), 50);
    for (auto [id, value] : last)
        EXPECT_EQ(value, 770) << "needle " << id;

    // The poll and the tool's command went out with a tick that wrote.
    bool polled = false, command = false;
    for (const BusUnits::Frame& f : bus.frames()) {
        polled = polled || (f.id == 200 && f.command == 7);
        command = command || (f.id == 201 && f.command == 3 && f.value == 55);
    }
    EXPECT_TRUE(polled);
    EXPECT_TRUE(command);

    // The line keeps up again: the text goes, the dump still names the episode.
    EXPECT_FALSE(busLineLoad.overloaded);
    status->Timer1_Timer();
    EXPECT_TRUE(status->findChild<QLabel*>(QStringLiteral("boxLineLoad"))->text().isEmpty());
    DumpKVC(QStringLiteral("test "), 0, 0);
    QFile dump(QStringLiteral("KVCDumpFile.txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dump.readAll().contains("Gauge bus overloaded 1 time(s), last: Gauge bus on COM port 4 overloaded"));
    EXPECT_EQ(stops, 0);
}

TEST_F(BusLineBound, BelowSaturationEveryTickGoesOutAsBuilt)
{
    buildPanel(8);   // 56 bytes a tick: well inside the 139 the line carries
    runTicks(1500, [&](int n) { setNeedles(float(n % 90)); });
    ASSERT_TRUE(waitFor([&] { return bus.line().received().size() >= written.size(); }));
    EXPECT_EQ(busLineLoad.episodes, 0);
    EXPECT_EQ(bus.line().received(), written);
    EXPECT_GT(written.size(), 20 * 8 * 7);
}

} // namespace
