// Switch edges and analogue readings of I/O modules on the gauge bus, as simulator writes
// on the simulated X-Plane and as keystroke messages.
#include "gaugebus/BusInputs.h"
#include "gaugebus/ReplyTestKit.h"
#include "simlink/Keystrokes.h"

#include <gtest/gtest.h>

using namespace replykit;

namespace {

class BusInputsTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        RunWindowMinimized = nullptr;
        runTables.UnitCount = 1;
        runTables.Module.resize(2);
        runTables.Module[0].UnitID = 5;
        runTables.Module[0].OldSwitches = QByteArray(6, char(255));
        runTables.Module[0].NewSwitches = QByteArray(6, '\0');
        T.rebuildIomTable(1);
    }
    void TearDown() override
    {
        RunWindowMinimized = nullptr;
        SimFixture::TearDown();
    }

    BusModule& module() { return runTables.Module[0]; }

    // Appends a row for the module and returns it.
    int addRow(int kind, int index)
    {
        const int row = T.IomCount == 0 ? 1 : T.IomCount;
        T.IomCount = int16_t(row + 1);
        T.IomTable.resize(size_t(row + 2));
        IomRow& r = T.IomTable[size_t(row)];
        r.IomOwner = 5;
        r.IomKind = int16_t(kind);
        r.IomIndex = int16_t(index);
        return row;
    }
    // A switch row on input n bound to a new DATA port (group = 100 + n).
    int switchRow(int input, float on, float off, int flags, float min, float max)
    {
        const int row = addRow(1, input);
        IomRow& r = T.IomTable[size_t(row)];
        r.IomFunction = int16_t(100 + input);
        r.IomSeqNr = 1;
        r.IomOnValue = on;
        r.IomOffValue = off;
        r.IomIncDecFlags = int16_t(flags);
        r.IomPort = int16_t(openDataPort(100 + input, 100 + input, 0, min, max));
        module().SwitchFn[size_t(input)] = int16_t(row);
        return row;
    }
    int analogueRow(int ch, float lo, float centre, int hi, float min, float max)
    {
        const int row = addRow(2, ch);
        IomRow& r = T.IomTable[size_t(row)];
        r.IomFunction = int16_t(150 + ch);
        r.IomSeqNr = 1;
        r.IomOnValue = lo;
        r.IomOffValue = centre;
        r.IomSwitchType = int16_t(hi);
        r.IomPort = int16_t(openDataPort(150 + ch, 150 + ch, 0, min, max));
        module().AnalogueFn[size_t(ch)] = int16_t(row);
        module().LastAnalogue[size_t(ch)] = 1023;
        return row;
    }
    void report(QByteArray switches) { module().NewSwitches = switches; }
    static QByteArray bytes(std::initializer_list<int> b)
    {
        QByteArray a;
        for (int v : b) a += char(v);
        return a;
    }
};

TEST_F(BusInputsTest, AbsoluteSwitchSendsPercentOfRangeWithoutMinimum)
{
    switchRow(0, 50, -1, 0, -1, 1);
    module().OldSwitches = QByteArray(6, '\0');
    report(bytes({0x80, 0, 0, 0, 0, 0}));
    ProcessBusSwitches();
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 100, 0), 1.0f);
    EXPECT_EQ(module().OldSwitches, module().NewSwitches);

    // Released with off value -1: nothing. Unchanged report: nothing.
    xp->clear();
    report(QByteArray(6, '\0'));
    ProcessBusSwitches();
    ProcessBusSwitches();
    expectQuietThenSentinel();
}

