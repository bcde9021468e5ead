#include "RunTestKit.h"

#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "platform/PcClock.h"

#include <gtest/gtest.h>

using runkit::Port;
using runkit::portsOfUser;

namespace {

class RunTablesTest : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        runkit::resetAll();
        runkit::defineAllFunctions(7);
        T.PlateCount = 2;
        T.PlateTable.resize(3);
    }
    void TearDown() override
    {
        runkit::resetAll();
        TempDirFixture::TearDown();
    }

    GaugeEntry& unit(int id, int type)
    {
        T.GaugeRecord[id].GaugeType = uint8_t(type);
        return T.GaugeRecord[id];
    }

    ScriptedBoxes boxes;
};

enum Slot { NoSlot, Next, Never };

struct TypeCase {
    const char* name;
    int type;
    std::function<void(GaugeEntry&)> setup;
    QList<Port> ports;
    Slot slot;
    bool avionics;
};

constexpr bool R = true;
constexpr bool N = false;

const std::vector<TypeCase> typeCases = {
    {"needle", 1, [](GaugeEntry& g) { g.GaugeFunction1 = 60; g.GaugeSeqNr1 = 1; g.GaugeFunction2 = 61; g.GaugeSeqNr2 = 2; g.GaugePlate2 = 1; },
     {{60, 1, R}, {61, 2, R}}, NoSlot, false},
    {"needle applied without a sequence number", 1, [](GaugeEntry& g) { g.GaugeFunction1 = 60; g.GaugeSeqNr1 = 0; },
     {{60, 1, R}}, NoSlot, false},
    {"needle without second function", 3, [](GaugeEntry& g) { g.GaugeFunction1 = 60; g.GaugeSeqNr1 = 3; },
     {{60, 3, R}}, NoSlot, false},
    {"engine cluster on the bus", 8, [](GaugeEntry&) {},
     {{40, 1, R}, {41, 1, R}, {42, 1, R}, {43, 1, R}, {44, 1, R}, {45, 1, R}, {46, 1, R}, {46, 2, R}}, NoSlot, false},
    {"altimeter", 101, [](GaugeEntry&) {}, {}, Next, false},
    {"attitude", 103, [](GaugeEntry&) {}, {}, NoSlot, false},
    {"airliner clock, PC time", 104, [](GaugeEntry& g) { g.GaugePlate1 = 1; }, {{10, 1, R}}, NoSlot, false},
    {"heading with bug and course", 105, [](GaugeEntry& g) { g.GaugeFunction2 = 70; g.GaugeSeqNr2 = 1; g.GaugePlate2 = 4; },
     {{70, 1, N}, {12, 1, N}}, Next, false},
    {"heading with nothing", 105, [](GaugeEntry&) {}, {}, Never, false},
    {"VOR 1 polled", 106, [](GaugeEntry&) {}, {{33, 1, R}, {34, 1, R}, {35, 1, R}, {36, 1, R}, {37, 1, N}}, Next, true},
    {"VOR 1 not polled", 106, [](GaugeEntry& g) { g.GaugePlate1 = 1; }, {{33, 1, R}, {34, 1, R}, {35, 1, R}, {36, 1, R}}, Never, true},
    {"VOR 2", 107, [](GaugeEntry&) {}, {{33, 2, R}, {35, 2, R}, {37, 2, N}}, Next, true},
    {"ADF", 108, [](GaugeEntry&) {}, {{31, 1, R}, {32, 1, N}}, Next, true},
    {"light-aircraft clock", 109, [](GaugeEntry&) {}, {}, NoSlot, false},
    {"radio, model 2", 110, [](GaugeEntry& g) { g.GaugeFunction1 = 20; g.GaugeSeqNr1 = 1; g.GaugeFunction2 = 21; g.GaugeSeqNr2 = 2; g.GaugePlate2 = 1; g.GaugeModel = 2; },
     {{20, 1, N}, {21, 2, N}, {20, 3, N}, {21, 4, N}}, Next, true},
    {"CTL30 radio, one port", 111, [](GaugeEntry& g) { g.GaugeFunction1 = 20; g.GaugeSeqNr1 = 2; }, {{20, 2, N}}, Next, true},
    {"CTL30 transponder", 112, [](GaugeEntry& g) { g.GaugePlate1 = 3; }, {{26, 1, N}, {26, 2, N}, {47, 1, N}, {47, 2, N}}, Next, true},
    {"DME", 113, [](GaugeEntry& g) { g.GaugeSeqNr1 = 2; }, {{27, 2, R}, {28, 2, R}, {29, 2, R}, {30, 2, N}, {27, 4, R}}, Next, true},
    {"737 transponder", 114, [](GaugeEntry& g) { g.GaugePlate1 = 4; }, {{26, 1, N}, {26, 2, N}, {46, 1, R}}, Next, true},
    {"B/K COM/NAV", 120, [](GaugeEntry& g) { g.GaugeSeqNr1 = 1; g.GaugePlate2 = 1; }, {{20, 1, N}, {22, 1, N}, {21, 1, N}, {23, 1, N}}, Next, true},
    {"B/K ADF radio", 121, [](GaugeEntry& g) { g.GaugeFunction1 = 24; g.GaugeSeqNr1 = 1; }, {{24, 1, N}}, Next, true},
    {"B/K transponder", 122, [](GaugeEntry& g) { g.GaugePlate1 = 3; }, {{26, 1, N}, {26, 2, N}, {47, 1, N}, {47, 2, N}}, Next, true},
    {"B/K DME without a sequence number", 123, [](GaugeEntry& g) { g.GaugeSeqNr1 = 0; }, {{27, 1, R}, {28, 1, R}, {29, 1, R}, {30, 1, N}, {27, 4, R}}, Next, true},
    {"B/K DME", 123, [](GaugeEntry& g) { g.GaugeSeqNr1 = 1; }, {{27, 1, R}, {28, 1, R}, {29, 1, R}, {30, 1, N}, {27, 4, R}}, Next, true},
    {"B/K autopilot", 124, [](GaugeEntry&) {},
     {{90, 1, R}, {91, 1, R}, {92, 1, R}, {93, 1, R}, {94, 1, R}, {95, 1, R}, {98, 1, R}, {99, 1, R}, {100, 1, R}}, Next, true},
    {"B/K audio panel", 125, [](GaugeEntry&) {}, {{38, 1, R}, {38, 2, R}, {38, 3, R}}, Next, true},
    {"RMI with distance displays", 130, [](GaugeEntry& g) { g.GaugeFunction1 = 40; g.GaugeFunction2 = 41; g.GaugeSeqNr2 = 1; g.GaugePlate1 = 1; g.GaugePlate2 = 2; },
     {{40, 1, R}, {40, 2, R}, {41, 1, R}, {27, 1, R}, {27, 2, R}}, Never, true},
    {"RMI, distance display without a sequence number", 130, [](GaugeEntry& g) { g.GaugeFunction1 = 40; g.GaugeFunction2 = 41; g.GaugeSeqNr2 = 0; g.GaugePlate1 = 1; g.GaugePlate2 = 2; },
     {{40, 1, R}, {40, 2, R}, {41, 1, R}, {27, 1, R}, {27, 2, R}}, Never, true},
    {"RMI airliner model", 130, [](GaugeEntry& g) { g.GaugeModel = 3; }, {{143, 1, R}, {144, 1, R}}, Never, true},
    {"trim wheel", 140, [](GaugeEntry& g) { g.GaugeFunction1 = 17; g.GaugeSeqNr1 = 1; }, {{17, 1, R}, {281, 1, R}}, Next, false},
    {"unknown type", 77, [](GaugeEntry& g) { g.GaugeFunction1 = 60; }, {}, NoSlot, false},
};

