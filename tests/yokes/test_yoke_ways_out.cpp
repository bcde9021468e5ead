// Yoke 2's start-up and the safe frames every way out leaves both yokes with, on
// pseudo-terminals with simulated yokes.
#include "ScriptedBoxes.h"
#include "WaitFor.h"
#include "gaugebus/SerialTestKit.h"
#include "platform/CommPort.h"
#include "peers/SimYoke.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeStartup.h"
#include "yokes/YokeSwitches.h"
#include "yokes/frmConfigY1.h"
#include "yokes/frmConfigY2.h"

#include <QLineEdit>
#include <QTimer>

namespace {

class YokeWaysOut : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        mapPort(5, yoke1.slavePath());
        mapPort(6, yoke2.slavePath());
        T.ComPortYoke1 = 5;
        T.ComPortYoke2 = 6;
        T.Yoke1.StandbyTimer = 200;
        T.Yoke1.SensCentreAil = 100;
        T.Yoke1.CalibrationSaved = {100, 900, 100, 900, 0};
        T.Yoke2.CalibrationSaved = {100, 900, 100, 900, 0};
        for (YokeCalibration* c : {&YokeState.Yoke1Cal, &YokeState.Yoke2Cal}) {
            c->ElevMin = c->AilMin = 100;
            c->ElevMax = c->AilMax = 900;
            c->derive();
        }
        y1 = Forms::get<frmConfigY1>();
        y2 = Forms::get<frmConfigY2>();
        y1->Form_Activate();
    }
    void TearDown() override
    {
        y1->cmdStop_Click();
        y2->cmdStop_Click();
        SerialLinesFixture::TearDown();
    }
    static QList<int> commands(const SimYoke& y, int from = 0)
    {
        QList<int> out;
        for (int i = from; i < y.frames().size(); ++i)
            out.append(y.frames()[i].command);
        return out;
    }

    SimYoke yoke1;
    SimYoke yoke2;
    ScriptedBoxes boxes;
    frmConfigY1* y1 = nullptr;
    frmConfigY2* y2 = nullptr;
};

TEST_F(YokeWaysOut, YokeTwoGetsExactlyThreeStartFramesAddressedZero)
{
    T.Yoke2.MaxForceFFBAil = 100;
    T.Yoke2.MaxForceFFBElev = 50;
    YokeState.Yoke2Mode = ModeFFB;
    y2->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke2.frames().size() >= 3; }));
    settle(300);
    EXPECT_EQ(commands(yoke2), QList<int>({11, 9, 10}));
    for (const SimYoke::Frame& f : yoke2.frames())
        EXPECT_EQ(f.address, 0);
    EXPECT_EQ(yoke2.frames()[0].values, (std::array<int, 4>{500, 0, 500, 0}));
    EXPECT_EQ(yoke2.frames()[2].values[0], 511);
    EXPECT_EQ(yoke2.frames()[2].values[2], 256);
    EXPECT_TRUE(y2->ProcessTimer->isActive());   // running: the timer stays on, sending nothing
    // OFF: zero maximum forces; while stopped the timer ends with the sequence.
    y2->cmdStop_Click();
    yoke2.clearFrames();
    y2->OptionOFF_Click();
    ASSERT_TRUE(waitFor([&] { return !y2->ProcessTimer->isActive(); }));
    ASSERT_EQ(commands(yoke2), QList<int>({11, 9, 10}));
    EXPECT_EQ(yoke2.frames()[2].values[0], 0);
    EXPECT_EQ(yoke2.frames()[2].values[2], 0);
    EXPECT_EQ(y2->link.view.backOf("BoxCenterActive"), YokeGreen);
    EXPECT_TRUE(yoke1.frames().isEmpty());
}

TEST_F(YokeWaysOut, ANewYokeTwoSequenceDropsFramesLeftFromAnEarlierOne)
{
    // The port is closed: the first sequence's frames stay pending.
    Yoke2Loop& loop = Yoke2LoopOf();
    loop.start();
    loop.ProcessTimer_Timer();
    loop.ProcessTimer_Timer();
    EXPECT_EQ(loop.link.PendingOutput.size(), 26);
    OpenSerialPorts();
    YokeState.Yoke2Mode = ModeOff;
    loop.start();
    loop.ProcessTimer_Timer();
    ASSERT_TRUE(waitFor([&] { return yoke2.frames().size() >= 1; }));
    settle(100);
    EXPECT_EQ(commands(yoke2), QList<int>({11}));
}

TEST_F(YokeWaysOut, MasterAndSlaveSetTheRolesAndAssignments)
{
    y1->cmdSetSlave_Click();
    EXPECT_EQ(YokeState.Yoke1Slave, 1);
    y2->cmdSetMaster_Click();
    EXPECT_EQ(YokeState.YokeMasterIndex, 1);
    EXPECT_EQ(y2->boxYokeAssignment->text(), "Master");
    y2->cmdSetSlave_Click();
    EXPECT_EQ(YokeState.YokeMasterIndex, 1);   // a slave button leaves the index
    EXPECT_EQ(YokeState.Yoke2Slave, 1);
    y1->cmdSetMaster_Click();
    EXPECT_EQ(YokeState.YokeMasterIndex, 0);
    EXPECT_EQ(y1->boxYokeAssignment->text(), "Master");
}