TEST_F(BusInputsTest, IncrementSwitchHeldWithinFunctionLimits)
{
    const int row = switchRow(9, 10, -30, 1 | 2, 0, 100);
    const int port = T.IomTable[size_t(row)].IomPort;
    EnableReadSimPort(int16_t(port));
    ASSERT_TRUE(xp->waitForDatagrams(1));   // the DSEL
    PortSingleValue[size_t(port)] = 95;
    xp->clear();
    module().OldSwitches = QByteArray(6, '\0');
    report(bytes({0, 0x40, 0, 0, 0, 0}));    // input 9 on: 95 + 10 held at 100
    ProcessBusSwitches();
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 109, 0), 100.0f);

    xp->clear();
    PortSingleValue[size_t(port)] = 20;
    report(QByteArray(6, '\0'));             // off: 20 - 30 held at 0
    ProcessBusSwitches();
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 109, 0), 0.0f);

    // Only bit 0: the off edge does nothing.
    xp->clear();
    T.IomTable[size_t(row)].IomIncDecFlags = 1;
    report(bytes({0, 0x40, 0, 0, 0, 0}));
    ProcessBusSwitches();
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 109, 0), 30.0f);
    xp->clear();
    report(QByteArray(6, '\0'));
    ProcessBusSwitches();
    expectQuietThenSentinel();
}

TEST_F(BusInputsTest, TwoInputsOfOneByteEachSendTheirOwnEdge)
{
    switchRow(0, 100, 0, 0, 0, 1);   // pressed -> 1
    switchRow(1, 100, 0, 0, 0, 1);   // released -> 0
    module().OldSwitches = bytes({0x40, 0, 0, 0, 0, 0});
    report(bytes({0x80, 0, 0, 0, 0, 0}));
    ProcessBusSwitches();
    ASSERT_TRUE(xp->waitForDatagrams(2));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 100, 0), 1.0f);
    EXPECT_EQ(dataValue(xp->datagrams().at(1).bytes, 101, 0), 0.0f);
}

TEST_F(BusInputsTest, FirstTurnSendsEveryOffActionThenTheReportTheOnActions)
{
    switchRow(3, 100, 25, 0, 0, 4);
    switchRow(47, 50, 0, 0, 0, 2);
    ProcessBusSwitches();                         // starting tables: all inputs went off
    ASSERT_TRUE(xp->waitForDatagrams(2));
    EXPECT_EQ(sentGroups(), (QList<int>{103, 147}));
    EXPECT_EQ(sentValues(), (QList<float>{1, 0}));

    xp->clear();
    report(bytes({0x10, 0, 0, 0, 0, 0x01}));      // inputs 3 and 47 on
    ProcessBusSwitches();
    ASSERT_TRUE(xp->waitForDatagrams(2));
    EXPECT_EQ(sentGroups(), (QList<int>{103, 147}));
    EXPECT_EQ(sentValues(), (QList<float>{4, 1}));
}

TEST_F(BusInputsTest, KeystrokeSwitchIgnoresModeAndValues)
{
    const int row = switchRow(2, 50, 50, 3, 0, 1);
    T.IomTable[size_t(row)].IomSeqNr = 100;
    T.IomTable[size_t(row)].IomKeyOn = 0x0141;
    T.IomTable[size_t(row)].IomKeyOff = 0x0800;
    module().OldSwitches = QByteArray(6, '\0');
    report(bytes({0x20, 0, 0, 0, 0, 0}));
    ProcessBusSwitches();
    report(QByteArray(6, '\0'));
    ProcessBusSwitches();
    EXPECT_EQ(boxes.texts(),
              (QStringList{"Keystroke received from IO module: A\r\nTo send to FS this window must be minimized",
                           "Keystroke received from IO module: {ENTER}\r\nTo send to FS this window must be minimized"}));
    expectQuietThenSentinel();
}

TEST_F(BusInputsTest, BadRowShowsErrorElevenAndGoesOnWithTheNextInput)
{
    switchRow(4, 100, 0, 0, 0, 1);
    module().SwitchFn[3] = 999;                   // beyond the I/O point table
    module().OldSwitches = QByteArray(6, '\0');
    report(bytes({0x18, 0, 0, 0, 0, 0}));         // inputs 3 and 4
    ProcessBusSwitches();
    EXPECT_EQ(boxes.texts(),
              QStringList{"Error 11: An error has occured processing switch:3\r\nError: Subscript out of range"});
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 104, 0), 1.0f);
}

