// Yoke 1's switch functions as tick sequences through the loop, the master/slave
// swap through the windows, and the X-Plane command list of the switch page.
#include "TempDirFixture.h"
#include "WaitFor.h"
#include "YokeTestKit.h"
#include "peers/FakeXPlane.h"
#include "simlink/ConvertUDP.h"
#include "simlink/UdpReceiver.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/Serial.h"
#include "gaugebus/UnitOutputs.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeSwitches.h"
#include "yokes/YokeInputs.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmConfigY2.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>
#include <memory>

namespace {

// The simulated X-Plane, the link to it open.
struct Simulator {
    Simulator()
    {
        resetReceiver();
        resetUdpLink();
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp.port());
        T.LocalPortText = QStringLiteral("0");
        OpenUDP();
    }
    ~Simulator()
    {
        settle(20);
        resetUdpLink();
    }
    // Values written to a dataref, in order.
    QList<float> writes(const QByteArray& name)
    {
        QList<float> out;
        for (const auto& d : xp.datagrams())
            if (d.bytes.startsWith("DREF") && d.bytes.size() >= 9 + name.size() &&
                d.bytes.mid(9, name.size()) == name && d.bytes.at(9 + name.size()) == '\0') {
                float v;
                std::memcpy(&v, d.bytes.constData() + 5, 4);
                out.append(v);
            }
        return out;
    }
    FakeXPlane xp;
};

class YokeSwitchTicks : public YokeKit {
protected:
    void SetUp() override
    {
        YokeKit::SetUp();
        sim = std::make_unique<Simulator>();
        ASSERT_TRUE(sim->xp.isBound());
        defineFunctions(280, 297);
        // Items 1 (autopilot master) and 13 (parking brake) as datarefs the test can tell apart.
        for (int item : {1, 13}) {
            FunctionEntry& f = T.FunctionTable[size_t(280 + item)];
            f.FunctionDataType = 7;
            f.FunctionFullName = QStringLiteral("#1:kavix/ffb/item%1\r\n").arg(item);
        }
        openFFBItemPorts();
        installYokeSwitches(loop, [this] { ++swaps; });
        FFBAPMaster = 0;
        FFBParkingBrake = 0;
        runTables.TrimWheelRequest1 = 0;
        runTables.TrimWheelRequest2 = 0;
    }
    void TearDown() override
    {
        sim.reset();
        YokeKit::TearDown();
    }
    void assign(int sw, int fn) { T.Yoke1.SwitchFunction[size_t(sw)] = uint8_t(fn); }
    void press(int sw, int level = 1) { link.SwitchState[size_t(sw)] = uint8_t(level); }
    // Ticks; X-Plane's autopilot master reads back what was last written, as in a flight.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            loop.ProcessTimer_Timer();
            setItem(1, float(FFBAPMaster));
        }
    }
    // What reached the simulator for an item, after letting the datagrams arrive.
    QList<float> item(int k, int expected)
    {
        const QByteArray name = QByteArray("kavix/ffb/item") + QByteArray::number(k);
        waitFor([&] { return sim->writes(name).size() >= expected; }, expected > 0 ? 3000 : 80);
        settle(30);
        return sim->writes(name);
    }

    std::unique_ptr<Simulator> sim;
    int swaps = 0;
};

TEST_F(YokeSwitchTicks, TrimSwitchesStepEveryHeldTickHalfToEvenAndStopAtTheLimits)
{
    struct Case {
        int fn;
        float speed;
        int16_t start;
        int ticks;
        int16_t expected;
    };
    const Case cases[] = {
        {SwitchTrimUp, 20, 0, 49, 980},
        {SwitchTrimUp, 20, 0, 50, 1000},
        {SwitchTrimUp, 20, 0, 80, 1000},
        {SwitchTrimUp, 0, 0, 10, 0},
        {SwitchTrimDown, 20, 0, 60, -1000},
        {SwitchTrimDown, 12.5f, 0, 1, -12},   // -12.5 to the even -12
        {SwitchTrimDown, 12.5f, 0, 2, -24},   // -24.5 to the even -24
        {SwitchTrimUp, 12.5f, 1, 1, 14},      // 13.5 to the even 14
        {SwitchTrimUp, -30, 0, 60, -1000},    // a negative speed from a file is held as well
        {SwitchTrimDown, 1e30f, 0, 1, -1000},
    };
    assign(4, SwitchTrimUp);
    for (const Case& c : cases) {
        assign(4, c.fn);
        T.Yoke1.TrimSwitchSpeed = c.speed;
        loop.TrimValue = c.start;
        press(4);
        ticks(c.ticks);
        EXPECT_EQ(loop.TrimValue, c.expected) << c.fn << " " << c.speed << " " << c.ticks;
        press(4, 0);
        ticks(3);
        EXPECT_EQ(loop.TrimValue, c.expected) << "released";
    }
}

