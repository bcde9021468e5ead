#include "FunctionsKit.h"

#include "configui/FunctionTest.h"
#include "configui/ui/frmTestFunction.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TEST(FunctionTestChecks, RangeMessagesPerDatatype)
{
    const QString byteMsg = QStringLiteral("Datatype is byte; Value must be 0 end 255");
    const QString intMsg = QStringLiteral("Datatype is Integer; Value must be -32767 and  +32767");
    const QString uintMsg = QStringLiteral("Datatype is Unsigned Integer; Value must between 0 and  65535");
    const QString longMsg = QStringLiteral("Datatype is Long; Value must between -2147483648 and 2147483647");
    const QString bcdMsg = QStringLiteral("Datatype is BCD code; Value must between 0 and  9999");
    const struct {
        int dataType;
        double value;
        QString refused;  // empty: accepted
    } cases[] = {
        {0, 0, {}},           {0, 255, {}},          {0, 256, byteMsg},      {0, -1, byteMsg},
        {0, 255.5, byteMsg},  {1, 32767, {}},        {1, -32767, {}},        {1, -32768, intMsg},
        {1, 32768, intMsg},   {2, 65535, {}},        {2, 0, {}},             {2, 65536, uintMsg},
        {2, -0.5, uintMsg},   {3, -2147483648.0, {}}, {3, 2147483647.0, {}}, {3, 2147483648.0, longMsg},
        {3, -2147483649.0, longMsg}, {5, 9999, {}},   {5, 10000, bcdMsg},     {5, -1, bcdMsg},
        {4, -1e30, {}},       {6, 99, {}},           {7, -5, {}},            {8, 1e9, {}},
        {9, -1, {}},
    };
    for (const auto& c : cases) {
        const auto m = writeRangeMessage(c.dataType, c.value);
        EXPECT_EQ(m.value_or(QString()), c.refused) << c.dataType << " " << c.value;
    }
    EXPECT_EQ(testDataTypeName(3), QStringLiteral("Long"));
    EXPECT_EQ(testDataTypeName(8), QStringLiteral("Not used"));
    EXPECT_EQ(testDataTypeName(9), std::nullopt);
    EXPECT_EQ(readingText(-3.14159f), QStringLiteral("-3.1416"));
    EXPECT_EQ(readingText(1234567.0f), QStringLiteral("1234567.0000"));
}

TEST(FunctionTestChecks, SweepTurnsAfterPassingALimit)
{
    SweepState s;
    QList<float> written;
    for (int k = 0; k < 12; ++k) {
        written.append(s.value);
        sweepAdvance(s, 0, 10, 3);
    }
    EXPECT_EQ(written, (QList<float>{0, 3, 6, 9, 9, 6, 3, 0, 0, 3, 6, 9}));

    SweepState exact;  // a value equal to a limit does not turn
    written.clear();
    for (int k = 0; k < 6; ++k) {
        written.append(exact.value);
        sweepAdvance(exact, 0, 4, 2);
    }
    EXPECT_EQ(written, (QList<float>{0, 2, 4, 4, 2, 0}));
}

namespace {

class FunctionTestTool : public FunctionsFixture {
protected:
    void SetUp() override
    {
        FunctionsFixture::SetUp();
        open();
        tool = Forms::show<frmTestFunction>();
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(tool, name); }
    QString text(const char* name) { return edit(name)->text(); }
    void set(const char* name, const QString& t) { edit(name)->setText(t); }
    void click(const char* name) { child<QPushButton>(tool, name)->click(); }

    QList<QByteArray> dataSent() const
    {
        QList<QByteArray> out;
        for (const auto& d : xp->datagramsOfKind("DATA"))
            out.append(d.bytes);
        return out;
    }
    bool waitForData(int n) { return waitFor([&] { return dataSent().size() >= n; }); }
    // Sends a DSEL for group 120 and waits for it: everything sent before it has arrived.
    void flush()
    {
        const int before = int(xp->datagramsOfKind("DSEL").size());
        SendDSEL(120);
        ASSERT_TRUE(waitFor([&] { return xp->datagramsOfKind("DSEL").size() > before; }));
    }
    void feedData(int index, int valueNr, float v)
    {
        FakeXPlane::DataRecord r;
        r.index = index;
        r.values[valueNr] = v;
        feed(FakeXPlane::dataDatagram({r}));
    }

    frmTestFunction* tool = nullptr;
};

}  // namespace

