// Whole run-loop ticks: a simulator value arrives over UDP from the fake X-Plane, the tick
// turns it into the unit's frames and writes them to the gauge bus on a pseudo-terminal.

#include "RunTestKit.h"

#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "WaitFor.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/UnitOutputs.h"
#include "peers/FakeXPlane.h"
#include "peers/SimUnit.h"
#include "platform/CommPort.h"
#include "platform/UdpControl.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimlinkHooks.h"

#include <QUdpSocket>
#include <gtest/gtest.h>
#include "FreeUdpPort.h"

#include <limits>
#include <memory>

using runkit::group;

namespace {

class OutputsWholeTick : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        runkit::resetAll();
        runDisplay = RunDisplay{};
        runkit::defineAllFunctions();
        // Each function on a DATA group of its own number (value 0), so one datagram
        // moves one function.
        for (int f = 1; f <= 150; ++f) T.FunctionTable[f].FunctionXPIndex1 = int16_t(f);
        T.rebuildPlateTable(1);
        PlateEntry& p = T.PlateTable[0];
        p.PlateValue[1] = 1; p.PlateStep[1] = 1;
        p.PlateValue[2] = 0; p.PlateStep[2] = 0;
        p.PlateValue[3] = 100; p.PlateStep[3] = 1000;
        p.PlateValue[4] = 0; p.PlateStep[4] = 0;
        p.PlateValue[5] = 100; p.PlateStep[5] = 1000;
        T.LightsMode = 2;   // no power broadcasts in these ticks

        xp = std::make_unique<FakeXPlane>();
        ASSERT_TRUE(xp->isBound());
        localPort = freeUdpPort();
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp->port());
        T.LocalPortText = QString::number(localPort);
        OpenUDP();
        ASSERT_TRUE(WinsockUDP().isBound());

        ASSERT_TRUE(line.isValid());
        runkit::mapComPort(4, line.slavePath());
        T.ComPortBus = 4;
        OpenSerialPorts();
        ASSERT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());
        simlinkHooks.stopRun = [this] { ++stops; };
    }

    void TearDown() override
    {
        simlinkHooks = SimlinkHooks{};
        setBusRunMode(false);
        CloseSerialPorts();
        resetUdpLink();
        xp.reset();
        runkit::resetAll();
        TempDirFixture::TearDown();
    }

    void build()
    {
        BuildRunTables();
        setBusRunMode(true);
        runTables.PollIndex = 0;
    }

    // The simulator sends value v for function fn; waits until the port table has it.
    void simulatorSends(int fn, float v)
    {
        FakeXPlane::DataRecord r;
        r.index = fn;
        r.values.fill(0);
        r.values[0] = v;
        xp->sendData(localPort, {r});
        ASSERT_TRUE(waitFor([&] {
            const float got = DataValue[fn][0];
            return got == v || (std::isnan(v) && std::isnan(got));
        }));
    }

    // One tick; what reached the line.
    QByteArray tick()
    {
        const QByteArray before = line.received();
        ProcessTick();
        const QByteArray written = BusTickFrames();
        if (!written.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return line.received().size() >= before.size() + written.size(); }));
        }
        return line.received().mid(before.size());
    }

    std::unique_ptr<FakeXPlane> xp;
    quint16 localPort = 0;
    SimUnit line;
    ScriptedBoxes boxes;
    int stops = 0;
};

TEST_F(OutputsWholeTick, NeedleFramesFollowTheSimulator)
{
    GaugeEntry& g = T.GaugeRecord[5];
    g.GaugeType = 1;
    g.GaugeFunction1 = 60;
    g.GaugeSeqNr1 = 1;
    GaugeEntry& adf = T.GaugeRecord[9];
    adf.GaugeType = 108;
    build();

    simulatorSends(60, 25);
    simulatorSends(31, -90);
    // Needle 250 steps, ADF bearing 3240 steps, then the ADF's poll.
    EXPECT_EQ(tick(), group({0x00, 0x05, 0x58, 0xFB, 0x02, 0xFF}) + group({0x00, 0x09, 0x58, 0xA9, 0x0E, 0xFF})
                          + group({0x00, 0x09, 0x78, 0x01, 0x02, 0xFF}));
    // Nothing changed: only the poll, every second tick with one polled unit.
    EXPECT_EQ(tick(), QByteArray());
    EXPECT_EQ(tick(), group({0x00, 0x09, 0x78, 0x01, 0x02, 0xFF}));

    simulatorSends(60, 33.35f);    // 333 steps
    EXPECT_EQ(tick(), group({0x00, 0x05, 0x59, 0x4D, 0x03, 0xFF}));
}

