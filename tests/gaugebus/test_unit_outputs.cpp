// The per-unit outputs of the run loop, one unit at a time: which frames each gauge type
// queues from given simulator values, on change or every tick, and its poll frame.

#include "RunTestKit.h"

#include "ScriptedBoxes.h"
#include "WaitFor.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/NeedleMath.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/UnitOutputs.h"
#include "peers/FakeXPlane.h"
#include "platform/PcClock.h"
#include "platform/UdpControl.h"
#include "simlink/ConvertUDP.h"

#include <QUdpSocket>
#include <QtEndian>
#include <gtest/gtest.h>
#include "FreeUdpPort.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>

namespace {

struct Cmd {
    int command;
    int value;
    bool operator==(const Cmd&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Cmd& c)
{
    return os << "(" << c.command << ", " << c.value << " = 0x" << std::hex << c.value << std::dec << ")";
}

using Cmds = std::vector<Cmd>;

// Frames of one bus ID in a run-mode string (groups of 255 and a 6-byte frame).
Cmds framesOf(const QByteArray& out, int id)
{
    Cmds cmds;
    for (int k = 0; k + 7 <= out.size(); k += 7) {
        EXPECT_EQ(uint8_t(out[k]), 255);
        const auto d = GaugeFrames::decodeCommandFrame(out.mid(k + 1, 6));
        EXPECT_TRUE(d.has_value());
        if (d && d->busID == id) cmds.push_back({d->command, d->value});
    }
    EXPECT_EQ(out.size() % 7, 0);
    return cmds;
}

struct Point {
    double value;
    int16_t step;
};

PlateEntry makePlate(const std::vector<Point>& pts)
{
    PlateEntry p;
    const int n = int(pts.size()) - 1;
    p.PlateValue[1] = n;
    p.PlateStep[1] = int16_t(n);
    p.PlateValue[2] = pts.front().value;
    p.PlateStep[2] = pts.front().step;
    p.PlateValue[3] = pts.back().value;
    p.PlateStep[3] = pts.back().step;
    for (int k = 0; k <= n; ++k) {
        p.PlateValue[4 + k] = pts[k].value;
        p.PlateStep[4 + k] = pts[k].step;
    }
    return p;
}

class OutputsUnits : public ::testing::Test {
protected:
    void SetUp() override
    {
        runkit::resetAll();
        runDisplay = RunDisplay{};
        setPcClock({});
        runkit::defineAllFunctions();
        for (int f = 1; f <= FunctionStoredLast; ++f) T.FunctionTable[f].FunctionNumber = int16_t(f);
        T.rebuildPlateTable(3);
        T.PlateTable[0] = makePlate({{0, 0}, {100, 1000}});
        T.PlateTable[1] = makePlate({{0, 0}, {100, 100}});
        T.PlateTable[2] = makePlate({{0, 0}, {100, 10}});
        // Something opened before the units, as the standard ports are: port 0 is never a
        // unit's own port.
        filler = openPort(1);
    }

    void TearDown() override
    {
        runkit::resetAll();
    }

    int openPort(int fn, int slot = 1, bool read = true)
    {
        uint8_t s = uint8_t(slot);
        int16_t port = NoSimPort;
        OpenSimPort(int16_t(fn), s, port);
        EXPECT_GE(port, 0);
        if (read) EnableReadSimPort(port);
        return port;
    }

    // Active unit i for bus ID id, polled at slot 0 unless told otherwise.
    int addUnit(int id, int type, int pollSlot = 0)
    {
        T.GaugeRecord[id].GaugeType = uint8_t(type);
        ActiveUnit u;
        u.ActiveGaugeID = int16_t(id);
        u.PollSlot = pollSlot;
        runTables.Unit.push_back(u);
        runTables.ActiveMax = int16_t(std::max<int>(1, int(runTables.Unit.size()) - 1));
        return int(runTables.Unit.size()) - 1;
    }
    ActiveUnit& unit(int i) { return runTables.Unit[size_t(i)]; }
    GaugeEntry& record(int id) { return T.GaugeRecord[id]; }

    // One run of unit i's output; its frames, and the poll frame it set (if any).
    Cmds tick(int i)
    {
        BeginBusTick();
        UnitOutputs(i);
        const int id = unit(i).ActiveGaugeID;
        Cmds c = framesOf(BusTickFrames(), id);
        polled.reset();
        if (!PollCmd.isEmpty()) {
            const Cmds p = framesOf(PollCmd, id);
            EXPECT_EQ(p.size(), 1u);
            if (!p.empty()) polled = p.front();
        }
        return c;
    }

    void expectError(int i, const char* text)
    {
        try {
            tick(i);
            ADD_FAILURE() << "no OutputError";
        } catch (const OutputError& e) {
            EXPECT_STREQ(e.what(), text);
        }
    }

