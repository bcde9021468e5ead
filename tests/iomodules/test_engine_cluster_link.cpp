#include "gaugebus/SerialTestKit.h"

#include "iomodules/EcClock.h"
#include "iomodules/ui/frmStatusEC.h"
#include "peers/BusUnits.h"

#include <QLineEdit>
#include <QTimer>

namespace {

class IomodulesEngineCluster : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        ASSERT_TRUE(unit.isValid());
        mapPort(3, unit.slavePath());
        T.ComPortEC = 3;
        w = Forms::get<frmStatusEC>();
        w->cmdStop_Click();
    }
    void TearDown() override
    {
        w->cmdStop_Click();
        SerialLinesFixture::TearDown();
    }

    QByteArray lineBytes() { unit.line().poll(); return unit.line().received(); }

    BusUnits unit;
    ScriptedBoxes boxes;
    frmStatusEC* w = nullptr;
};

TEST_F(IomodulesEngineCluster, SingleNeedleFrame)
{
    OpenSerialPorts();
    ECBacklightOn = 1;
    ECDisplaysOn = 0;
    w->MoveSingleNeedle(15, 1500);
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= 40; }));
    QByteArray expected(40, '\0');
    expected[0] = 'F';
    expected[29] = char(0x05);
    expected[30] = char(0xDC);
    expected[37] = 3;
    expected[38] = char(170);
    expected[39] = char(170);
    EXPECT_EQ(lineBytes().toHex(' '), expected.toHex(' '));
    EXPECT_TRUE(boxes.texts().isEmpty());

    // Engine 1's needle 8 and engine 2's needle 1 share bytes 16-17; negative steps go
    // out as their two's complement.
    const QByteArray f = *singleNeedleFrame(8, -2, 0, 1);
    EXPECT_EQ(uint8_t(f[15]), 0xFF);
    EXPECT_EQ(uint8_t(f[16]), 0xFE);
    EXPECT_EQ(uint8_t(f[37]), 0);
}

TEST_F(IomodulesEngineCluster, SingleNeedleRefusals)
{
    w->MoveSingleNeedle(2, 100);   // port not open
    OpenSerialPorts();
    w->MoveSingleNeedle(16, 100);
    w->MoveSingleNeedle(-1, 100);
    w->MoveSingleNeedle(0, 40000);
    EXPECT_EQ(boxes.texts(), QStringList(4, QStringLiteral("Comm Port for Engine Cluster not found")));
    settle(20);
    EXPECT_TRUE(lineBytes().isEmpty());
}

TEST_F(IomodulesEngineCluster, RunAndStop)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Engine Cluster Control  "));
    EXPECT_FALSE(ecClock().runTimer().isActive());
    w->cmdRun_Click();
    EXPECT_EQ(w->LoopRunning, 1);
    EXPECT_TRUE(w->MSComm1.PortOpen());   // Run opens the ports
    EXPECT_EQ(w->MSComm1.RThreshold(), 16);
    EXPECT_TRUE(ECOutString.isEmpty());
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Running"));
    EXPECT_EQ(w->BoxRun->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_TRUE(ecClock().runTimer().isActive());
    EXPECT_EQ(ecClock().runTimer().interval(), 20);
    EXPECT_TRUE(ecClock().secondTimer().isActive());

    w->cmdStop_Click();
    EXPECT_EQ(w->LoopRunning, 0);
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Halted"));
    EXPECT_EQ(w->BoxRun->palette().color(QPalette::Base), QColor(0, 192, 0));
    EXPECT_FALSE(ecClock().runTimer().isActive());
    EXPECT_FALSE(ecClock().secondTimer().isActive());

    // Stop while halted changes nothing.
    w->BoxRun->setText(QStringLiteral("x"));
    w->cmdStop_Click();
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("x"));
}

TEST_F(IomodulesEngineCluster, OpenPortsPerNeedleAndEngine)
{
    defineFunctions(40, 45);
    T.ECNeedleFunction[0] = 40;
    T.ECNeedleFunction[3] = 43;
    T.ECSettings[9] = 2;
    w->OpenPorts();
    EXPECT_EQ(CurrentPortUser, 4000);
    EXPECT_EQ(ECPortsOpened, 1);
    for (int i : {0, 3}) {
        const int16_t p1 = ECNeedlePort[size_t(i)];
        const int16_t p2 = ECNeedlePort[size_t(i + 11)];
        ASSERT_GE(p1, 0);
        ASSERT_GE(p2, 0);
        EXPECT_EQ(PortFunction[size_t(p1)], T.ECNeedleFunction[size_t(i)]);
        EXPECT_EQ(PortSeqNr[size_t(p1)], 1);
        EXPECT_EQ(PortSeqNr[size_t(p2)], 2);
        EXPECT_NE(PortReadEnabled[size_t(p1)], 0);
        EXPECT_NE(PortReadEnabled[size_t(p2)], 0);
        EXPECT_EQ(PortUsedBy[size_t(p1)], 4000);
    }
    EXPECT_EQ(PortCount, 4);
}

} // namespace
