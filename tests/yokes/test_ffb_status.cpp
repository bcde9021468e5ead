#include "gaugebus/SerialTestKit.h"

#include "peers/BusUnits.h"
#include "yokes/frmConfigY1.h"
#include "yokes/frmConfigY2.h"
#include "yokes/frmStatusFFB.h"

#include <QLineEdit>
#include <QTimer>

namespace {

class YokesStatus : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        mapPort(5, yoke1.slavePath());
        mapPort(6, yoke2.slavePath());
        FFBPorts.fill(0);
    }
    void TearDown() override
    {
        for (YokeWindow* y : {static_cast<YokeWindow*>(Forms::get<frmConfigY1>()),
                              static_cast<YokeWindow*>(Forms::get<frmConfigY2>())})
            y->cmdStop_Click();
        SerialLinesFixture::TearDown();
    }

    BusUnits yoke1;
    BusUnits yoke2;
    ScriptedBoxes boxes;
};

TEST_F(YokesStatus, OpenPortsFFBOpensTheEighteenItems)
{
    defineFunctions(280, 297);
    frmStatusFFB* w = Forms::get<frmStatusFFB>();   // its load opens them when not yet open
    w->OpenPortsFFB();
    EXPECT_EQ(CurrentPortUser, 5000);
    for (int i = 0; i <= 17; ++i) {
        const int16_t p = FFBPorts[size_t(i)];
        ASSERT_GE(p, 0) << i;
        EXPECT_EQ(PortFunction[size_t(p)], 280 + i);
        EXPECT_EQ(PortSeqNr[size_t(p)], 1);
        EXPECT_EQ(PortUsedBy[size_t(p)], 5000);
        EXPECT_EQ(PortReadEnabled[size_t(p)] != 0, i <= 11 || i == 14) << i;
    }
    for (int i = 18; i <= 20; ++i)
        EXPECT_EQ(FFBPorts[size_t(i)], 0);
}

TEST_F(YokesStatus, RunAndStopDriveTheConfiguredYokes)
{
    T.ComPortYoke1 = 5;
    T.ComPortYoke2 = 6;
    OpenSerialPorts();
    frmConfigY1* y1 = Forms::get<frmConfigY1>();
    frmConfigY2* y2 = Forms::get<frmConfigY2>();
    EXPECT_EQ(y1->MSComm1.RThreshold(), 1);
    EXPECT_TRUE(y2->MSComm1.PortOpen());

    frmStatusFFB* w = Forms::get<frmStatusFFB>();
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Stopped"));
    EXPECT_TRUE(w->Timer1->isActive());
    w->cmdRun_Click();
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Running"));
    EXPECT_EQ(w->BoxRun->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(y1->boxRunning->text(), QStringLiteral("Running"));
    EXPECT_TRUE(y1->ProcessTimer->isActive());
    EXPECT_EQ(y1->ProcessTimer->interval(), 40);
    EXPECT_TRUE(y1->SwichPowerOffTimer->isActive());
    // Yoke 2 is only loaded.
    EXPECT_EQ(y2->boxRunning->text(), QStringLiteral("Stopped"));
    EXPECT_FALSE(y2->ProcessTimer->isActive());

    w->cmdStop_Click();
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Stopped"));
    EXPECT_EQ(w->BoxRun->palette().color(QPalette::Base), QColor(0, 192, 0));
    EXPECT_EQ(y1->boxRunning->text(), QStringLiteral("Stopped"));
    EXPECT_FALSE(y1->ProcessTimer->isActive());
    EXPECT_FALSE(y1->SwichPowerOffTimer->isActive());
    EXPECT_TRUE(y1->MSComm1.PortOpen());   // the port stays open
}

TEST_F(YokesStatus, YokeRunOpensItsClosedPort)
{
    T.ComPortYoke1 = 5;
    frmConfigY1* y1 = Forms::get<frmConfigY1>();
    ASSERT_FALSE(y1->MSComm1.PortOpen());
    y1->cmdRun_Click();
    EXPECT_TRUE(y1->MSComm1.PortOpen());
    EXPECT_EQ(y1->MSComm1.Settings(), QStringLiteral("38400,N,8,2"));
}

} // namespace