    int filler = NoSimPort;
    std::optional<Cmd> polled;
    ScriptedBoxes boxes;
};

constexpr Cmd Poll{7, 0};

TEST_F(OutputsUnits, NeedlesSendOnChange)
{
    const int i = addUnit(5, 3);
    record(5).GaugeFunction1 = 60;
    record(5).GaugePlate1 = 0;
    record(5).GaugeFunction2 = 61;
    record(5).GaugePlate2 = 1;
    unit(i).GaugePort1 = openPort(60);
    unit(i).GaugePort2 = openPort(61);
    unit(i).LastSent1 = unit(i).LastSent2 = -1;
    runkit::setPortValue(unit(i).GaugePort1, 25);
    runkit::setPortValue(unit(i).GaugePort2, 50);

    EXPECT_EQ(tick(i), (Cmds{{5, 250}, {6, 50}}));
    EXPECT_FALSE(polled);
    EXPECT_EQ(tick(i), Cmds{});
    runkit::setPortValue(unit(i).GaugePort1, 33.35f);   // 333.5 rounded down
    EXPECT_EQ(tick(i), (Cmds{{5, 333}}));
    runkit::setPortValue(unit(i).GaugePort2, 500);      // beyond the plate: last step
    EXPECT_EQ(tick(i), (Cmds{{6, 100}}));
}

TEST_F(OutputsUnits, NeedleWithoutFunctionReadsNothing)
{
    // Neither a function nor a port: port 0 (another user's) must not move the needle.
    const int i = addUnit(5, 1);
    runkit::setPortValue(filler, 80);
    unit(i).LastSent1 = -1;
    EXPECT_EQ(tick(i), Cmds{});
}

TEST_F(OutputsUnits, GaugeWithDisplaySendsDisplayEveryTick)
{
    const int i = addUnit(9, 2);
    record(9).GaugeFunction1 = 60;
    unit(i).GaugePort1 = openPort(60);
    unit(i).LastSent1 = -1;
    runkit::setPortValue(unit(i).GaugePort1, 12.34f);
    EXPECT_EQ(tick(i), (Cmds{{5, 123}, {6, 0x12A3}}));
    EXPECT_EQ(tick(i), (Cmds{{6, 0x12A3}}));
    // The display shows the value as the plate limited it.
    runkit::setPortValue(unit(i).GaugePort1, 123.4f);
    EXPECT_EQ(tick(i), (Cmds{{5, 1000}, {6, 0x100B}}));
    runkit::setPortValue(unit(i).GaugePort1, -4);
    EXPECT_EQ(tick(i), (Cmds{{5, 0}, {6, 0x00A0}}));
}

TEST_F(OutputsUnits, MissingPlateOrBadValueIsTheUnitsError)
{
    const int i = addUnit(5, 1);
    record(5).GaugeFunction1 = 60;
    record(5).GaugePlate1 = 3;   // plates 0..2 exist
    unit(i).GaugePort1 = openPort(60);
    unit(i).LastSent1 = -1;
    runkit::setPortValue(unit(i).GaugePort1, 10);
    expectError(i, "Subscript out of range");
    EXPECT_TRUE(BusTickFrames().isEmpty());

    record(5).GaugePlate1 = 0;
    runkit::setPortValue(unit(i).GaugePort1, std::numeric_limits<float>::quiet_NaN());
    expectError(i, "Overflow");
    runkit::setPortValue(unit(i).GaugePort1, 10);
    EXPECT_EQ(tick(i), (Cmds{{5, 100}}));
}

TEST_F(OutputsUnits, EngineClusterGaugeTwoNeedlesPerTick)
{
    const int i = addUnit(12, 8);
    GaugeEntry& g = record(12);
    g.GaugeClass1 = 0;
    g.GaugeSeqNr1 = 1;
    g.GaugePlate1 = 0x0102;   // plates 1 and 2
    g.GaugeClass2 = 2;
    g.GaugeSeqNr2 = 0;
    g.GaugePlate2 = 0x0001;
    unit(i).GaugePort1 = openPort(40);
    for (int f = 41; f <= 46; ++f) openPort(f);
    openPort(46, 2);
    unit(i).GaugePort2 = 1;
    const int p = unit(i).GaugePort1;
    const float values[8] = {10, 20, 30, -10, 50, 60, 70, 80};
    for (int k = 0; k < 8; ++k) runkit::setPortValue(p + k, values[k]);

    EXPECT_EQ(tick(i), (Cmds{{6, 10}, {9, 2}}));        // P+0 over plate 1, P+1 over plate 2
    EXPECT_EQ(tick(i), (Cmds{{10, 3}, {11, 1000}}));    // P+3: -10 + 65535 is beyond plate 0
    EXPECT_EQ(tick(i), (Cmds{{12, 500}, {13, 60}}));
    EXPECT_EQ(tick(i), (Cmds{{4, 700}, {5, 80}}));
    EXPECT_EQ(tick(i), (Cmds{{6, 10}, {9, 2}}));        // no change test
    EXPECT_EQ(unit(i).GaugePort2, 2);
}

TEST_F(OutputsUnits, AttitudeAndHeadingEveryTick)
{
    const int ai = addUnit(3, 103);
    record(3).GaugePlate1 = 500;
    record(3).GaugePlate2 = 400;
    runTables.SimBank = 90;
    runTables.SimPitch = -22.5f;
    EXPECT_EQ(tick(ai), (Cmds{{4, 750}, {5, 0}}));
    EXPECT_EQ(tick(ai), (Cmds{{4, 750}, {5, 0}}));
    EXPECT_FALSE(polled);

    const int hi = addUnit(4, 105);
    unit(hi).GaugePort1 = NoSimPort;
    unit(hi).GaugePort2 = NoSimPort;
    runTables.SimHeading = 359.99f;
    EXPECT_EQ(tick(hi), (Cmds{{5, 4319}}));
    EXPECT_FALSE(polled);     // no ports of its own: never polled
    record(4).GaugePlate2 = 16;
    runTables.SimHeading = 0;
    EXPECT_EQ(tick(hi), (Cmds{{5, 4319}}));
    record(4).GaugePlate2 = 8;
    runTables.SimCompass = 90;
    unit(hi).GaugePort2 = openPort(12, 1, false);
    EXPECT_EQ(tick(hi), (Cmds{{5, 1080}}));
    EXPECT_EQ(polled, Poll);
}

TEST_F(OutputsUnits, Vor1AndVor2)
{
    const int i = addUnit(20, 106);
    for (int k = 0; k < 4; ++k) (&unit(i).GaugePort1)[k] = openPort(33 + k);
    // Run's seeds.
    runTables.Vor1CdiLast = 127;
    runTables.Vor1GlideSlopeLast = 127;
    runTables.Vor1FlagALast = 15;
    runkit::setPortValue(unit(i).GaugePort1, 254);
    runkit::setPortValue(unit(i).GaugePort2, 127);
    runkit::setPortValue(unit(i).GaugePort3, 1);
    runkit::setPortValue(unit(i).GaugePort4, 1);
    EXPECT_EQ(tick(i), (Cmds{{5, 944}, {12, 6}}));
    EXPECT_EQ(polled, Poll);
    EXPECT_EQ(tick(i), Cmds{});
    runkit::setPortValue(unit(i).GaugePort2, -63.4f);
    runkit::setPortValue(unit(i).GaugePort4, 0);
    EXPECT_EQ(tick(i), (Cmds{{6, 323}, {12, 2}}));
    runkit::setPortValue(unit(i).GaugePort3, 256);      // not a flag value
    expectError(i, "Overflow");

    const int j = addUnit(21, 107, 1);
    unit(j).GaugePort1 = openPort(33, 2);
    unit(j).GaugePort2 = openPort(35, 2);
    runTables.Vor2CdiLast = 127;
    runTables.Vor2FlagLast = 15;
    runkit::setPortValue(unit(j).GaugePort1, 254);
    runkit::setPortValue(unit(j).GaugePort2, 3);
    EXPECT_EQ(tick(j), (Cmds{{5, 1072}, {12, 4}}));
    EXPECT_FALSE(polled);     // not its slot
}

TEST_F(OutputsUnits, AdfOnChangeAndPolled)
{
    const int i = addUnit(30, 108);
    unit(i).GaugePort1 = openPort(31);
    runkit::setPortValue(unit(i).GaugePort1, -90);
    EXPECT_EQ(tick(i), (Cmds{{5, 3240}}));
    EXPECT_EQ(polled, Poll);
    EXPECT_EQ(tick(i), Cmds{});
    EXPECT_EQ(polled, Poll);
}

TEST_F(OutputsUnits, Altimeter)
{
    const int i = addUnit(3, 101);
    runDisplay.BoxAltitude = QStringLiteral("12345");
    runTables.SimBaroInHg = 29.97f;
    // Master, pressure not via the simulator: altitude only, polled.
    EXPECT_EQ(tick(i), (Cmds{{4, 12345}}));
    EXPECT_EQ(polled, Poll);
    // Master with "Control via FS", inches.
    record(3).GaugeSeqNr2 = 1;
    record(3).GaugeModel = 1;
    EXPECT_EQ(tick(i), (Cmds{{4, 12345}, {12, 2997}}));
    EXPECT_EQ(runDisplay.BoxAirPressHg, QStringLiteral("29.97"));
    runTables.SimBaroInHg = 28.57f;
    EXPECT_EQ(tick(i), (Cmds{{4, 12345}, {12, 2857}}));
    // Slave in hPa: never polled.
    record(3).GaugeSeqNr2 = 0;
    record(3).GaugeFunction2 = 1;
    record(3).GaugeModel = 0;
    runTables.SimBaroInHg = 29.92f;
    EXPECT_EQ(tick(i), (Cmds{{4, 12345}, {12, 1013}}));
    EXPECT_EQ(runDisplay.BoxAirPressmBar, QStringLiteral("1013"));
    EXPECT_FALSE(polled);
}

TEST_F(OutputsUnits, AirlinerClockWithPcTime)
{
    const int i = addUnit(40, 104, PollNever);
    record(40).GaugePlate1 = 1;
    unit(i).GaugePort1 = 0;     // cycle position, as the activation leaves it
    unit(i).LastSent1 = unit(i).LastSent2 = -1;
    runTables.ClockDateForce = -1;
    setPcClock([] { return QDateTime(QDate(2011, 3, 15), QTime(19, 0, 0)); });

    std::vector<Cmds> cycle;
    for (int k = 0; k < 6; ++k) cycle.push_back(tick(i));
    EXPECT_EQ(cycle, (std::vector<Cmds>{{}, {}, {{5, -2865}}, {}, {{4, 11471}}, {}}));
    EXPECT_EQ(ClockYear, 11);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(tick(i), Cmds{}) << k;
    EXPECT_FALSE(polled);
}

TEST_F(OutputsUnits, AirlinerClockWithSimulatorTime)
{
    const int i = addUnit(40, 104, PollNever);
    record(40).GaugePlate1 = 2;
    unit(i).GaugePort1 = 0;     // cycle position, as the activation leaves it
    unit(i).LastSent1 = unit(i).LastSent2 = -1;
    runTables.ClockDateForce = -1;
    DataValue[1][6] = 10.5f;   // local 10:30
    DataValue[1][5] = 8.5f;    // zulu 08:30

    // Local time: sent once while the clock's own second stays 0.
    std::vector<Cmds> frames;
    for (int k = 0; k < 12; ++k) frames.push_back(tick(i));
    EXPECT_EQ(frames[3], (Cmds{{5, 37800}}));
    EXPECT_EQ(frames[4].size(), 1u);   // the date, once
    for (int k : {0, 1, 2, 5, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(frames[size_t(k)], Cmds{}) << k;

    // UTC: sent whenever the UTC seconds change while the clock's second is 0.
    record(40).GaugePlate2 = 1;
    unit(i).LastSent1 = -1;
    float last = -1;
    for (float zulu : {8.5f, 8.75f, 8.75f, 9.0f}) {
        DataValue[1][5] = zulu;
        Cmds all;
        for (int k = 0; k < 6; ++k) {
            const Cmds c = tick(i);
            all.insert(all.end(), c.begin(), c.end());
        }
        if (zulu != last) {
            EXPECT_EQ(all, (Cmds{{5, int(zulu * 3600)}})) << zulu;
        } else {
            EXPECT_EQ(all, Cmds{}) << zulu;
        }
        last = zulu;
    }
}

TEST_F(OutputsUnits, LightAircraftClockCycle)
{
    const int i = addUnit(41, 109, PollNever);
    record(41).GaugePlate1 = 1;          // PC time: the activation starts the cycle at 27
    unit(i).GaugePort1 = 27;
    ClockZuluSeconds = 9 * 3600;
    ClockHour = 9;
    runTables.BatteryVolts = 12.6f;
    runTables.OutsideAirTemp = 15.4f;

    std::vector<std::pair<int, Cmd>> seen;   // (tick, frame)
    for (int k = 0; k < 2 * 101; ++k)
        for (const Cmd& c : tick(i)) seen.push_back({k, c});
    const std::vector<std::pair<int, Cmd>> expected = {
        {0, {5, 32400}}, {0, {4, 9}},
        {13, {9, 3078}}, {23, {11, 15}}, {33, {12, 60}},
        // Next cycle: 25 jumps to 28, the time is not sent again.
        {111, {9, 3078}}, {121, {11, 15}}, {131, {12, 60}},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(OutputsUnits, RadioMagneticIndicator)
{
    const int i = addUnit(50, 130, PollNever);
    record(50).GaugeModel = 1;
    record(50).GaugePlate1 = 1;           // with distance displays
    unit(i).GaugePort1 = openPort(60);
    unit(i).GaugePort2 = openPort(61);
    unit(i).GaugePort3 = openPort(62);
    runTables.RmiDmePort1 = openPort(27);
    runTables.RmiDmePort2 = openPort(27, 2);
    unit(i).LastSent1 = unit(i).LastSent2 = unit(i).LastSent3 = unit(i).LastSent4 = unit(i).LastSent5 = -1;
    runTables.GaugeRunValue[50] = -100;
    runTables.AvionicsVolts = 13.9f;
    runTables.SimHeading = 90;
    runkit::setPortValue(unit(i).GaugePort1, 90);
    runkit::setPortValue(unit(i).GaugePort2, -90);
    runkit::setPortValue(unit(i).GaugePort3, 45);
    runkit::setPortValue(runTables.RmiDmePort1, 123.4f);
    runkit::setPortValue(runTables.RmiDmePort2, -1);

    EXPECT_EQ(tick(i), (Cmds{{14, 0}, {5, 1152}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 1080 | 0x4000}, {15, 0x123}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 3240 | 0x2000}, {15, 0x4AAA}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 540}}));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tick(i), Cmds{}) << k;
    EXPECT_FALSE(polled);

    // Any change of the voltage sends every needle again (the distances only on change).
    runTables.AvionicsVolts = 14.0f;
    EXPECT_EQ(tick(i), (Cmds{{14, 0}, {5, 1152}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 1080 | 0x4000}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 3240 | 0x2000}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 540}}));
    runTables.AvionicsVolts = 7.9f;
    runTables.SimCompass = 180;
    record(50).GaugePlate1 = 1 | 4;      // card shows the compass
    runkit::setPortValue(runTables.RmiDmePort1, 5);
    EXPECT_EQ(tick(i), (Cmds{{14, 1}, {5, 2304}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 1080 | 0x4000}, {15, 0x2050}}));
}

