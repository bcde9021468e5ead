#include "SimlinkFixture.h"
#include "config/Constants.h"
#include "yokes/YokeInputs.h"

#include <array>
#include <cmath>

class SimlinkPorts : public SimlinkFixture {
protected:
    void SetUp() override
    {
        SimlinkFixture::SetUp();
        open();
    }
    // Opens fn on slot 1 with reading on, and forgets the DSEL it sent.
    int16_t openRead(int fn)
    {
        const int16_t p = openPort(fn);
        EnableReadSimPort(p);
        if (T.FunctionTable[fn].FunctionDataType != 7)
            nextDatagram();
        return p;
    }
    // Proves nothing more was sent: the next datagram is a marker USEL.
    void expectNothingSent()
    {
        SendUSEL(222);
        EXPECT_EQ(nextDatagram(), hex("5553454C30DE000000"));
    }
};

TEST_F(SimlinkPorts, OpeningRules)
{
    defineFunction(51, 4);
    int16_t port = 77;
    uint8_t slot = 0;
    OpenSimPort(0, slot, port);
    EXPECT_EQ(port, -1);
    port = 77;
    OpenSimPort(52, slot, port);  // free entry
    EXPECT_EQ(port, -1);
    port = 77;
    OpenSimPort(301, slot, port);
    EXPECT_EQ(port, 77);
    EXPECT_EQ(PortCount, 0);

    CurrentPortUser = 3000;
    slot = 0;
    OpenSimPort(51, slot, port);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(openPort(51, 2), 1);
    EXPECT_EQ(openPort(51, 3), 2);  // no duplicate test
    EXPECT_EQ(PortCount, 3);
    EXPECT_EQ(OpenPortCount, 3);
    EXPECT_EQ(PortFunction.size(), 4u);
    EXPECT_EQ(PortSeqNr[0], 1);
    EXPECT_EQ(PortSeqNr[2], 3);
    EXPECT_EQ(PortUsedBy[1], 3000);
    EXPECT_EQ(PortReadEnabled[1], 0);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(xp->datagrams().isEmpty());
}

TEST_F(SimlinkPorts, OpeningWarnsOfZeroScaling)
{
    defineFunction(60, 4, 3, 0, 0, 0, 0);
    EXPECT_EQ(openPort(60), 0);
    EXPECT_EQ(boxes.texts(),
              QStringList({QStringLiteral("Warning: Opening Function number : 60\r\nFunction contains division by zero."),
                           QStringLiteral("Warning: Opening Function number : 60\r\nFunction contains multiply by zero.")}));
}

TEST_F(SimlinkPorts, DatarefPortsSubscribeTheirSlotLine)
{
    defineFunction(70, 7);
    FunctionEntry& f = T.FunctionTable[70];
    f.FunctionFullName = QStringLiteral("#1:sim/one\r\n#2:sim/two[3]\r\n");
    f.FunctionXPIndex2 = 2;
    f.FunctionXPValue2 = 5;
    openPort(51);  // nothing defined: -1, no port
    defineFunction(51, 4);
    openPort(51);  // port 0
    EXPECT_EQ(openPort(70, 2), 1);
    ASSERT_EQ(RrefCount, 1);
    EXPECT_EQ(RrefIndex[0], 1);
    EXPECT_EQ(RrefFrequency[0], 5);
    EXPECT_EQ(RrefPath[0], QStringLiteral("sim/two[3]"));
    const QByteArray d = nextDatagram();
    EXPECT_EQ(d, buildRref(QStringLiteral("sim/two[3]"), 5, 1));
    // The simulator answers to our local port: the value lands in port 1.
    xp->setDataref(QStringLiteral("sim/two[3]"), 4.5f);
    ASSERT_TRUE(waitFor([] { return PortSingleValue[1] == 4.5f; }));

    // Frequency 0: written only, nothing subscribed.
    f.FunctionXPValue2 = 0;
    EXPECT_EQ(openPort(70, 2), 2);
    EXPECT_EQ(RrefCount, 1);
    // Enabling a dataref port sends no DSEL.
    EnableReadSimPort(2);
    DisableReadSimPort(2);
    expectNothingSent();
}