TEST_F(YokeSwitchTicks, AutopilotSwitchesActOnThePressEdgeWithOneMemoryPerFunction)
{
    assign(0, SwitchToggleAPMaster);
    press(0);
    ticks(3);
    EXPECT_EQ(FFBAPMaster, 1);
    press(0, 0);
    ticks(1);
    press(0);
    ticks(1);
    EXPECT_EQ(FFBAPMaster, 0);
    EXPECT_EQ(item(1, 2), (QList<float>{1, 0}));

    // Two switches with the same function, one held, one released: a press every tick.
    sim->xp.clear();
    assign(1, SwitchToggleAPMaster);
    press(1, 0);
    QList<int> seen;
    for (int i = 0; i < 4; ++i) {
        ticks(1);
        seen.append(FFBAPMaster);
    }
    // The first tick only brings the shared memory down; from then on every tick is a press.
    EXPECT_EQ(seen, (QList<int>{0, 1, 0, 1}));
    EXPECT_EQ(item(1, 3).size(), 3);

    sim->xp.clear();
    assign(0, SwitchEnableAPMaster);
    assign(1, SwitchDisableAPMaster);
    press(0, 0);
    press(1, 0);
    ticks(1);
    setItem(1, 0);
    press(0);
    ticks(2);
    EXPECT_EQ(FFBAPMaster, 1);
    press(1);
    ticks(2);
    EXPECT_EQ(FFBAPMaster, 0);
    EXPECT_EQ(item(1, 2), (QList<float>{1, 0}));
}

TEST_F(YokeSwitchTicks, TheParkingBrakeFollowsEveryChangeAndAPressedSwitchSendsOnTheFirstTick)
{
    assign(7, SwitchParkingBrake);
    press(7, 0);
    ticks(3);
    EXPECT_TRUE(item(13, 0).isEmpty());   // released at the start: nothing

    press(7);
    ticks(3);
    press(7, 0);
    ticks(2);
    EXPECT_EQ(item(13, 2), (QList<float>{1, 0}));
    EXPECT_EQ(FFBParkingBrake, 0.0f);

    // Already pressed when the window's loop starts afresh.
    sim->xp.clear();
    loop.reset();
    press(7);
    ticks(4);
    EXPECT_EQ(item(13, 1), (QList<float>{1}));
    EXPECT_EQ(FFBParkingBrake, 1.0f);
}

// Replies read between two ticks (one held for its verdict, replies read after a hold-up): each
// switch state they showed acts in turn on the functions that act on a press or a change, so a
// press read with its release acts once. A trim switch acts on the switch as it stands at the
// tick: a tap read whole between two ticks is held at neither.
TEST_F(YokeSwitchTicks, EveryStateTheRepliesShowedSinceTheLastTickActsInTurn)
{
    const auto reply = [](int word) { return yokeReply(500, 500, 0, 0, 3, word >> 8, word & 0xFF); };
    const auto read = [&](const QList<int>& words) {
        for (const int w : words)
            port.onBlock(CommPort::comEvReceive, reply(w), BlockCheck::WellFormed, true, 0, false, false);
    };
    assign(0, SwitchToggleAPMaster);
    assign(7, SwitchParkingBrake);
    assign(2, SwitchTrimUp);
    T.Yoke1.TrimSwitchSpeed = 20;
    read({0});
    ticks(2);
    const int16_t trimFrom = loop.TrimValue;
    // Pressed and released between two ticks, twice over, then two replies alike.
    read({0x01 | 0x80 | 0x04, 0});
    ticks(1);
    read({0x01 | 0x80 | 0x04, 0});
    ticks(1);
    read({0, 0});
    ticks(1);
    EXPECT_EQ(FFBAPMaster, 0) << "toggled once per press";
    EXPECT_EQ(item(1, 2), (QList<float>{1, 0}));
    EXPECT_EQ(item(13, 4), (QList<float>{1, 0, 1, 0}));
    EXPECT_EQ(loop.TrimValue, trimFrom) << "released at every tick";
}