TEST_F(OutputsUnits, AirlinerRmiSendsTargetsWithSelectors)
{
    const int i = addUnit(51, 130, PollNever);
    record(51).GaugeModel = 3;
    unit(i).LastSent1 = unit(i).LastSent2 = unit(i).LastSent3 = unit(i).LastSent4 = unit(i).LastSent5 = -1;
    runTables.GaugeRunValue[51] = -100;
    runTables.AvionicsVolts = 12;
    EXPECT_EQ(tick(i), (Cmds{{14, 0}, {5, 0}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 5000}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 5000 | 0x4000}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 5000 | 0x2000}}));
    EXPECT_EQ(tick(i), (Cmds{{9, 5000 | 0x6000}}));
    EXPECT_EQ(tick(i), Cmds{});
    EXPECT_EQ(unit(i).GaugePhase, 1);
}

TEST_F(OutputsUnits, DmeCycle)
{
    const int i = addUnit(60, 123);
    unit(i).GaugePort1 = openPort(27);
    unit(i).GaugePort2 = openPort(28);
    unit(i).GaugePort3 = openPort(29);
    runTables.DmeSeqNr = 1;
    runkit::setPortValue(unit(i).GaugePort1, 12.3f);
    runkit::setPortValue(unit(i).GaugePort2, 145);
    runkit::setPortValue(unit(i).GaugePort3, 7.9f);
    std::vector<Cmds> cycle;
    for (int k = 0; k < 5; ++k) {
        cycle.push_back(tick(i));
        EXPECT_EQ(polled, Poll) << k;
    }
    EXPECT_EQ(cycle, (std::vector<Cmds>{{}, {}, {{4, 0x2123}}, {{3, 0x145}}, {{5, 0x07}}}));

    // No validity port and a negative distance: marked on all three displays.
    runkit::setPortValue(unit(i).GaugePort1, -5);
    cycle.clear();
    for (int k = 0; k < 5; ++k) cycle.push_back(tick(i));
    EXPECT_EQ(cycle, (std::vector<Cmds>{{}, {}, {{4, 0x3050}}, {{3, 0x3145}}, {{5, 0x99}}}));

    // With a validity port reading 0 the reading is invalid too.
    unit(i).GaugePort4 = openPort(27, 4);
    runkit::setPortValue(unit(i).GaugePort1, 99.96f);
    runkit::setPortValue(unit(i).GaugePort4, 0);
    for (int k = 0; k < 3; ++k) tick(i);
    EXPECT_EQ(framesOf(BusTickFrames(), 60), (Cmds{{4, 0x3100}}));
    runkit::setPortValue(unit(i).GaugePort4, 1);
    for (int k = 0; k < 5; ++k) tick(i);
    EXPECT_EQ(framesOf(BusTickFrames(), 60), (Cmds{{4, 0x100}}));
}