TEST_F(SimlinkPorts, DatarefLineThatCannotBeCutAsksAndSkipsTheSubscription)
{
    defineFunction(70, 7, 1, 5);
    T.FunctionTable[70].FunctionFullName = QStringLiteral("#1:sim/one");  // no CR LF
    boxes.queueYesNo(true);
    EXPECT_EQ(openPort(70), 0);
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("Error opening Sim Portnr: -1, Function Nr: 70\r\nContinue?: ")));
    EXPECT_EQ(RrefCount, 0);
    boxes.queueYesNo(false);
    int16_t port = 9;
    uint8_t slot = 1;
    OpenSimPort(70, slot, port);
    EXPECT_EQ(port, 9);
    ASSERT_EQ(hooks.dumps.size(), 1);
    EXPECT_EQ(hooks.dumps[0].reason, QStringLiteral("Open SimPort for Function: "));
    EXPECT_EQ(hooks.dumps[0].code, 70);
    EXPECT_EQ(hooks.ends, 0);
    expectNothingSent();
}

TEST_F(SimlinkPorts, EnableAndDisableSelectTheGroup)
{
    defineFunction(51, 1, 17, 2);
    const int16_t p = openPort(51);
    EXPECT_EQ(p, 0);
    EnableReadSimPort(p);
    EXPECT_EQ(nextDatagram(), hex("4453454C3011000000"));
    EXPECT_EQ(PortReadEnabled[0], 1);
    DisableReadSimPort(p);
    EXPECT_EQ(nextDatagram(), hex("5553454C3011000000"));
    EXPECT_EQ(PortReadEnabled[0], 0);
    // Numbers that are no open port change nothing.
    EnableReadSimPort(-1);
    EnableReadSimPort(5);
    DisableReadSimPort(1);
    NewSeqNr(7, 2);
    expectNothingSent();
    NewSeqNr(0, 3);
    EXPECT_EQ(PortSeqNr[0], 3);
}