TEST_F(FunctionTestTool, StartScanShowsTheSlotAndOpensOnePort)
{
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Test Kavix functions "));
    EXPECT_EQ(text("boxReading"), QStringLiteral("Stopped"));

    tool->StartScan(0, 1);
    EXPECT_EQ(tool->TestFunction, 0);
    tool->StartScan(400, 1);  // outside the table
    EXPECT_EQ(tool->TestFunction, 0);

    T.FunctionTable[70].FunctionMinimum = -4;  // free function
    T.FunctionTable[70].FunctionMaximum = 2.5f;
    tool->StartScan(70, 1);
    EXPECT_EQ(tool->TestFunction, 70);
    EXPECT_EQ(text("ShortName"), QString());
    EXPECT_EQ(text("boxFuncMinimum"), QStringLiteral("-4"));
    EXPECT_EQ(text("boxFuncMaximum"), QStringLiteral("2.5"));
    EXPECT_EQ(PortCount, 0);
    EXPECT_EQ(tool->TestPort, -1);

    FunctionEntry& f = define(71, QStringLiteral("Oil"), 5);
    f.FunctionXPIndex2 = 25;
    f.FunctionXPValue2 = 3;
    f.FunctionPreAdd = 1.5f;
    f.FunctionMultiplier = 2;
    f.FunctionDivisor = 0.25f;
    f.FunctionMaximum = 99;
    CurrentPortUser = 17;
    xp->clear();
    tool->StartScan(71, 2);
    EXPECT_EQ(text("ShortName"), QStringLiteral("Oil"));
    EXPECT_EQ(text("BoxSeqNr"), QStringLiteral("2"));
    EXPECT_EQ(text("boxOffset"), QStringLiteral("25"));
    EXPECT_EQ(text("boxValueNr"), QStringLiteral("3"));
    EXPECT_EQ(text("boxDataType"), QStringLiteral("BCD code"));
    EXPECT_EQ(text("BoxAdd"), QStringLiteral("1.5"));
    EXPECT_EQ(text("boxMultiply"), QStringLiteral("2"));
    EXPECT_EQ(text("boxDivide"), QStringLiteral("0.25"));
    EXPECT_EQ(text("boxFuncMaximum"), QStringLiteral("99"));
    EXPECT_EQ(text("boxMinimum"), QStringLiteral("Unknown"));
    EXPECT_EQ(text("boxMaximum"), QStringLiteral("Unknown"));
    ASSERT_EQ(PortCount, 1);
    EXPECT_EQ(tool->TestPort, 0);
    EXPECT_EQ(PortSeqNr[0], 2);
    EXPECT_EQ(PortReadEnabled[0], 1);
    EXPECT_EQ(PortUsedBy[0], TestToolPortUser);
    EXPECT_EQ(CurrentPortUser, 17);  // the opener's code is left as it was
    ASSERT_TRUE(waitFor([&] { return !xp->datagramsOfKind("DSEL").isEmpty(); }));
    EXPECT_EQ(xp->datagramsOfKind("DSEL").first().bytes, *buildSelPacket("DSEL", 25));

    tool->StartScan(71, 2);  // each scan opens one more port
    EXPECT_EQ(PortCount, 2);
    EXPECT_EQ(tool->TestPort, 1);
}