TEST_F(OutputsUnits, DoubleDmeFollowsItsOwnSelector)
{
    const int i = addUnit(61, 113);
    record(61).GaugePlate1 = 1;
    unit(i).GaugePort1 = openPort(27);
    unit(i).GaugePort2 = openPort(28);
    unit(i).GaugePort3 = openPort(29);
    runTables.DmeSeqNr = 1;
    runTables.GaugeRunValue[61] = 2;
    tick(i);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(PortSeqNr[(&unit(i).GaugePort1)[k - 1]], 2) << k;
    // Speed on the single DME shows tenths below 100.
    runkit::setPortValue(unit(i).GaugePort2, 45.5f);
    for (int k = 0; k < 3; ++k) tick(i);
    EXPECT_EQ(framesOf(BusTickFrames(), 61), (Cmds{{3, 0x2455}}));
}

TEST_F(OutputsUnits, TranspondersCarryDataOnThePoll)
{
    const int i = addUnit(70, 114);
    unit(i).GaugePort3 = openPort(46);
    runkit::setPortValue(unit(i).GaugePort3, 1);
    EXPECT_EQ(tick(i), Cmds{});
    EXPECT_EQ(polled, (Cmd{12, 256}));
    runkit::setPortValue(unit(i).GaugePort3, 0);
    tick(i);
    EXPECT_EQ(polled, (Cmd{12, 0}));
    unit(i).GaugePort3 = NoSimPort;
    tick(i);
    EXPECT_EQ(polled, Poll);

    const int j = addUnit(71, 122);
    runDisplay.BoxAltitude = QStringLiteral("12345");
    EXPECT_EQ(tick(j), Cmds{});
    EXPECT_EQ(polled, (Cmd{5, 123}));
    runTables.PollIndex = 1;
    tick(j);
    EXPECT_FALSE(polled);

    for (int type : {110, 111, 112, 120, 121}) {
        const int k = addUnit(80 + type - 110, type, 1);
        EXPECT_EQ(tick(k), Cmds{}) << type;
        EXPECT_EQ(polled, Poll) << type;
    }
}