TEST_F(RunTablesTest, EachTypeOpensItsPortsWithItsIdAndGetsItsSlot)
{
    for (const TypeCase& c : typeCases) {
        SCOPED_TRACE(c.name);
        runkit::resetAll();
        runkit::defineAllFunctions(7);
        T.PlateCount = 2;
        T.PlateTable.resize(3);
        T.FunctionTable[26].FunctionXPIndex2 = 2;
        T.FunctionTable[27].FunctionXPIndex4 = 5;
        T.FunctionTable[47].FunctionXPIndex2 = 1;
        // A unit of no interest at ID 2 shows that slots count from 0 in ID order.
        unit(2, 101);
        c.setup(unit(9, c.type));

        BuildRunTables();

        EXPECT_EQ(portsOfUser(9), c.ports);
        EXPECT_EQ(portsOfUser(3000).size(), 14);
        ASSERT_EQ(runTables.ActiveMax, 1);
        const ActiveUnit& u = runTables.Unit[1];
        EXPECT_EQ(u.ActiveGaugeID, 9);
        EXPECT_EQ(runTables.Unit[0].PollSlot, 0);
        switch (c.slot) {
        case NoSlot: EXPECT_EQ(u.PollSlot, 0); EXPECT_EQ(runTables.PollMax, 0); break;
        case Next: EXPECT_EQ(u.PollSlot, 1); EXPECT_EQ(runTables.PollMax, 1); break;
        case Never: EXPECT_EQ(u.PollSlot, PollNever); EXPECT_EQ(runTables.PollMax, 0); break;
        }
        EXPECT_EQ(u.OnAvionicsBus, c.avionics ? 1 : 0);
    }
}