TEST_F(YokeWaysOut, RunOpensOnlyItsOwnYokesPort)
{
    SimUnit bus;
    mapPort(1, bus.slavePath());
    T.ComPortBus = 1;
    OpenSerialPorts();
    // Another device's port closed on purpose, yoke 1's closed too.
    SerialControl(SerialDevice::Bus).setPortOpen(false);
    y1->MSComm1.setPortOpen(false);
    y1->cmdRun_Click();
    EXPECT_TRUE(y1->MSComm1.PortOpen());
    EXPECT_EQ(y1->MSComm1.Settings(), QStringLiteral("38400,N,8,2"));
    EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());
    EXPECT_TRUE(y2->MSComm1.PortOpen());
    ASSERT_TRUE(waitFor([&] { return yoke1.frames().size() >= 1; }));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(YokeWaysOut, StopLeavesYokeOneAtItsCentresWithoutForce)
{
    OpenSerialPorts();
    y1->OptionCentre_Click();
    y1->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke1.frames().size() >= 10; }));
    y1->cmdStop_Click();
    settle(120);
    const int n = int(yoke1.frames().size());
    ASSERT_GE(n, 3);
    EXPECT_EQ(commands(yoke1, n - 3), QList<int>({11, 14, 13}));
    EXPECT_EQ(yoke1.frames()[n - 3].values, (std::array<int, 4>{500, 0, 500, 0}));
    EXPECT_EQ(yoke1.frames()[n - 2].values[0], 2);
    EXPECT_EQ(yoke1.frames()[n - 1].values[0], 2);
    EXPECT_EQ(yoke1.frames()[n - 1].address, 15);
    EXPECT_TRUE(y1->MSComm1.PortOpen());
}

TEST_F(YokeWaysOut, EveryWayOutSendsTheSafeFramesBeforeThePortsClose)
{
    OpenSerialPorts();
    y1->OptionFFB_Click();
    y1->cmdRun_Click();
    YokeState.Yoke2Mode = ModeCentre;
    y2->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke1.frames().size() >= 8 && yoke2.frames().size() >= 3; }));
    const int n1 = int(yoke1.frames().size());
    const int n2 = int(yoke2.frames().size());
    // The run window's Exit and Configuration button, a "No" that ends the program and
    // a value that cannot be packed all close the serial ports through here.
    CloseSerialPorts();
    EXPECT_FALSE(y1->MSComm1.PortOpen());
    EXPECT_FALSE(y2->MSComm1.PortOpen());
    ASSERT_TRUE(waitFor([&] { return commands(yoke1, n1).mid(commands(yoke1, n1).size() - 3) == QList<int>({11, 14, 13}); }));
    ASSERT_TRUE(waitFor([&] { return commands(yoke2, n2) == QList<int>({11, 10}); }));
    EXPECT_EQ(yoke1.frames().last().values[0], 2);
    EXPECT_EQ(yoke2.frames().last().values, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(yoke2.frames()[n2].values[1], 0);
    EXPECT_EQ(yoke2.frames()[n2].address, 0);
}

// ---- the master/slave swap of yoke 1's switch ---------------------------------------------------

class YokeSwap : public YokeWaysOut, public testing::WithParamInterface<bool> {};

TEST_P(YokeSwap, SwitchThreeMakesYokeOneTheSlaveOnlyOfAYokeTwoThatAnswers)
{
    const bool answers = GetParam();
    if (answers)
        yoke2.replyEvery(40);
    else
        yoke2.reply = SimYoke::Reply::None;
    T.Yoke1.SwitchFunction[3] = SwitchMasterSlave;
    OpenSerialPorts();
    y1->cmdSetMaster_Click();
    y1->OptionFFB_Click();
    y1->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return Yoke1Loop().StartPhase == 0 && yoke1.frames().size() >= 8; }));
    yoke1.switchLow = 0x08;   // switch 3 pressed, and held
    if (answers) {
        ASSERT_TRUE(waitFor([&] { return YokeState.Yoke1Slave == 1; }));
        EXPECT_EQ(YokeState.Yoke1Mode, ModeServo);
        EXPECT_EQ(YokeState.YokeMasterIndex, 1);
        return;
    }
    // Well past a second of yoke 2's silence, with the switch held all along.
    const int pressedAt = int(yoke1.frames().size());
    ASSERT_TRUE(waitFor([&] { return yoke1.frames().size() >= pressedAt + 40; }));
    EXPECT_EQ(YokeLinkOf(1).SwitchState[3], 1);
    EXPECT_EQ(YokeState.Yoke1Slave, 0);
    EXPECT_EQ(YokeState.Yoke1Mode, ModeFFB);
    EXPECT_EQ(YokeState.YokeMasterIndex, 0);
    EXPECT_EQ(y1->boxYokeAssignment->text(), "Master");
}

INSTANTIATE_TEST_SUITE_P(YokeTwo, YokeSwap, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Answers" : "Silent"; });

} // namespace