TEST_F(OutputsUnits, AudioPanelLampWord)
{
    const int i = addUnit(90, 125);
    unit(i).GaugePort1 = openPort(38);
    unit(i).GaugePort2 = openPort(38, 2);
    unit(i).GaugePort3 = openPort(38, 3);
    unit(i).LastSent1 = 0;
    unit(i).LastSent2 = -1;
    runkit::setPortValue(unit(i).GaugePort1, 1);
    runkit::setPortValue(unit(i).GaugePort3, 1);
    std::vector<Cmds> cycle;
    for (int k = 0; k < 8; ++k) {
        cycle.push_back(tick(i));
        EXPECT_EQ(polled, Poll);
    }
    EXPECT_EQ(cycle, (std::vector<Cmds>{{}, {}, {}, {{6, 5}}, {}, {}, {}, {}}));
    runkit::setPortValue(unit(i).GaugePort1, 0);
    runkit::setPortValue(unit(i).GaugePort2, 1);
    for (int k = 0; k < 4; ++k) tick(i);
    EXPECT_EQ(framesOf(BusTickFrames(), 90), (Cmds{{6, 6}}));
}

TEST_F(OutputsUnits, BusModuleLedWords)
{
    const int i = addUnit(100, 10);
    runTables.Module.assign(2, BusModule{});
    unit(i).GaugePort2 = 0;
    T.rebuildIomTable(3);
    // Output 17: on above the crossover (50 % of 10..30 is 10, not 20).
    IomRow& r1 = T.IomTable[1];
    r1.IomOwner = 100; r1.IomKind = 3; r1.IomIndex = 17; r1.IomFunction = 60;
    r1.IomKeyOn = 4; r1.IomOnValue = 50; r1.IomLastValue = -1;
    r1.IomPort = int16_t(openPort(60));
    T.FunctionTable[60].FunctionMinimum = 10;
    T.FunctionTable[60].FunctionMaximum = 30;
    // Output 0: a macro mask, on when the masked value equals the maximum 1, inverted.
    IomRow& r2 = T.IomTable[2];
    r2.IomOwner = 100; r2.IomKind = 3; r2.IomIndex = 0; r2.IomFunction = 61;
    r2.IomKeyOn = 2; r2.IomIncDecFlags = 1; r2.IomLastValue = -1;
    r2.IomPort = int16_t(openPort(61));
    T.FunctionTable[61].FunctionMacroNr = 4;
    T.FunctionTable[61].FunctionMinimum = 0;
    T.FunctionTable[61].FunctionMaximum = 1;
    runTables.Module[0].OutputFn[17] = 1;
    runTables.Module[0].OutputFn[0] = 2;
    BusModule& mod = runTables.Module[0];

    runkit::setPortValue(r1.IomPort, 11);
    runkit::setPortValue(r2.IomPort, 3);     // 3 And 4 = 0: off, inverted on
    EXPECT_EQ(tick(i), Cmds{});
    EXPECT_FALSE(polled);
    EXPECT_EQ(mod.OutputWord[0], 0x8000);
    EXPECT_EQ(mod.OutputWord[1], 0x4000);
    EXPECT_EQ(mod.OutputsChanged[0], 1);
    EXPECT_EQ(mod.OutputsChanged[1], 1);

    mod.OutputsChanged = {0, 0};
    tick(i);
    EXPECT_EQ(mod.OutputsChanged[0], 0);
    EXPECT_EQ(mod.OutputsChanged[1], 0);

    runkit::setPortValue(r2.IomPort, 6);     // 6 And 4: on, inverted off
    runkit::setPortValue(r1.IomPort, 25);    // still on: word unchanged
    tick(i);
    EXPECT_EQ(mod.OutputWord[0], 0);
    EXPECT_EQ(mod.OutputsChanged[0], 1);
    EXPECT_EQ(mod.OutputWord[1], 0x4000);
    EXPECT_EQ(mod.OutputsChanged[1], 0);
}