// A switch held while another changes with every reply, two replies between two ticks: what acts
// while a switch is held acts once per tick, and every press of the other still acts.
TEST_F(YokeSwitchTicks, AHeldSwitchActsOncePerTickWhateverChangesBesideIt)
{
    const auto reply = [](int word) { return yokeReply(500, 500, 0, 0, 3, word >> 8, word & 0xFF); };
    assign(0, SwitchToggleAPMaster);
    assign(2, SwitchTrimUp);
    assign(3, SwitchCenterRollRight);
    T.Yoke1.TrimSwitchSpeed = 20;
    port.onBlock(CommPort::comEvReceive, reply(0), BlockCheck::WellFormed, true, 0, false, false);
    ticks(2);
    const int16_t trimFrom = loop.TrimValue;
    loop.RollCentreOffset = 0;
    const int held = 0x04 | 0x08;
    for (int t = 0; t < 5; ++t) {
        for (const int w : {held | 0x01, held})
            port.onBlock(CommPort::comEvReceive, reply(w), BlockCheck::WellFormed, true, 0, false, false);
        ticks(1);
    }
    EXPECT_EQ((loop.TrimValue - trimFrom) / 20, 5) << "a trim step per tick";
    EXPECT_NEAR(loop.RollCentreOffset, 1.0f, 1e-4) << "a centre step per tick";
    EXPECT_EQ(item(1, 5), (QList<float>{1, 0, 1, 0, 1})) << "every press toggles the autopilot";
}

// A yoke answers every frame: a reply that only a whole turn of its silence settled may still lack
// its last bytes. It moves no switch, position or force; the next reply acts on its own.
TEST_F(YokeSwitchTicks, AReplyOnlyASilentTurnSettledActsOnNothing)
{
    assign(7, SwitchParkingBrake);
    const auto onLine = [&](int roll, int force, int word, bool bySilence) {
        port.onBlock(CommPort::comEvReceive, yokeReply(roll, 500, force, 0, 3, word >> 8, word & 0xFF),
                     BlockCheck::WellFormed, true, 0, false, bySilence);
    };
    onLine(500, 0, 0, false);
    ticks(2);
    const int16_t roll = link.axes.Roll;
    onLine(900, 300, 0x80, true);
    ticks(2);
    EXPECT_EQ(link.axes.Roll, roll);
    EXPECT_EQ(link.axes.RollForce, 0);
    EXPECT_EQ(link.SwitchState[7], 0);
    EXPECT_EQ(item(13, 0), QList<float>{});
    onLine(900, 300, 0x80, false);
    ticks(2);
    EXPECT_NE(link.axes.Roll, roll);
    EXPECT_EQ(link.SwitchState[7], 1);
    EXPECT_EQ(item(13, 1), QList<float>{1});
}