TEST_F(RunTablesTest, RadioPortsReachTheDecoderByBusId)
{
    GaugeEntry& g = unit(12, 120);
    g.GaugeSeqNr1 = 1;
    unit(30, 108);
    BuildRunTables();

    const int a = runTables.GaugePortA[12], b = runTables.GaugePortB[12];
    ASSERT_GE(a, 0);
    EXPECT_EQ(PortFunction[a], 20);
    EXPECT_EQ(PortFunction[b], 22);
    EXPECT_EQ(runTables.Unit[0].GaugePort1, a);
    // Without the second pair (GaugePlate2 0) C and D stay "no port", never port 0.
    EXPECT_EQ(runTables.GaugePortC[12], NoSimPort);
    EXPECT_EQ(runTables.GaugePortD[12], NoSimPort);
    EXPECT_EQ(PortFunction[runTables.GaugePortB[30]], 32);
    EXPECT_EQ(runTables.GaugePortA[30], NoSimPort);
}

TEST_F(RunTablesTest, PortsOfAnEarlierConfigurationAreGoneAfterTheNextActivation)
{
    GaugeEntry& g = unit(12, 120);
    g.GaugeSeqNr1 = 1;
    g.GaugePlate2 = 1;
    BuildRunTables();
    ASSERT_GE(runTables.GaugePortD[12], 0);

    T.GaugeRecord[12].GaugeType = 0;
    unit(13, 101);
    resetSimPorts();
    BuildRunTables();
    for (int id = 0; id < BusIdCount; ++id) {
        EXPECT_EQ(runTables.GaugePortA[id], NoSimPort) << id;
        EXPECT_EQ(runTables.GaugePortD[id], NoSimPort) << id;
    }
}

TEST_F(RunTablesTest, SlotsFollowBusIdsAndUnpolledTypesKeepSlotZero)
{
    unit(3, 101);
    unit(5, 1);
    unit(9, 108);
    BuildRunTables();

    ASSERT_EQ(runTables.ActiveMax, 2);
    EXPECT_EQ(runTables.Unit[0].ActiveGaugeID, 3);
    EXPECT_EQ(runTables.Unit[1].ActiveGaugeID, 5);
    EXPECT_EQ(runTables.Unit[2].ActiveGaugeID, 9);
    EXPECT_EQ(runTables.Unit[0].PollSlot, 0);
    EXPECT_EQ(runTables.Unit[1].PollSlot, 0);
    EXPECT_EQ(runTables.Unit[2].PollSlot, 1);
    EXPECT_EQ(runTables.PollMax, 1);
    EXPECT_EQ(runTables.PollIndex, 2);
}