// ---- units that write to the simulator: watched through a fake X-Plane --------------

// DATA records (group, value number, value) in what X-Plane received.
struct DataWrite {
    int group;
    int valueNr;
    float value;
    bool operator==(const DataWrite&) const = default;
};
std::ostream& operator<<(std::ostream& os, const DataWrite& d)
{
    return os << "[" << d.group << "/" << d.valueNr << " " << d.value << "]";
}

class OutputsSimWrites : public OutputsUnits {
protected:
    void SetUp() override
    {
        OutputsUnits::SetUp();
        resetUdpLink();
        xp = std::make_unique<FakeXPlane>();
        ASSERT_TRUE(xp->isBound());
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp->port());
        T.LocalPortText = QString::number(freeUdpPort());
        OpenUDP();
        ASSERT_TRUE(WinsockUDP().isBound());
    }
    void TearDown() override
    {
        resetUdpLink();
        xp.reset();
        OutputsUnits::TearDown();
    }

    // Every value of every DATA datagram so far, in order.
    std::vector<DataWrite> dataWrites() const
    {
        std::vector<DataWrite> out;
        for (const auto& d : xp->datagramsOfKind("DATA")) {
            const QByteArray& b = d.bytes;
            for (int k = 5; k + 36 <= b.size(); k += 36) {
                const int group = qFromLittleEndian<qint32>(b.constData() + k);
                for (int v = 0; v < 8; ++v) {
                    const quint32 bits = qFromLittleEndian<quint32>(b.constData() + k + 4 + 4 * v);
                    float f;
                    std::memcpy(&f, &bits, 4);
                    if (f != -999.0f) out.push_back({group, v, f});
                }
            }
        }
        return out;
    }

    std::unique_ptr<FakeXPlane> xp;
};