TEST_F(SimlinkPorts, GetPortReadsEveryDatatype)
{
    struct Case {
        const char* name;
        int dataType;
        std::function<void(int)> store;
        float expected;
    };
    const std::vector<Case> cases = {
        {"Byte 200", 0, [](int p) { PortByteValue[p] = 200; }, -55},
        {"Byte 127", 0, [](int p) { PortByteValue[p] = 127; }, 127},
        {"Byte 255", 0, [](int p) { PortByteValue[p] = 255; }, 0},
        {"Byte 128", 0, [](int p) { PortByteValue[p] = 128; }, -127},
        {"Integer -5", 1, [](int p) { PortIntValue[p] = -5; }, -5},
        {"Unsigned -2", 2, [](int p) { PortIntValue[p] = -2; }, 65533},
        {"Unsigned -1", 2, [](int p) { PortIntValue[p] = -1; }, 65534},
        {"Unsigned 300", 2, [](int p) { PortIntValue[p] = 300; }, 300},
        {"Long", 3, [](int p) { PortLongValue[p] = 100000; }, 100000},
        {"Float", 4, [](int p) { PortSingleValue[p] = 1.25f; }, 1.25f},
        {"BCD 7700", 5, [](int p) { PortIntValue[p] = 7700; }, 7700},
        {"BCD 123", 5, [](int p) { PortIntValue[p] = 123; }, 123},
        {"BCD five digits", 5, [](int p) { PortIntValue[p] = 12345; }, 1234},
        {"Dataref", 7, [](int p) { PortSingleValue[p] = -3.5f; }, -3.5f},
    };
    int fn = 51;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defineFunction(fn, c.dataType);
        const int16_t p = openRead(fn);
        c.store(p);
        float v = 999;
        GetPort(p, v);
        EXPECT_EQ(v, c.expected);
        float raw = 999;
        EXPECT_TRUE(GetPortRaw(p, raw));
        EXPECT_EQ(raw, c.expected);
        ++fn;
    }
    // CMND and "Not Used!" leave the value alone.
    for (int type : {6, 8}) {
        defineFunction(fn, type);
        const int16_t p = openRead(fn++);
        float v = 42;
        GetPort(p, v);
        EXPECT_EQ(v, 42);
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SimlinkPorts, ScalingBothWays)
{
    defineFunction(51, 4, 3, 1, 10, 2, 4);
    const int16_t p = openRead(51);
    PortSingleValue[p] = 30;
    float v = 0;
    GetPort(p, v);
    EXPECT_EQ(v, 20);
    v = 20;
    PutPort(p, v);
    EXPECT_EQ(v, 30);
    EXPECT_EQ(nextDatagram(), *buildDataFloat(3, 1, 30));
    // Not enabled: the caller's value stays.
    DisableReadSimPort(p);
    nextDatagram();
    v = 5;
    GetPort(p, v);
    EXPECT_EQ(v, 5);
    // A zero divisor gives infinity, no failure.
    T.FunctionTable[51].FunctionDivisor = 0;
    EnableReadSimPort(p);
    nextDatagram();
    GetPort(p, v);
    EXPECT_TRUE(std::isinf(v));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SimlinkPorts, PutPortWritesEveryDatatype)
{
    const QString commands = QStringLiteral("#0:c/zero\r\n#3:c/three\r\n#9:c/nine\r\n");
    struct Case {
        const char* name;
        int dataType;
        float value;
        float callerAfter;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {"Byte", 0, 200, 200, *buildDataInt(3, 2, 200)},
        {"Integer clamps high", 1, 40000, 32767, *buildDataInt(3, 2, 32767)},
        {"Integer clamps low", 1, -40000, -32767, *buildDataInt(3, 2, -32767)},
        {"Integer half to even", 1, 2.5f, 2.5f, *buildDataInt(3, 2, 2)},
        {"Unsigned", 2, 1234, 1234, *buildDataInt(3, 2, 1234)},
        {"Long", 3, 1e6f, 1e6f, *buildDataFloat(3, 2, 1e6f)},
        {"Float", 4, -0.75f, -0.75f, *buildDataFloat(3, 2, -0.75f)},
        {"BCD", 5, 7700, 7700, *buildDataInt(3, 2, 7700)},
        {"CMND 12 is line 9", 6, 12, 9, QByteArray("CMND0c/nine")},
        {"CMND 3", 6, 3, 3, QByteArray("CMND0c/three")},
        {"CMND 0.4 is line 0", 6, 0.4f, 0.4f, QByteArray("CMND0c/zero")},
    };
    int fn = 51;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defineFunction(fn, c.dataType, 3, 2);
        T.FunctionTable[fn].FunctionFullName = commands;
        const int16_t p = openPort(fn);
        float v = c.value;
        PutPort(p, v);
        EXPECT_EQ(v, c.callerAfter);
        EXPECT_EQ(nextDatagram().toHex(' '), c.expected.toHex(' '));
        ++fn;
    }
    EXPECT_EQ(PortByteValue[0], 200);
    EXPECT_EQ(uint16_t(PortIntValue[7]), 0x7700);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SimlinkPorts, BcdKeepsFourDigitPatternsAbove7999)
{
    defineFunction(51, 5, 3, 0);
    const int16_t p = openPort(51);
    for (const auto& [value, pattern] : std::vector<std::pair<float, uint16_t>>{{8000, 0x8000}, {9999, 0x9999}, {123, 0x0123}}) {
        float v = value;
        PutPort(p, v);
        EXPECT_EQ(uint16_t(PortIntValue[p]), pattern);
        EXPECT_EQ(nextDatagram(), *buildDataInt(3, 0, int32_t(value)));
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SimlinkPorts, DatarefWriteUsesTheSlotLine)
{
    defineFunction(51, 7);
    T.FunctionTable[51].FunctionFullName = QStringLiteral("#1:sim/one\r\n#2:sim/two\r\n");
    const int16_t p = openPort(51, 2);
    float v = 1.5f;
    PutPort(p, v);
    EXPECT_EQ(nextDatagram(), *buildDref(QStringLiteral("sim/two"), 1.5f));
}

TEST_F(SimlinkPorts, MacrosKeepTheirValueAndSendNothing)
{
    defineFunction(51, 4, 3, 0, 0, 2, 1);
    T.FunctionTable[51].FunctionKind = 6;
    T.FunctionTable[51].FunctionMacroNr = 3;
    defineFunction(52, 4, 3, 0, 0, 2, 1);
    T.FunctionTable[52].FunctionKind = 6;
    T.FunctionTable[52].FunctionMacroNr = 4;
    const int16_t m3 = openRead(51);
    const int16_t m4 = openRead(52);
    float v = 17.6f;
    PutPort(m3, v);
    EXPECT_EQ(MacroValue, 18);
    v = -300.5f;
    PutPort(m4, v);
    EXPECT_EQ(PortIntValue[m4], -300);
    float got = 0;
    GetPort(m3, got);
    EXPECT_EQ(got, 18);  // unscaled
    GetPort(m4, got);
    EXPECT_EQ(got, -300);
    expectNothingSent();
}

TEST_F(SimlinkPorts, SlotsAndValueNumbersWithoutRoomSendNothing)
{
    defineFunction(51, 0, 3, 0);
    defineFunction(52, 0, 3, 9);  // value number 9: no such DATA value
    defineFunction(53, 7);
    T.FunctionTable[53].FunctionFullName = QStringLiteral("#1:sim/one\r\n");
    const int16_t a = openPort(51);
    const int16_t b = openPort(52);
    const int16_t c = openPort(53);
    NewSeqNr(a, 100);  // keystroke rows use 100
    NewSeqNr(c, 100);
    EnableReadSimPort(a);
    for (int16_t p : {a, b, c}) {
        float v = 5;
        PutPort(p, v);
    }
    EXPECT_EQ(PortByteValue[a], 0);
    EXPECT_EQ(PortByteValue[b], 0);
    expectNothingSent();
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SimlinkPorts, ConversionFailureYesGoesOnWithTheNextStep)
{
    defineFunction(51, 2, 3, 0);
    const int16_t p = openPort(51);
    float v = 40000;
    PutPort(p, v);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.texts()[0],
              QStringLiteral("Error at putting function:51, Port number: 0 to Simulator.\r\nError description: Overflow\r\n"
                             "Check function definition for limits and calculation (pre-add/multiply/divide).\r\nContinue?"));
    EXPECT_EQ(nextDatagram(), *buildDataInt(3, 0, 0));
    EXPECT_TRUE(hooks.dumps.isEmpty());
    EXPECT_EQ(hooks.ends, 0);
}