TEST_F(FunctionTestTool, ReadingShowsValuesAndTracksRawExtremes)
{
    FunctionEntry& f = define(80, QStringLiteral("Temp"), 4);
    f.FunctionXPIndex1 = 3;
    f.FunctionXPValue1 = 1;
    f.FunctionPreAdd = 10;
    f.FunctionMultiplier = 2;
    f.FunctionDivisor = 4;
    tool->StartScan(80, 1);
    feedData(3, 1, 30);
    for (int k = 0; k < 6; ++k) {
        tool->Timer1_Timer();
        EXPECT_EQ(text("boxMinimum"), QStringLiteral("Unknown")) << k;
    }
    EXPECT_EQ(text("boxCorrectedValue"), QStringLiteral("20.0000"));
    EXPECT_EQ(text("boxRaw"), QStringLiteral("30.0000"));
    tool->Timer1_Timer();
    EXPECT_EQ(text("boxMinimum"), QStringLiteral("30.0000"));
    EXPECT_EQ(text("boxMaximum"), QStringLiteral("30.0000"));

    feedData(3, 1, 50.25f);
    tool->Timer1_Timer();
    feedData(3, 1, -12.5f);
    tool->Timer1_Timer();
    feedData(3, 1, 20);
    tool->Timer1_Timer();
    EXPECT_EQ(text("boxMinimum"), QStringLiteral("-12.5000"));
    EXPECT_EQ(text("boxMaximum"), QStringLiteral("50.2500"));

    // The real 100 ms timer; stopping and starting again keeps the extremes.
    click("CmdRead");
    EXPECT_EQ(text("boxReading"), QStringLiteral("Reading"));
    EXPECT_EQ(tool->Timer1->interval(), 100);
    feedData(3, 1, 70);
    ASSERT_TRUE(waitFor([&] { return text("boxMaximum") == QStringLiteral("70.0000"); }));
    click("CmdStopRead");
    EXPECT_EQ(text("boxReading"), QStringLiteral("Stopped"));
    EXPECT_FALSE(tool->Timer1->isActive());
    click("CmdRead");
    EXPECT_EQ(text("boxMinimum"), QStringLiteral("-12.5000"));
    click("CmdStopRead");

    // Extremes into the function's limits.
    click("cmdCopyMinimum");
    click("cmdCopyMaximum");
    EXPECT_EQ(text("boxFuncMinimum"), QStringLiteral("-12.5000"));
    click("CmdSetMinimum");
    click("cmdSetMaximum");
    EXPECT_EQ(T.FunctionTable[80].FunctionMinimum, -12.5f);
    EXPECT_EQ(T.FunctionTable[80].FunctionMaximum, 70.0f);
    EXPECT_EQ(T.ConfigChanged, 0);
    set("boxFuncMaximum", QStringLiteral("lots"));
    click("cmdSetMaximum");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Function Maximum must be a number.")});
    EXPECT_EQ(T.FunctionTable[80].FunctionMaximum, 70.0f);
}

TEST_F(FunctionTestTool, WriteOnceRefusesValuesOutsideTheDatatype)
{
    FunctionEntry& b = define(90, QStringLiteral("Gear"), 0);
    b.FunctionXPIndex1 = 14;
    b.FunctionXPValue1 = 0;
    FunctionEntry& i = define(91, QStringLiteral("Trim"), 1);
    i.FunctionXPIndex1 = 13;
    i.FunctionXPValue1 = 2;
    tool->StartScan(90, 1);
    xp->clear();
    set("boxWriteValueOnce", QStringLiteral("256"));
    click("CmdWriteOnce");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Datatype is byte; Value must be 0 end 255")});
    set("boxWriteValueOnce", QStringLiteral("255"));
    click("CmdWriteOnce");
    ASSERT_TRUE(waitForData(1));
    EXPECT_EQ(dataSent().first(), *buildDataInt(14, 0, 255));  // the refused 256 sent nothing

    tool->StartScan(91, 1);
    xp->clear();
    boxes.clear();
    set("boxWriteValueOnce", QStringLiteral("-32768"));
    click("CmdWriteOnce");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Datatype is Integer; Value must be -32767 and  +32767")});
    set("boxWriteValueOnce", QStringLiteral("-32767"));
    click("CmdWriteOnce");
    ASSERT_TRUE(waitForData(1));
    EXPECT_EQ(dataSent().first(), *buildDataInt(13, 2, -32767));

    boxes.clear();
    set("boxWriteValueOnce", QStringLiteral("ten"));
    click("CmdWriteOnce");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Write to Function Value must be a number.")});
}