TEST_F(OutputsSimWrites, TrimWheelSequence)
{
    const int i = addUnit(110, 140);
    record(110).GaugeFunction1 = 17;
    T.FunctionTable[17].FunctionXPIndex1 = 13;
    T.FunctionTable[17].FunctionXPValue1 = 0;
    unit(i).GaugePort1 = openPort(17);
    unit(i).GaugePort2 = openPort(281);
    unit(i).LastSent4 = -1;
    runTables.GaugePortB[110] = NoSimPort;    // nothing reported yet
    runTables.GaugePortC[110] = NoSimPort;
    runkit::setPortValue(unit(i).GaugePort1, 0.25f);

    // Before the unit has reported its position nothing goes to the simulator.
    EXPECT_EQ(tick(i), Cmds{});
    EXPECT_EQ(polled, Poll);
    EXPECT_EQ(tick(i), Cmds{});

    // The unit reports: status 0 differs from the last command 9 value.
    runTables.GaugePortC[110] = 0;
    runTables.GaugePortB[110] = 256;
    EXPECT_EQ(tick(i), (Cmds{{9, 0}}));
    EXPECT_EQ(polled, Poll);
    // Moved by hand: the reported position becomes the trim, every tick.
    EXPECT_EQ(tick(i), Cmds{});
    runTables.GaugePortB[110] = 1024;
    EXPECT_EQ(tick(i), Cmds{});
    ASSERT_TRUE(waitFor([&] { return dataWrites().size() >= 2; }));
    EXPECT_EQ(dataWrites(), (std::vector<DataWrite>{{13, 0, 0.5f}, {13, 0, -1.0f}}));

    // A held trim switch: command 9 with 1 once, then the position is written each tick.
    xp->clear();
    runTables.TrimWheelRequest1 = 1;
    EXPECT_EQ(tick(i), (Cmds{{9, 1}}));
    runTables.GaugePortC[110] = 1;
    runTables.GaugePortB[110] = 512;
    EXPECT_EQ(tick(i), Cmds{});
    EXPECT_EQ(tick(i), Cmds{});
    ASSERT_TRUE(waitFor([&] { return dataWrites().size() >= 2; }));
    EXPECT_EQ(dataWrites(), (std::vector<DataWrite>{{13, 0, 0.0f}, {13, 0, 0.0f}}));
    runTables.TrimWheelRequest1 = 0;
    EXPECT_EQ(tick(i), (Cmds{{9, 0}}));

    // The simulator drives the wheel: command 9 with 4 alone in that tick, then the position.
    runTables.GaugePortC[110] = 0;
    runkit::setPortValue(unit(i).GaugePort2, 1);
    EXPECT_EQ(tick(i), (Cmds{{9, 4}}));
    EXPECT_FALSE(polled);
    runTables.GaugePortC[110] = 4;
    runkit::setPortValue(unit(i).GaugePort1, -0.5f);     // -255.5 to the even -256
    EXPECT_EQ(tick(i), (Cmds{{5, 256}}));
    EXPECT_EQ(polled, Poll);
    runkit::setPortValue(unit(i).GaugePort1, -0.499f);   // one step: not sent
    EXPECT_EQ(tick(i), Cmds{});
}