TEST_F(YokeSwitchTicks, CentreOffsetsMoveBySpeedOverAHundredShownOnEveryCall)
{
    struct Case {
        int fn;
        float YokeLoopFields::*offset;
        const char* box;
        float speed;
        int ticks;
        float expected;
        const char* shown;
    };
    using L = YokeLoopFields;
    const Case cases[] = {
        {SwitchCenterPitchUp, &L::PitchCentreOffset, "BoxCenterElevator", 20, 5, -1.0f, "-1.0"},
        {SwitchCenterPitchDown, &L::PitchCentreOffset, "BoxCenterElevator", 20, 3, 0.6f, "0.6"},
        {SwitchCenterRollLeft, &L::RollCentreOffset, "boxCenterAilerons", 100, 60, -50.0f, "-50.0"},
        {SwitchCenterRollRight, &L::RollCentreOffset, "boxCenterAilerons", 100, 200, 50.0f, "50.0"},
        {SwitchCenterRollRight, &L::RollCentreOffset, "boxCenterAilerons", 0, 5, 0.0f, "0.0"},
    };
    for (const Case& c : cases) {
        loop.PitchCentreOffset = 0;
        loop.RollCentreOffset = 0;
        T.Yoke1.TrimSwitchSpeed = c.speed;
        assign(2, c.fn);
        press(2);
        ticks(c.ticks);
        EXPECT_NEAR(loop.*c.offset, c.expected, 1e-4) << c.fn;
        EXPECT_EQ(link.view.textOf(QString::fromLatin1(c.box)), c.shown) << c.fn;
        // Released: the box is written again with the value it holds.
        press(2, 0);
        link.view.setText(QString::fromLatin1(c.box), QString());
        ticks(1);
        EXPECT_EQ(link.view.textOf(QString::fromLatin1(c.box)), c.shown) << c.fn;
    }
}

TEST_F(YokeSwitchTicks, TrimWheelSwitchesSetAndClearTheirRequestBits)
{
    struct Case {
        int fn;
        int16_t RunTables::*word;
        int bit;
    };
    const Case cases[] = {
        {SwitchTrimWheelDown, &RunTables::TrimWheelRequest1, 1},
        {SwitchTrimWheelUp, &RunTables::TrimWheelRequest1, 2},
        {SwitchTrimWheelLeft, &RunTables::TrimWheelRequest2, 1},
        {SwitchTrimWheelRight, &RunTables::TrimWheelRequest2, 2},
    };
    for (const Case& c : cases) {
        assign(9, c.fn);
        runTables.*c.word = 0;
        press(9);
        ticks(1);
        EXPECT_EQ(runTables.*c.word, c.bit) << c.fn;
        // The other bit stays; released clears only this one and anything above 8.
        runTables.*c.word = int16_t(runTables.*c.word | (3 - c.bit) | 0x30);
        press(9, 0);
        ticks(1);
        EXPECT_EQ(runTables.*c.word, 3 - c.bit) << c.fn;
    }
}

TEST_F(YokeSwitchTicks, TrimWheelSwitchesReachTheBusTrimWheelUnitsFrames)
{
    // Two motorized trim wheels on the gauge bus: elevator (function 17) and ailerons.
    defineFunctions(17, 20);
    struct Wheel {
        int id;
        int fn;
    };
    const Wheel wheels[] = {{110, 17}, {111, 18}};
    runTables.Unit.clear();
    for (Wheel wh : wheels) {
        T.GaugeRecord[wh.id].GaugeType = 140;
        T.GaugeRecord[wh.id].GaugeFunction1 = int16_t(wh.fn);
        ActiveUnit u;
        u.ActiveGaugeID = int16_t(wh.id);
        uint8_t slot = 1;
        int16_t p1 = NoSimPort;
        OpenSimPort(int16_t(wh.fn), slot, p1);
        slot = 1;
        int16_t p2 = NoSimPort;
        OpenSimPort(int16_t(20), slot, p2);   // the simulator does not drive the wheel
        u.GaugePort1 = p1;
        u.GaugePort2 = p2;
        u.LastSent4 = 0;
        runTables.Unit.push_back(u);
        runTables.GaugePortC[wh.id] = 0;
        runTables.GaugePortB[wh.id] = 512;
    }
    runTables.ActiveMax = 1;
    // One yoke tick, then one bus tick of each wheel: the command 9 values each wheel got.
    auto busTick = [&] {
        std::array<QList<int>, 2> sent;
        for (int i = 0; i < 2; ++i) {
            BeginBusTick();
            UnitOutputs(i);
            const QByteArray& out = BusTickFrames();
            for (int k = 0; k + 7 <= out.size(); k += 7) {
                const auto d = GaugeFrames::decodeCommandFrame(out.mid(k + 1, 6));
                if (d && d->command == 9) {
                    sent[size_t(i)].append(d->value);
                    runTables.GaugePortC[d->busID] = int16_t(d->value);   // the unit takes the mode
                }
            }
        }
        return sent;
    };
    struct Case {
        int fn;
        int wheel;
        int mode;
    };
    for (Case c : {Case{SwitchTrimWheelDown, 0, 1}, Case{SwitchTrimWheelUp, 0, 2}, Case{SwitchTrimWheelLeft, 1, 1},
                   Case{SwitchTrimWheelRight, 1, 2}}) {
        assign(5, c.fn);
        press(5);
        ticks(1);
        auto sent = busTick();
        EXPECT_EQ(sent[size_t(c.wheel)], QList<int>{c.mode}) << c.fn;
        EXPECT_TRUE(sent[size_t(1 - c.wheel)].isEmpty()) << c.fn;
        ticks(1);
        EXPECT_TRUE(busTick()[size_t(c.wheel)].isEmpty()) << "held";
        press(5, 0);
        ticks(1);
        EXPECT_EQ(busTick()[size_t(c.wheel)], QList<int>{0}) << c.fn;
    }
}