TEST_F(SimlinkPorts, ConversionFailureNoDumpsAndEndsTheProgram)
{
    defineFunction(51, 0, 3, 0);
    const int16_t p = openPort(51);
    boxes.queueYesNo(false);
    float v = 300;
    PutPort(p, v);
    ASSERT_EQ(hooks.dumps.size(), 1);
    EXPECT_EQ(hooks.dumps[0].reason, QStringLiteral("Put SimPort, Portnr: "));
    EXPECT_EQ(hooks.dumps[0].code, 0);
    EXPECT_EQ(hooks.dumps[0].value, 300);
    EXPECT_EQ(hooks.ends, 1);
    EXPECT_FALSE(WinsockUDP().isBound());
    ASSERT_TRUE(xp->waitForDatagrams(136));
    EXPECT_EQ(xp->datagrams().size(), 136);  // the stop-all, no DATA
    EXPECT_TRUE(xp->datagramsOfKind("DATA").isEmpty());
}

TEST_F(SimlinkPorts, NegativeBcdAsksWithTheGetText)
{
    defineFunction(51, 5, 3, 0);
    const int16_t p = openRead(51);
    PortIntValue[p] = -12;
    boxes.queueYesNo(false);
    float v = 1;
    GetPort(p, v);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.texts()[0],
              QStringLiteral("Error at getting function:51, Port number:0 from X-Plane.\r\nFunction name= F51\r\n"
                             "Error description: Type mismatch\r\n"
                             "Check function definition for limits and calculation (pre-add/multiply/divide).\r\nContinue?"));
    ASSERT_EQ(hooks.dumps.size(), 1);
    EXPECT_EQ(hooks.dumps[0].reason, QStringLiteral("Get SimPort, PortNr: "));
    EXPECT_EQ(hooks.ends, 1);
    EXPECT_EQ(v, 1);

    // The tools' raw read has its own OK message and leaves stopping to its caller.
    boxes.clear();
    open();
    EnableReadSimPort(p);
    nextDatagram();
    EXPECT_FALSE(GetPortRaw(p, v));
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("Error at getting Offset:51 Sequence number:1 from simulator")));
    EXPECT_EQ(hooks.ends, 1);
}