TEST_F(BusInputsTest, ErrorBoxesDoNotStackWhileTheRunLoopTicks)
{
    switchRow(4, 100, 0, 0, 0, 1);
    module().SwitchFn[3] = 999;
    module().OldSwitches = QByteArray(6, '\0');
    report(bytes({0x18, 0, 0, 0, 0, 0}));
    int nested = 0;
    boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) {
        // Ticks that come while the box is open, with a newer report already in.
        ++nested;
        report(bytes({0x08, 0, 0, 0, 0, 0}));
        ProcessBusSwitches();
        ProcessBusSwitches();
    };
    ProcessBusSwitches();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(nested, 1);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(xp->datagrams().size(), 1);
    // The newer report (input 3 off) is left for the next turn, which fails on it again.
    EXPECT_EQ(module().OldSwitches, bytes({0x18, 0, 0, 0, 0, 0}));
    boxes.onShow = nullptr;
    ProcessBusSwitches();
    EXPECT_EQ(boxes.count(), 2);
}

TEST_F(BusInputsTest, AnalogueMapsMinCentreMaxOntoFunctionRange)
{
    analogueRow(2, 100, 2048, 4000, -1, 1);
    const struct {
        int16_t reading;
        float value;
    } cases[] = {{100, -1}, {2048, 0}, {4000, 1}, {50, -1}, {4095, 1}, {1074, -0.5f}, {3024, 0.5f}};
    for (auto c : cases) {
        xp->clear();
        module().LastAnalogue[2] = 30000;
        module().Analogue[2] = c.reading;
        ProcessBusAnalogues();
        ASSERT_TRUE(xp->waitForDatagrams(1)) << c.reading;
        EXPECT_FLOAT_EQ(dataValue(xp->datagrams().at(0).bytes, 152, 0), c.value) << c.reading;
        EXPECT_EQ(module().LastAnalogue[2], c.reading);
    }
}

TEST_F(BusInputsTest, AnalogueWithoutCentreMapsOntoZeroToMax)
{
    analogueRow(0, 0, 0, 4000, -1, 1);
    module().Analogue[0] = 2000;
    ProcessBusAnalogues();
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 150, 0), 0.5f);
}

TEST_F(BusInputsTest, AnalogueDriftAddsUpUntilItPassesTheDeadband)
{
    analogueRow(5, 0, 0, 4000, 0, 4000);
    module().Deadband[5] = 5;
    module().LastAnalogue[5] = 1000;
    for (int16_t r = 1001; r <= 1005; ++r) {
        module().Analogue[5] = r;
        ProcessBusAnalogues();
    }
    EXPECT_EQ(module().LastAnalogue[5], 1000);
    module().Analogue[5] = 1006;
    ProcessBusAnalogues();
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 155, 0), 1006.0f);
    EXPECT_EQ(module().LastAnalogue[5], 1006);
    EXPECT_EQ(xp->datagrams().size(), 1);
}

TEST_F(BusInputsTest, AnalogueLimitsThatDivideByZeroSendNothing)
{
    analogueRow(0, 0, 0, 0, -1, 1);              // Max 0, no centre
    analogueRow(1, 100, 3000, 3000, -1, 1);      // Max equal to Centre, reading above it
    module().Analogue[0] = 2000;
    module().Analogue[1] = 3500;
    ProcessBusAnalogues();
    expectQuietThenSentinel();
    // Below the centre the same channel still works.
    xp->clear();
    module().Analogue[1] = 1550;
    ProcessBusAnalogues();
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_FLOAT_EQ(dataValue(xp->datagrams().at(0).bytes, 151, 0), -0.5f);
}

TEST_F(BusInputsTest, ChannelsAndInputsWithoutRowsDoNothing)
{
    module().Analogue[3] = 4000;
    module().AnalogueFn[4] = 999;   // beyond the table
    module().Analogue[4] = 4000;
    module().SwitchFn[0] = 0;
    report(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    ProcessBusSwitches();
    ProcessBusAnalogues();
    EXPECT_TRUE(boxes.texts().isEmpty());
    expectQuietThenSentinel();
}

} // namespace