TEST_F(OutputsWholeTick, AltimeterPressureInSinglePrecision)
{
    GaugeEntry& g = T.GaugeRecord[3];
    g.GaugeType = 101;
    g.GaugeModel = 1;
    g.GaugeFunction2 = 1;   // slave: the simulator owns the pressure
    build();

    simulatorSends(1, 29.97f);
    simulatorSends(4, 1234.4f);
    // The tick reads the standard values after the outputs: they show one tick later.
    EXPECT_EQ(tick(), group({0x00, 0x03, 0x48, 0x01, 0x02, 0xFF}) + group({0x00, 0x03, 0xC8, 0x01, 0x02, 0xFF}));
    // 1234 ft, 2997 hundredths of an inch.
    EXPECT_EQ(tick(), group({0x00, 0x03, 0x48, 0xD3, 0x06, 0xFF}) + group({0x00, 0x03, 0xCB, 0xB5, 0x0B, 0xFF}));
    EXPECT_EQ(runDisplay.BoxAirPressHg, QStringLiteral("29.97"));
}

TEST_F(OutputsWholeTick, BadSimulatorValueIsTheUnitsError)
{
    GaugeEntry& g = T.GaugeRecord[5];
    g.GaugeType = 1;
    g.GaugeFunction1 = 60;
    g.GaugeSeqNr1 = 1;
    GaugeEntry& h = T.GaugeRecord[7];
    h.GaugeType = 1;
    h.GaugeFunction1 = 61;
    h.GaugeSeqNr1 = 1;
    build();

    simulatorSends(60, std::numeric_limits<float>::infinity());
    simulatorSends(61, 50);
    boxes.queueYesNo(true);
    // The failing unit sends nothing; the next unit still gets its frame.
    EXPECT_EQ(tick(), group({0x00, 0x07, 0x58, 0xF5, 0x03, 0xFF}));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(
        QStringLiteral("Error 10: An error has occured processing GaugeID:5\r\nGaugetype: 1 , Process State: 3\r\nError: Overflow\r\n")))
        << boxes.texts().first().toStdString();
    EXPECT_EQ(stops, 0);
}

TEST_F(OutputsWholeTick, EachFailingOperationOfAUnitIsAskedAboutOnceARun)
{
    // One unit, two needles; every conversion fails with the same "Overflow".
    GaugeEntry& g = T.GaugeRecord[5];
    g.GaugeType = 1;
    g.GaugeFunction1 = 60;
    g.GaugeSeqNr1 = 1;
    g.GaugeFunction2 = 61;
    g.GaugeSeqNr2 = 1;
    build();
    simulatorSends(60, std::numeric_limits<float>::infinity());
    simulatorSends(61, 50);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    // The unit's other needle fails the same way: a fault of its own, asked about.
    simulatorSends(61, std::numeric_limits<float>::infinity());
    for (int i = 0; i < 5; ++i)
        tick();
    ASSERT_EQ(boxes.count(), 2) << boxes.texts().join(" | ").toStdString();
    for (const QString& q : boxes.texts())
        EXPECT_TRUE(q.startsWith(QStringLiteral("Error 10: An error has occured processing GaugeID:5\r\n"))) << q.toStdString();
    // The next Run asks afresh.
    runTables.ContinuedErrors.clear();
    tick();
    EXPECT_EQ(boxes.count(), 4);
    EXPECT_EQ(stops, 0);
}

TEST_F(OutputsWholeTick, AValueTheFunctionCannotConvertIsAskedAboutOnceARunAndNoStillEnds)
{
    // X-Plane sends -1 to a BCD function: its reading fails on every tick.
    T.FunctionTable[62].FunctionDataType = 5;
    GaugeEntry& g = T.GaugeRecord[5];
    g.GaugeType = 1;
    g.GaugeFunction1 = 62;
    g.GaugeSeqNr1 = 1;
    build();
    int ends = 0;
    simlinkHooks.endProgram = [&ends] { ++ends; };
    simulatorSends(62, -1);
    for (int i = 0; i < 5; ++i)
        tick();
    ASSERT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Error at getting function:62, Port number:")))
        << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("Error description: Type mismatch\r\n")));
    EXPECT_EQ(ends, 0);
    // The next Run asks again; No writes the dump and ends the program as before.
    runTables.ContinuedErrors.clear();
    boxes.queueYesNo(false);
    tick();
    ASSERT_EQ(boxes.count(), 3) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(boxes.texts()[1], boxes.texts()[0]);
    EXPECT_TRUE(boxes.texts()[2].startsWith(QStringLiteral("A dump is generated"))) << boxes.texts()[2].toStdString();
    EXPECT_EQ(ends, 1);
}

} // namespace