TEST_F(FunctionTestTool, BcdValueWrittenReadsBackAndABadReadingStopsOnlyTheReading)
{
    FunctionEntry& f = define(92, QStringLiteral("Squawk"), 5);
    f.FunctionXPIndex1 = 104;
    f.FunctionXPValue1 = 0;
    tool->StartScan(92, 1);
    for (const char* value : {"8000", "9999", "1234", "7700", "0"}) {
        SCOPED_TRACE(value);
        set("boxWriteValueOnce", QString::fromLatin1(value));
        click("CmdWriteOnce");
        tool->Timer1_Timer();
        EXPECT_EQ(text("boxRaw"), QString::fromLatin1(value) + QStringLiteral(".0000"));
        EXPECT_EQ(text("boxCorrectedValue"), QString::fromLatin1(value) + QStringLiteral(".0000"));
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();

    // X-Plane's own value replaces what was written and reads as the plain number.
    feedData(104, 0, 4321);
    tool->Timer1_Timer();
    EXPECT_EQ(text("boxRaw"), QStringLiteral("4321.0000"));

    // A value that has no BCD reading: its message, the reading stops, the program goes on.
    click("CmdRead");
    feedData(104, 0, -5);
    tool->Timer1_Timer();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Error at getting Offset:92 Sequence number:1 from simulator")});
    EXPECT_EQ(text("boxReading"), QStringLiteral("Stopped"));
    EXPECT_FALSE(tool->Timer1->isActive());
    EXPECT_EQ(hooks.ends, 0);
    EXPECT_TRUE(Forms::isLoaded<frmTestFunction>());
}

TEST_F(FunctionTestTool, SweepWritesUpAndDownBetweenTheLimits)
{
    FunctionEntry& f = define(100, QStringLiteral("Pitch"), 4);
    f.FunctionXPIndex1 = 17;
    f.FunctionXPValue1 = 2;
    tool->StartScan(100, 1);
    flush();
    xp->clear();
    set("BoxWriteLowerLimit", QStringLiteral("0"));
    set("BoxWriteUpperLimit", QStringLiteral("10"));
    set("boxIncrDecr", QStringLiteral("3"));
    set("boxIntervalWrite", QStringLiteral("5 ms"));
    click("CmdWriteInterval");
    EXPECT_EQ(tool->IntervalTimer->interval(), 5);
    ASSERT_TRUE(waitForData(10));
    click("CmdWriteStop");
    EXPECT_FALSE(tool->IntervalTimer->isActive());
    const float expected[10] = {0, 3, 6, 9, 9, 6, 3, 0, 0, 3};
    const QList<QByteArray> sent = dataSent();
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(sent[k], *buildDataFloat(17, 2, expected[k])) << k;
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(FunctionTestTool, SweepStopsAtARefusedValueOrAZeroInterval)
{
    FunctionEntry& f = define(110, QStringLiteral("Switch"), 0);
    f.FunctionXPIndex1 = 14;
    f.FunctionXPValue1 = 1;
    tool->StartScan(110, 1);
    flush();
    xp->clear();
    set("BoxWriteLowerLimit", QStringLiteral("0"));
    set("BoxWriteUpperLimit", QStringLiteral("300"));
    set("boxIncrDecr", QStringLiteral("100"));
    set("boxIntervalWrite", QStringLiteral("5"));
    click("CmdWriteInterval");
    ASSERT_TRUE(waitFor([&] { return !boxes.texts().isEmpty(); }));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Datatype is byte; Value must be 0 end 255")});
    EXPECT_FALSE(tool->IntervalTimer->isActive());
    EXPECT_EQ(text("boxWriteValueOnce"), QStringLiteral("300"));
    flush();
    EXPECT_EQ(dataSent(), (QList<QByteArray>{*buildDataInt(14, 1, 0), *buildDataInt(14, 1, 100),
                                             *buildDataInt(14, 1, 200)}));

    // An interval of 0, or none at all, does not start the sweep.
    for (const char* interval : {"0", "", "-20", "none"}) {
        set("boxIntervalWrite", QString::fromLatin1(interval));
        click("CmdWriteInterval");
        EXPECT_FALSE(tool->IntervalTimer->isActive()) << interval;
    }
    set("boxIntervalWrite", QStringLiteral("50"));
    click("CmdWriteInterval");
    EXPECT_TRUE(tool->IntervalTimer->isActive());
    set("boxIntervalWrite", QStringLiteral("0"));
    click("CmdWriteInterval");  // a running sweep stops
    EXPECT_FALSE(tool->IntervalTimer->isActive());
}

TEST_F(FunctionTestTool, CloseWithoutARunClosesEveryPort)
{
    define(51, QStringLiteral("Speed"), 4).FunctionXPIndex1 = 3;
    FunctionEntry& d = define(52, QStringLiteral("N1"), 7);
    d.FunctionFullName = QStringLiteral("#1:sim/n1\r\n");
    d.FunctionXPIndex1 = 1;
    d.FunctionXPValue1 = 5;
    CurrentPortUser = 3000;
    uint8_t slot = 1;
    int16_t port = -1;
    OpenSimPort(51, slot, port);
    tool->StartScan(52, 1);
    click("CmdRead");
    EXPECT_EQ(PortCount, 2);
    EXPECT_EQ(RrefCount, 1);
    click("CmdClose");
    EXPECT_EQ(PortCount, 0);
    EXPECT_EQ(RrefCount, 0);
    EXPECT_FALSE(tool->Timer1->isActive());
    EXPECT_FALSE(Forms::isLoaded<frmTestFunction>());
    EXPECT_EQ(tool->TestPort, -1);
}

TEST_F(FunctionTestTool, CloseDuringARunEndsOnlyTheToolsOwnPorts)
{
    // The running cockpit: a DATA port on group 3 and a subscribed dataref.
    define(51, QStringLiteral("Speed"), 4).FunctionXPIndex1 = 3;
    FunctionEntry& n1 = define(52, QStringLiteral("N1"), 7);
    n1.FunctionFullName = QStringLiteral("#1:sim/n1\r\n");
    n1.FunctionXPIndex1 = 1;
    n1.FunctionXPValue1 = 5;
    CurrentPortUser = 3000;
    for (int fn : {51, 52}) {
        uint8_t slot = 1;
        int16_t port = -1;
        OpenSimPort(int16_t(fn), slot, port);
        EnableReadSimPort(port);
    }
    runTables.Running = 1;

    // The tool: group 3 again, a group of its own, and a dataref of its own.
    define(53, QStringLiteral("Speed again"), 4).FunctionXPIndex1 = 3;
    define(54, QStringLiteral("Flaps"), 4).FunctionXPIndex1 = 8;
    FunctionEntry& egt = define(55, QStringLiteral("EGT"), 7);
    egt.FunctionFullName = QStringLiteral("#1:sim/egt[0]\r\n");
    egt.FunctionXPIndex1 = 1;
    egt.FunctionXPValue1 = 2;
    for (int fn : {53, 54, 55})
        tool->StartScan(int16_t(fn), 1);
    ASSERT_EQ(PortCount, 5);
    ASSERT_EQ(RrefCount, 2);
    flush();
    xp->clear();

    click("CmdClose");
    flush();
    EXPECT_EQ(PortCount, 5);
    EXPECT_EQ(PortReadEnabled[0], 1);
    EXPECT_EQ(PortReadEnabled[1], 1);
    for (int p : {2, 3, 4})
        EXPECT_EQ(PortReadEnabled[p], 0) << p;
    ASSERT_EQ(RrefCount, 1);
    EXPECT_EQ(RrefIndex[0], 1);
    EXPECT_EQ(RrefPath[0], QStringLiteral("sim/n1"));

    QList<QByteArray> sent;
    for (const auto& d : xp->datagrams())
        sent.append(d.bytes);
    EXPECT_TRUE(sent.contains(*buildSelPacket("USEL", 8)));
    EXPECT_FALSE(sent.contains(*buildSelPacket("USEL", 3)));
    EXPECT_TRUE(sent.contains(buildRref(QStringLiteral("sim/egt[0]"), 0, 4)));
    EXPECT_EQ(xp->datagramsOfKind("RREF").size(), 1);

    // The cockpit's ports still read.
    float v = 0;
    feedData(3, 0, 42);
    GetPort(0, v);
    EXPECT_EQ(v, 42.0f);
    feed(FakeXPlane::rrefDatagram({{1, 88.5f}}));
    GetPort(1, v);
    EXPECT_EQ(v, 88.5f);

    // A port number of the tool that an emptied table gave to someone else is left alone.
    tool = Forms::show<frmTestFunction>();
    CloseAllPorts();
    tool->StartScan(54, 1);
    ASSERT_EQ(tool->TestPort, 0);
    CloseAllPorts();
    CurrentPortUser = 3000;
    uint8_t slot = 1;
    int16_t port = -1;
    OpenSimPort(54, slot, port);
    ASSERT_EQ(port, 0);
    EnableReadSimPort(port);
    click("CmdClose");
    EXPECT_EQ(PortReadEnabled[0], 1);
}

TEST_F(FunctionTestTool, AHeldPortNumberOfAnotherUserIsNotWritten)
{
    define(51, QStringLiteral("Speed"), 4).FunctionXPIndex1 = 3;
    define(54, QStringLiteral("Flaps"), 4).FunctionXPIndex1 = 8;
    tool->StartScan(54, 1);
    ASSERT_EQ(tool->TestPort, 0);
    CloseAllPorts();  // e.g. the run window went to configuration
    CurrentPortUser = 3000;
    uint8_t slot = 1;
    int16_t port = -1;
    OpenSimPort(51, slot, port);
    ASSERT_EQ(port, 0);
    flush();
    xp->clear();
    set("boxWriteValueOnce", QStringLiteral("5"));
    click("CmdWriteOnce");
    flush();
    EXPECT_TRUE(dataSent().isEmpty());

    tool->StartScan(54, 1);
    click("CmdWriteOnce");
    ASSERT_TRUE(waitForData(1));
    EXPECT_EQ(dataSent().first(), *buildDataFloat(8, 0, 5));
}