TEST_F(YokeSwitchTicks, TheCommandSwitchSendsItsStoredCommandOnThePressOnly)
{
    assign(11, SwitchXplaneCommand);
    T.Yoke1.SwitchCommand[11] = QStringLiteral("#0:sim/lights/landing_lights_toggle\r\n");
    press(11);
    ticks(4);
    press(11, 0);
    ticks(1);
    ASSERT_TRUE(waitFor([&] { return !sim->xp.datagramsOfKind("CMND").isEmpty(); }));
    settle(40);
    const auto cmnd = sim->xp.datagramsOfKind("CMND");
    ASSERT_EQ(cmnd.size(), 1);
    EXPECT_EQ(cmnd[0].bytes, QByteArray("CMND0sim/lights/landing_lights_toggle"));
}

TEST_F(YokeSwitchTicks, AsSlaveTheSwitchesActOnlyWhenEnabledAndTheSwapNeedsASecondYokeThatAnswers)
{
    assign(0, SwitchMasterSlave);
    auto swapPress = [&] {
        press(0, 0);
        ticks(1);
        press(0);
        ticks(2);
    };
    T.ComPortYoke2 = 0;
    swapPress();
    EXPECT_EQ(swaps, 0);
    // Configured but never answering: yoke 1 would follow frozen positions.
    T.ComPortYoke2 = 6;
    swapPress();
    EXPECT_EQ(swaps, 0);
    link2.MSComm1_OnComm(CommPort::comEvReceive, yokeReply(512, 512));
    swapPress();
    EXPECT_EQ(swaps, 1);
    // Silent again for a second: no swap to slave, but a slave may always take the master role back.
    ticks(YokeWatchdogTicks);
    swapPress();
    EXPECT_EQ(swaps, 1);
    YokeState.Yoke1Slave = 1;
    T.Yoke1.EnableSwitches = 1;
    swapPress();
    EXPECT_EQ(swaps, 2);
    YokeState.Yoke1Slave = 0;
    T.Yoke1.EnableSwitches = 0;

    assign(1, SwitchTrimUp);
    T.Yoke1.TrimSwitchSpeed = 10;
    YokeState.Yoke1Slave = 1;
    press(1);
    T.Yoke1.EnableSwitches = 0;
    ticks(2);
    EXPECT_EQ(loop.TrimValue, 0);
    T.Yoke1.EnableSwitches = 1;
    ticks(2);
    EXPECT_EQ(loop.TrimValue, 20);
}

// ---- the windows: the swap and the command panel ------------------------------------------------