TEST_F(OutputsSimWrites, TrimWheelWithoutBoundTrimWritesNothing)
{
    // Aileron trim wheel with no function: port field 0 is another user's port.
    const int i = addUnit(111, 140);
    record(111).GaugeFunction1 = 0;
    T.FunctionTable[1].FunctionXPIndex1 = 20;
    unit(i).GaugePort1 = 0;
    unit(i).GaugePort2 = openPort(281);
    unit(i).LastSent4 = 0;
    runTables.GaugePortC[111] = 0;
    runTables.GaugePortB[111] = 100;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tick(i), Cmds{});
    settle(50);
    EXPECT_EQ(dataWrites(), std::vector<DataWrite>{});
}

TEST_F(OutputsSimWrites, AutopilotKeepsUnitAndSimulatorInStep)
{
    const int i = addUnit(120, 124);
    APPorts.fill(NoSimPort);
    APPorts[0] = int16_t(openPort(90));
    ReplyState& ap = replyState;

    // Hold: only the poll.
    ap.APHold = 1;
    ap.APCmd4Pending = 1;
    EXPECT_EQ(tick(i), Cmds{});
    EXPECT_EQ(polled, Poll);
    ap.APHold = 0;
    ap.APCmd4Value = 77;

    // The simulator's autopilot off, the unit's on.
    ap.APUnitWord = 0x81;
    EXPECT_EQ(tick(i), (Cmds{{4, 77}, {5, 0x80}, {11, 0}}));
    EXPECT_EQ(ap.APCmd4Pending, 0);

    // Engaged: the unit takes the simulator's mode bits; the alert fires once, when the
    // altitude comes within 100 ft.
    runkit::setPortValue(APPorts[0], 2);
    ap.APUnitWord = 0x05;
    ap.APSelectedAltitude = 5000;
    runTables.SimAltitude = 4000;
    EXPECT_EQ(tick(i), (Cmds{{11, 0}}));
    runTables.SimAltitude = 4950;
    EXPECT_EQ(tick(i), (Cmds{{11, 20}}));
    EXPECT_EQ(tick(i), (Cmds{{11, 0}}));
    APPorts[1] = int16_t(openPort(91));
    runkit::setPortValue(APPorts[1], 1);     // bit 2 in the simulator
    EXPECT_EQ(tick(i), (Cmds{{5, 0x05 | 0x02}, {11, 0}, {11, 0}}));

    // Selected altitude and vertical speed of the unit go to functions 98 and 99.
    xp->clear();
    ap.APUnitWord = 0x07;
    ap.APSelectedLast = 6000;
    ap.APReplyValue = -500;
    T.FunctionTable[98].FunctionXPIndex1 = 118;
    T.FunctionTable[98].FunctionXPValue1 = 3;
    T.FunctionTable[99].FunctionXPIndex1 = 118;
    T.FunctionTable[99].FunctionXPValue1 = 4;
    EXPECT_EQ(tick(i), (Cmds{{11, 0}}));
    ASSERT_TRUE(waitFor([&] { return dataWrites().size() >= 2; }));
    EXPECT_EQ(dataWrites(), (std::vector<DataWrite>{{118, 3, 6000}, {118, 4, -500}}));
}

} // namespace