TEST_F(RunTablesTest, EmptyAndSingleConfigurationsKeepTwoEntries)
{
    BuildRunTables();
    EXPECT_EQ(runTables.ActiveMax, 1);
    ASSERT_EQ(runTables.Unit.size(), 2u);
    EXPECT_EQ(runTables.Unit[0].ActiveGaugeID, 0);
    EXPECT_EQ(runTables.Unit[1].ActiveGaugeID, 0);
    EXPECT_EQ(runTables.PollMax, -1);
    EXPECT_EQ(PortCount, 14);

    resetSimPorts();
    unit(44, 101);
    BuildRunTables();
    EXPECT_EQ(runTables.ActiveMax, 1);
    EXPECT_EQ(runTables.Unit[0].ActiveGaugeID, 44);
    EXPECT_EQ(runTables.Unit[1].ActiveGaugeID, 0);
}

TEST_F(RunTablesTest, StandardPortsOpenWithUserCode3000)
{
    BuildRunTables();
    const QList<Port> expected = {
        {1, 1, R}, {2, 1, R}, {3, 1, R}, {4, 1, R}, {5, 1, R}, {6, 1, R}, {7, 1, R}, {8, 1, R}, {9, 1, R},
        {10, 1, N}, {13, 1, N}, {14, 1, R}, {16, 1, R}, {9, 2, R},
    };
    EXPECT_EQ(portsOfUser(3000), expected);
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(runTables.StdPort[k], k - 1) << k;
}

TEST_F(RunTablesTest, BadBindingsGetNoPortInsteadOfPortZero)
{
    GaugeEntry& a = unit(5, 1);
    a.GaugeFunction1 = 400;     // beyond the function table
    a.GaugeFunction2 = 60;
    a.GaugeSeqNr2 = 9;          // no such slot
    GaugeEntry& c = unit(7, 4);
    c.GaugeFunction1 = 63;
    c.GaugeSeqNr1 = 1;
    T.FunctionTable[63].FunctionShortName.clear();   // a free function opens nothing

    BuildRunTables();

    EXPECT_TRUE(portsOfUser(5).isEmpty());
    EXPECT_TRUE(portsOfUser(7).isEmpty());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(runTables.Unit[i].GaugePort1, NoSimPort) << i;
        EXPECT_EQ(runTables.Unit[i].GaugePort2, NoSimPort) << i;
    }
}

TEST_F(RunTablesTest, NeedlesWithMissingPlatesStillGetTheirPorts)
{
    // The tick checks the plate and reports it as this unit's error; without a port
    // the needle would just stand still.
    GaugeEntry& b = unit(6, 2);
    b.GaugeFunction1 = 61;
    b.GaugeSeqNr1 = 1;
    b.GaugePlate1 = 7;          // beyond the plate table
    b.GaugeFunction2 = 62;
    b.GaugeSeqNr2 = 1;
    b.GaugePlate2 = -3;

    BuildRunTables();

    EXPECT_EQ(portsOfUser(6).size(), 2);
    EXPECT_NE(runTables.Unit[0].GaugePort1, NoSimPort);
    EXPECT_NE(runTables.Unit[0].GaugePort2, NoSimPort);
    EXPECT_EQ(runTables.Unit[0].LastSent1, -1);
}