class YokeSwitchWindow : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        resetTables();
        resetSimPorts();
        resetYokeState();
        YokeLinkOf(1).reset();
        YokeLinkOf(2).reset();
        Yoke1Loop().reset();
        Yoke2LoopOf().reset();
        T.Yoke1.CalibrationSaved = {100, 900, 100, 900, 0};
        // With a standby time of 0 the loop asks for power every tick and never reaches the switches.
        T.Yoke1.StandbyTimer = 200;
        T.Yoke1.DeadbandAil = 2;
        T.Yoke1.DeadbandElev = 2;
        Forms::destroy<frmConfigY1>();
        w = Forms::get<frmConfigY1>();
        w->Form_Load();
        w->Form_Activate();
    }
    void TearDown() override
    {
        w->cmdStop_Click();
        if (auto* y2 = Forms::existing<frmConfigY2>())
            y2->cmdStop_Click();
        TempDirFixture::TearDown();
    }
    template <class W>
    W* child(const QString& name)
    {
        W* c = w->findChild<W*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    void writeFile(const QByteArray& bytes)
    {
        QFile f(XplaneCommandsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList listed()
    {
        QStringList out;
        for (int i = 0; i < w->ListXplaneCmnds->count(); ++i)
            out.append(w->ListXplaneCmnds->item(i)->text());
        return out;
    }
    ScriptedBoxes boxes;
    frmConfigY1* w = nullptr;
};

TEST_F(YokeSwitchWindow, TheSwapGivesTheMasterFFBAndTheSlaveServoBothWays)
{
    T.ComPortYoke2 = 6;
    T.Yoke1.SwitchFunction[3] = SwitchMasterSlave;
    YokeLink& l = YokeLinkOf(1);
    struct Step {
        int yoke1Slave, yoke1Mode, yoke2Slave, yoke2Mode, masterIndex;
    };
    const Step steps[] = {{1, ModeServo, 0, ModeFFB, 1}, {0, ModeFFB, 1, ModeServo, 0}};
    // Through each start-up and power-on: the switches act once the loop is steady.
    // Yoke 2 answers all along.
    auto ticks = [] {
        for (int i = 0; i < 10; ++i) {
            YokeLinkOf(2).MSComm1_OnComm(CommPort::comEvReceive, yokeReply(512, 512));
            Yoke1Loop().ProcessTimer_Timer();
        }
    };
    T.Yoke1.EnableSwitches = 1;   // as slave too, so the swap can come back
    ticks();
    ASSERT_EQ(Yoke1Loop().StartPhase, 0);
    for (const Step& s : steps) {
        l.SwitchState[3] = 1;
        ticks();   // held: one swap only
        l.SwitchState[3] = 0;
        ticks();
        EXPECT_EQ(YokeState.Yoke1Slave, s.yoke1Slave);
        EXPECT_EQ(YokeState.Yoke1Mode, s.yoke1Mode);
        EXPECT_EQ(YokeState.Yoke2Slave, s.yoke2Slave);
        EXPECT_EQ(YokeState.Yoke2Mode, s.yoke2Mode);
        EXPECT_EQ(YokeState.YokeMasterIndex, s.masterIndex);
        EXPECT_EQ(child<QLineEdit>("boxYokeAssignment")->text(), s.yoke1Slave ? "Slave" : "Master");
    }
    // No second yoke: yoke 1 stays master in its mode.
    T.ComPortYoke2 = 0;
    l.SwitchState[3] = 1;
    ticks();
    EXPECT_EQ(YokeState.Yoke1Slave, 0);
    EXPECT_EQ(YokeState.Yoke1Mode, ModeFFB);
}

TEST_F(YokeSwitchWindow, PickingXPlaneCommandFillsThePanelFromListOrIndicator)
{
    T.Yoke1.SwitchCommand[6] = QStringLiteral("#0:sim/a\r\n");
    T.Yoke1.SwitchCommand[9] = QStringLiteral("#0:sim/b\r\n");
    child<QComboBox>(elementName("ComboSwitchFunction", 6))->setCurrentIndex(SwitchXplaneCommand);
    EXPECT_EQ(T.Yoke1.SwitchFunction[6], SwitchXplaneCommand);
    EXPECT_EQ(w->boxSwitchNumber->text(), "6");
    EXPECT_EQ(w->boxSelectedCommand->text(), T.Yoke1.SwitchCommand[6]);
    // Another function leaves the panel as it was.
    child<QComboBox>(elementName("ComboSwitchFunction", 2))->setCurrentIndex(SwitchTrimUp);
    EXPECT_EQ(T.Yoke1.SwitchFunction[2], SwitchTrimUp);
    EXPECT_EQ(w->boxSwitchNumber->text(), "6");
    // The indicator of a switch whose list shows the command function.
    child<QComboBox>(elementName("ComboSwitchFunction", 9))->blockSignals(true);
    child<QComboBox>(elementName("ComboSwitchFunction", 9))->setCurrentIndex(SwitchXplaneCommand);
    child<QComboBox>(elementName("ComboSwitchFunction", 9))->blockSignals(false);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(child<QLineEdit>(elementName("SwitchIndicator", 9)), &click);
    EXPECT_EQ(T.Yoke1.SwitchFunction[9], SwitchXplaneCommand);
    EXPECT_EQ(w->boxSwitchNumber->text(), "9");
    EXPECT_EQ(w->boxSelectedCommand->text(), T.Yoke1.SwitchCommand[9]);
}

TEST_F(YokeSwitchWindow, TheCommandFileIsReadAsFieldsAndABadOneSaysSo)
{
    const QString error = QStringLiteral(
        "=============== File with X-Plane commands (Xplane_commands.txt) not found or Incorrect ===============");
    struct Case {
        const char* name;
        QByteArray file;   // empty: no file
        QStringList lines;
        int count;
    };
    const Case cases[] = {
        {"good", "List of Xplane Commands\r\n3\r\nsim/a Pause\r\nsim/b\r\nsim/c\r\n",
         {"0000 sim/a Pause", "0001 sim/b", "0002 sim/c"}, 3},
        {"quoted, commas", "\"List of Xplane Commands\",2\r\n\"sim/x, with comma\",  sim/y  \r\n",
         {"0000 sim/x, with comma", "0001 sim/y"}, 2},
        {"bad header", "List of X-Plane Commands\r\n1\r\nsim/a\r\n", {error}, 0},
        {"count not a number", "List of Xplane Commands\r\nmany\r\nsim/a\r\n", {error}, 0},
        {"short count", "List of Xplane Commands\r\n5\r\nsim/a\r\nsim/b\r\n", {"0000 sim/a", "0001 sim/b", error}, 2},
        {"no file", "", {error}, 0},
    };
    for (const Case& c : cases) {
        QFile::remove(XplaneCommandsFile);
        if (!c.file.isEmpty())
            writeFile(c.file);
        w->ListXplaneCmnds->addItem(QStringLiteral("stale"));
        child<QPushButton>("cmdGetCommands")->click();
        EXPECT_EQ(listed(), c.lines) << c.name;
        EXPECT_EQ(w->CommandCount, c.count) << c.name;
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(YokeSwitchWindow, ListClickSearchAndSetWorkOnTheLines)
{
    writeFile("List of Xplane Commands\r\n4\r\nsim/lights/Landing_on Lights on\r\nsim/autopilot/hdg\r\n"
              "sim/lights/taxi_on\r\nsim/flaps/up\r\n");
    child<QPushButton>("cmdGetCommands")->click();
    // A click: from the sixth character, one short of the end.
    w->ListXplaneCmnds->setCurrentRow(1);
    EXPECT_EQ(w->boxSelectedCommand->text(), "sim/autopilot/hd");

    w->SearchText->setText(QStringLiteral("LIGHTS"));
    struct Step {
        int row;
        int16_t next;
    };
    for (Step s : {Step{0, 1}, Step{2, 3}, Step{0, 1}}) {
        child<QPushButton>("CmdsearchCmnd")->click();
        EXPECT_EQ(w->ListXplaneCmnds->currentRow(), s.row);
        EXPECT_EQ(w->SearchPosition, s.next);
    }
    EXPECT_EQ(w->boxSelectedCommand->text(), "sim/lights/Landing_on Lights o");
    w->SearchText->setText(QStringLiteral("nothing"));
    child<QPushButton>("CmdsearchCmnd")->click();
    EXPECT_EQ(w->ListXplaneCmnds->currentRow(), 3);
    EXPECT_EQ(w->SearchPosition, 3);
    child<QPushButton>("CmdsearchCmnd")->click();   // starts again at 0
    EXPECT_EQ(w->ListXplaneCmnds->currentRow(), 3);

    // Set: the text up to the first blank, wrapped, for switch 0..15 only.
    struct SetCase {
        const char* number;
        const char* selected;
        int sw;                // -1: refused
        const char* stored;
    };
    const SetCase sets[] = {
        {"4", "sim/lights/Landing_on Lights o", 4, "#0:sim/lights/Landing_on\r\n"},
        {"15", "sim/flaps/up", 15, "#0:sim/flaps/up\r\n"},
        {"16", "sim/flaps/up", -1, nullptr},
        {"-1", "sim/flaps/up", -1, nullptr},
        {"x", "sim/flaps/up", -1, nullptr},
        {"", "sim/flaps/up", -1, nullptr},
    };
    for (const SetCase& c : sets) {
        boxes.clear();
        const auto before = T.Yoke1.SwitchCommand;
        w->boxSwitchNumber->setText(QString::fromLatin1(c.number));
        w->boxSelectedCommand->setText(QString::fromLatin1(c.selected));
        child<QPushButton>("cmdSetCommandForSwitch")->click();
        if (c.sw < 0) {
            EXPECT_EQ(boxes.count(), 1) << c.number;
            EXPECT_EQ(T.Yoke1.SwitchCommand, before) << c.number;
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty());
            EXPECT_EQ(T.Yoke1.SwitchCommand[size_t(c.sw)], QString::fromLatin1(c.stored));
        }
    }
    // The stored line set again is wrapped a second time (it holds no blank).
    w->boxSwitchNumber->setText(QStringLiteral("15"));
    w->boxSelectedCommand->setText(T.Yoke1.SwitchCommand[15]);
    child<QPushButton>("cmdSetCommandForSwitch")->click();
    EXPECT_EQ(T.Yoke1.SwitchCommand[15], "#0:#0:sim/flaps/up\r\n\r\n");
}

TEST_F(YokeSwitchWindow, ASearchInAShortFileNeverSelectsTheErrorLine)
{
    writeFile("List of Xplane Commands\r\n9\r\nsim/a\r\nsim/b\r\n");
    child<QPushButton>("cmdGetCommands")->click();
    ASSERT_EQ(w->ListXplaneCmnds->count(), 3);
    w->SearchText->setText(QStringLiteral("Incorrect"));
    for (int i = 0; i < 3; ++i) {
        child<QPushButton>("CmdsearchCmnd")->click();
        EXPECT_LE(w->ListXplaneCmnds->currentRow(), 1);
    }
}

TEST_F(YokeSwitchWindow, TestCommandSendsTheSelectedLinesCommandOverAReopenedLink)
{
    Simulator sim;
    ASSERT_TRUE(sim.xp.isBound());
    writeFile("List of Xplane Commands\r\n2\r\nsim/view/forward Look ahead\r\nsim/view/left\r\n");
    child<QPushButton>("cmdGetCommands")->click();
    CloseUDP();
    w->ListXplaneCmnds->setCurrentRow(0);
    child<QPushButton>("cmdTestCommand")->click();
    w->ListXplaneCmnds->setCurrentRow(1);
    child<QPushButton>("cmdTestCommand")->click();
    ASSERT_TRUE(waitFor([&] { return sim.xp.datagramsOfKind("CMND").size() >= 2; }));
    const auto cmnd = sim.xp.datagramsOfKind("CMND");
    EXPECT_EQ(cmnd[0].bytes, QByteArray("CMND0sim/view/forward"));
    EXPECT_EQ(cmnd[1].bytes, QByteArray("CMND0sim/view/left"));
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A line too short to hold a command: the message, nothing sent.
    sim.xp.clear();
    w->ListXplaneCmnds->addItem(QStringLiteral("0002"));
    w->ListXplaneCmnds->setCurrentRow(2);
    child<QPushButton>("cmdTestCommand")->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Incorrect X-Plane command; Cannot be copied"});
    settle(60);
    EXPECT_TRUE(sim.xp.datagramsOfKind("CMND").isEmpty());
}

} // namespace