TEST_F(SimlinkPorts, OnlyOneQuestionAtATime)
{
    defineFunction(51, 5, 3, 0);
    defineFunction(52, 2, 3, 0);
    const int16_t a = openRead(51);
    const int16_t b = openPort(52);
    PortIntValue[a] = -1;
    int nested = 0;
    bool openInside = false;
    boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) {
        if (nested++ > 0)
            return;
        openInside = simlinkQuestionOpen();
        // A timer tick while the box is open runs into more failures.
        float v = 0;
        GetPort(a, v);
        float w = 70000;
        PutPort(b, w);
    };
    float v = 0;
    GetPort(a, v);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(openInside);
    EXPECT_FALSE(simlinkQuestionOpen());
}

TEST_F(SimlinkPorts, ForceFeedbackItems)
{
    for (int k = 0; k <= 17; ++k) {
        defineFunction(280 + k, 4, 20 + k, 0);
        FFBPorts[k] = openRead(280 + k);
        PortSingleValue[FFBPorts[k]] = float(k + 1) * (k % 2 ? -1 : 1);
    }
    for (int k = 0; k <= 20; ++k)
        GetPortFFB(int16_t(k));
    // Item k read k + 1, negative for odd k: a switch item holds whether it was above 0.
    const std::array<float, 18> got{float(FFBOnGround), float(FFBAPMaster), float(FFBHeadingHold),
                                    float(FFBAltitudeHold), FFBPitch, FFBRoll, FFBPitchTurbulence,
                                    FFBRollTurbulence, float(FFBStall), float(FFBOverspeed), FFBAPRoll,
                                    FFBAPPitch, FFBTrim, FFBParkingBrake, FFBGroundSpeed, FFBRudder,
                                    FFBLeftBrake, FFBRightBrake};
    const std::array<float, 18> expected{1, 0, 1, 0, 5, -6, 7, -8, 1, 0, 11, -12, 13, -14, 15, -16, 17, -18};
    EXPECT_EQ(got, expected);

    // The written items send their own input; any other item 0.
    const std::array<float*, 18> written{nullptr, nullptr, nullptr, nullptr, &FFBPitch, &FFBRoll,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         &FFBTrim, &FFBParkingBrake, nullptr, &FFBRudder, &FFBLeftBrake,
                                         &FFBRightBrake};
    for (int k = 0; k <= 17; ++k) {
        if (written[size_t(k)])
            *written[size_t(k)] = 2.5f + float(k);
    }
    FFBAPMaster = 1;
    for (int k = 0; k <= 17; ++k) {
        const float sent = k == 1 ? 1.0f : written[size_t(k)] ? 2.5f + float(k) : 0.0f;
        PutPortFFB(k);
        EXPECT_EQ(nextDatagram(), *buildDataFloat(20 + k, 0, sent)) << "item " << k;
    }

    boxes.queueYesNo(false);
    GetPortFFB(25);
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("Error getting FFB Port, Offset number: 25\r\nContinue?")));
    ASSERT_EQ(hooks.dumps.size(), 1);
    EXPECT_EQ(hooks.dumps[0].reason, QStringLiteral("Get FFBport, Offsetnr: "));
    EXPECT_EQ(hooks.dumps[0].code, 25);
    EXPECT_EQ(hooks.ends, 1);
    boxes.clear();
    PutPortFFB(-1);
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("Error writing to FFB Port, Offset number: -1\r\nContinue?")));
}