TEST_F(RunTablesTest, BusModulesMapTheirPointsAndSkipBadRows)
{
    unit(20, 10);
    unit(21, 10);
    struct RowSpec { int owner, kind, index, fn, seq, incdec, keyoff; };
    const RowSpec rows[] = {
        {20, 3, 5, 70, 1, 0, 0},      // 1 LED
        {20, 1, 47, 71, 1, 1, 0},     // 2 switch, increment mode: read
        {20, 2, 7, 72, 1, 0, 12},     // 3 analogue
        {20, 7, 31, 73, 1, 0, 0},     // 4 switch with lamp: an LED here
        {20, 3, 32, 74, 1, 0, 0},     // 5 LED index out of range
        {20, 1, 48, 75, 1, 0, 0},     // 6 switch index out of range
        {20, 2, 8, 76, 1, 0, 0},      // 7 channel out of range
        {20, 1, -1, 77, 1, 0, 0},     // 8 negative index
        {21, 1, 0, 78, 1, 0, 0},      // 9 module 2 switch, absolute: not read
        {99, 3, 1, 79, 1, 0, 0},      // 10 other owner
    };
    const int n = int(std::size(rows));
    T.rebuildIomTable(int16_t(n + 1));
    for (int r = 1; r <= n; ++r) {
        IomRow& row = T.IomTable[r];
        row.IomOwner = int16_t(rows[r - 1].owner);
        row.IomKind = int16_t(rows[r - 1].kind);
        row.IomIndex = int16_t(rows[r - 1].index);
        row.IomFunction = int16_t(rows[r - 1].fn);
        row.IomSeqNr = uint8_t(rows[r - 1].seq);
        row.IomIncDecFlags = int16_t(rows[r - 1].incdec);
        row.IomKeyOff = int16_t(rows[r - 1].keyoff);
        row.IomLastValue = 5;
    }

    BuildRunTables();

    ASSERT_EQ(runTables.UnitCount, 2);
    EXPECT_EQ(runTables.IomMax, 1);
    EXPECT_EQ(runTables.IomRound, 2);
    const BusModule& m0 = runTables.Module[0];
    const BusModule& m1 = runTables.Module[1];
    EXPECT_EQ(m0.UnitID, 20);
    EXPECT_EQ(m1.UnitID, 21);
    EXPECT_EQ(m0.UnitSlot, 0);
    EXPECT_EQ(m1.UnitSlot, 1);
    EXPECT_EQ(m0.OldSwitches, QByteArray(6, char(255)));
    EXPECT_EQ(m0.NewSwitches, QByteArray(6, char(0)));
    EXPECT_EQ(runTables.Unit[0].GaugePort2, 0);
    EXPECT_EQ(runTables.Unit[1].GaugePort2, 1);

    EXPECT_EQ(m0.OutputFn[5], 1);
    EXPECT_EQ(m0.SwitchFn[47], 2);
    EXPECT_EQ(m0.AnalogueFn[7], 3);
    EXPECT_EQ(m0.LastAnalogue[7], 1023);
    EXPECT_EQ(m0.Deadband[7], 12);
    EXPECT_EQ(m0.OutputFn[31], 4);
    EXPECT_EQ(m1.SwitchFn[0], 9);

    // LED and switch rows start at -1, so the first tick evaluates every LED.
    EXPECT_EQ(T.IomTable[1].IomLastValue, -1);
    EXPECT_EQ(T.IomTable[2].IomLastValue, -1);
    EXPECT_EQ(T.IomTable[4].IomLastValue, -1);

    EXPECT_EQ(portsOfUser(20), (QList<Port>{{70, 1, R}, {71, 1, R}, {72, 1, N}, {73, 1, R}}));
    EXPECT_EQ(portsOfUser(21), (QList<Port>{{78, 1, N}}));
    EXPECT_EQ(PortFunction[T.IomTable[3].IomPort], 72);
    // Rows that were skipped hold no port, not port 0.
    for (int r : {5, 6, 7, 8}) EXPECT_EQ(T.IomTable[r].IomPort, NoSimPort) << r;
}