TEST_F(SimlinkPorts, CloseAllPortsEndsEverything)
{
    defineFunction(51, 4);
    defineFunction(70, 7, 1, 5);
    T.FunctionTable[70].FunctionFullName = QStringLiteral("#1:sim/one\r\n");
    openPort(51);
    openPort(70);
    nextDatagram();
    int cleared = 0;
    simlinkHooks.clearPortList = [&] { ++cleared; };
    CloseAllPorts();
    ASSERT_TRUE(xp->waitForDatagrams(seen + 137));
    const auto all = xp->datagrams();
    EXPECT_EQ(all.last().bytes, buildRref(QStringLiteral("sim/one"), 0, 1));
    EXPECT_EQ(PortCount, 0);
    EXPECT_EQ(OpenPortCount, 0);
    EXPECT_EQ(RrefCount, 0);
    EXPECT_EQ(PortFunction.size(), 1u);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(openPort(51), 0);
    // A port number kept from before reads nothing.
    float v = 3;
    GetPort(1, v);
    PutPort(1, v);
    EXPECT_EQ(v, 3);
}

TEST_F(SimlinkPorts, PortListLinesAndDetails)
{
    defineFunction(51, 4, 3, 1);
    T.FunctionTable[51].FunctionShortName = QStringLiteral("Speed");
    T.GaugeRecord[12].GaugeType = 1;
    T.GaugeTypeTable[1] = {1, QStringLiteral("Name1")};
    CurrentPortUser = 3000;
    openPort(51);
    openPort(51);
    openPort(51);
    CurrentPortUser = 12;
    openPort(51);
    const QString line = portListLine(3);
    EXPECT_EQ(line, QStringLiteral("003") + QString(9, ' ') + "ID:012" + QString(11, ' ') + "051  - 1" + QString(9, ' ') +
                        "--------Float---------" + QString(4, ' ') + "Speed");
    EXPECT_TRUE(portListLine(0).startsWith(QStringLiteral("000         INTRN           051")));
    QString gaugeName;
    GetGaugeTypeName(1, gaugeName);
    EXPECT_EQ(portDetailsText(line, 3),
              QStringLiteral("Gauge type: ") + gaugeName + "\r\n\r\nDATA (float), name: Speed\r\nIndex Nr: 3 Value Nr: 1");

    const std::vector<std::pair<int16_t, QString>> labels = {
        {1000, "IOM#1"}, {2000, "IOM#2"}, {3000, "INTRN"}, {4000, "ENGCl"}, {5000, "YOKES"}, {255, "ID:255"}, {6000, ""}, {0, ""}};
    for (const auto& [code, label] : labels)
        EXPECT_EQ(portUserLabel(code), label);

    defineFunction(70, 7, 1, 0);
    T.FunctionTable[70].FunctionFullName = QStringLiteral("#1:sim/w\r\n");
    defineFunction(71, 6);
    T.FunctionTable[71].FunctionFullName = QStringLiteral("#1:sim/cmd\r\n");
    defineFunction(72, 1);
    CurrentPortUser = 4000;
    const int16_t d = openPort(70);
    const int16_t c = openPort(71);
    const int16_t i = openPort(72);
    EXPECT_EQ(portDetailsText(portListLine(d), d),
              QStringLiteral("\r\nRREF Ident (Port#)= 4\r\nFrequency =0\r\nDataref= sim/w\r\nIt is a RREF Write only (DREF)."));
    EXPECT_EQ(portDetailsText(portListLine(c), c), QStringLiteral("\r\nCMND, Dataref= sim/cmd"));
    EXPECT_EQ(portDetailsText(portListLine(i), i), QString());
    EXPECT_TRUE(portListLine(i).contains(QStringLiteral("Integer       ")));
}