TEST_F(RunTablesTest, ModulesWithoutPointRowsGetOnlyIdAndSlot)
{
    unit(20, 10);
    T.rebuildIomTable(1);
    BuildRunTables();
    EXPECT_EQ(runTables.UnitCount, 1);
    EXPECT_EQ(runTables.Module[0].UnitID, 20);
    EXPECT_EQ(runTables.Unit[0].GaugePort2, 0);
    EXPECT_EQ(runTables.IomMax, 0);
    EXPECT_TRUE(portsOfUser(20).isEmpty());
}

TEST_F(RunTablesTest, LightsModeAndMaskStartValues)
{
    T.LightsMode = 1;
    T.LightsMask = 0;
    BuildRunTables();
    EXPECT_EQ(runTables.PowerFlags, 192);
    EXPECT_EQ(runTables.BroadcastPending, 1);
    EXPECT_EQ(T.LightsMask, 32);

    resetRunTables();
    T.LightsMode = 0;
    T.LightsMask = 1;
    BuildRunTables();
    EXPECT_EQ(runTables.PowerFlags, 0);
    EXPECT_EQ(runTables.BroadcastPending, 0);
    EXPECT_EQ(T.LightsMask, 1);
}

TEST_F(RunTablesTest, TypeStartValues)
{
    setPcClock([] { return QDateTime(QDate(2011, 3, 15), QTime(9, 30, 5)); });
    GaugeEntry& rmi = unit(4, 130);
    rmi.GaugeFunction1 = 40;
    GaugeEntry& panel = unit(6, 125);
    (void)panel;
    unit(8, 113).GaugeSeqNr1 = 1;
    unit(10, 140).GaugeFunction1 = 17;
    runTables.TrimWheelRequest1 = 3;
    unit(11, 109).GaugePlate1 = 1;
    BuildRunTables();

    const ActiveUnit& r = runTables.Unit[0];
    EXPECT_EQ(r.LastSent1, -1);
    EXPECT_EQ(r.LastSent5, -1);
    EXPECT_EQ(runTables.GaugeRunValue[4], -100);
    EXPECT_EQ(runTables.RmiDmePort1, NoSimPort);
    EXPECT_EQ(runTables.Unit[1].LastSent2, -1);
    EXPECT_EQ(runTables.AudioPanelStateSent, int16_t(-1));
    EXPECT_EQ(runTables.DmeSeqNr, 1);
    EXPECT_EQ(runTables.Unit[3].LastSent4, -1);
    EXPECT_EQ(runTables.TrimWheelRequest1, 0);
    EXPECT_EQ(runTables.Unit[4].GaugePort1, 27);
    EXPECT_EQ(runTables.ClockLocalSeconds, 9 * 3600 + 30 * 60 + 5);
}

// The light-aircraft clock takes the PC's time of day once; seconds past 65535 (18:12:15)
// are stored as 65535 minus them, a negative number.
TEST_F(RunTablesTest, LightAircraftClockFoldsTheSecondsOfTheEvening)
{
    const struct {
        QTime at;
        int32_t seconds;
    } cases[] = {
        {QTime(0, 0, 0), 0},
        {QTime(13, 30, 0), 48600},
        {QTime(18, 12, 14), 65534},
        {QTime(18, 12, 15), 65535},
        {QTime(18, 12, 16), 65535 - 65536},
        {QTime(23, 59, 59), 65535 - 86399},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.toString().toStdString());
        runkit::resetAll();
        runkit::defineAllFunctions(7);
        T.PlateCount = 2;
        T.PlateTable.resize(3);
        setPcClock([at = c.at] { return QDateTime(QDate(2011, 3, 15), at); });
        unit(11, 109).GaugePlate1 = 1;
        BuildRunTables();
        EXPECT_EQ(runTables.ClockLocalSeconds, c.seconds);
        EXPECT_EQ(runTables.ClockZuluSeconds, c.seconds);
        EXPECT_EQ(runTables.ClockHour, c.at.hour());
        EXPECT_EQ(runTables.Unit[0].GaugePort1, 27);
    }
}

} // namespace
