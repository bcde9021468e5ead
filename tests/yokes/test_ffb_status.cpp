#include "gaugebus/SerialTestKit.h"

#include "LayoutChecks.h"
#include "TimerTicks.h"
#include "gaugebus/ui/frmStatus.h"
#include "peers/BusUnits.h"
#include "peers/SimYoke.h"
#include "platform/ui/Controls.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeState.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmConfigY2.h"
#include "yokes/ui/frmStatusFFB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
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
        resetYokeState();
        YokeLinkOf(1).reset();
        YokeLinkOf(2).reset();
        Yoke1Loop().reset();
        Yoke2LoopOf().reset();
    }
    void TearDown() override
    {
        for (YokeWindow* y : {static_cast<YokeWindow*>(Forms::get<frmConfigY1>()),
                              static_cast<YokeWindow*>(Forms::get<frmConfigY2>())})
            y->cmdStop_Click();
        SerialLinesFixture::TearDown();
    }

    // A fresh status window, its controls at their design values.
    frmStatusFFB* freshWindow()
    {
        Forms::destroy<frmStatusFFB>();
        frmStatusFFB* w = Forms::get<frmStatusFFB>();
        w->Timer1->stop();   // ticked by hand
        return w;
    }
    static QStringList items(const QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out.append(c->itemText(i));
        return out;
    }

    // After two of the window's ticks, yoke 1's status and the run state both read text.
    static void expectShown(frmStatusFFB* w, const QString& text)
    {
        ASSERT_TRUE(waitForTicks(w->Timer1, 2));
        EXPECT_EQ(w->boxStatusY1->text(), text);
        EXPECT_EQ(w->BoxRun->text(), text);
    }
    // Yoke 1's device goes away under its open port.
    static void goesAway(SimYoke& yoke, frmConfigY1* y1)
    {
        yoke.line().hangUp();
        ASSERT_TRUE(waitFor([&] { return !y1->MSComm1.PortOpen(); }));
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
    EXPECT_EQ(y1->MSComm1.RThreshold(), 25);   // a reply's length
    EXPECT_TRUE(y2->MSComm1.PortOpen());

    frmStatusFFB* w = Forms::get<frmStatusFFB>();
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Stopped"));
    EXPECT_TRUE(w->Timer1->isActive());
    w->cmdRun_Click();
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Running"));
    EXPECT_EQ(w->BoxRun->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(y1->boxRunning->text(), QStringLiteral("Running"));
    EXPECT_TRUE(y1->clock.ProcessTimer->isActive());
    EXPECT_EQ(y1->clock.ProcessTimer->interval(), 40);
    EXPECT_TRUE(y1->clock.SwichPowerOffTimer->isActive());
    // Yoke 2 is only loaded; its mode's start-up runs, then its loop stops again.
    EXPECT_EQ(y2->boxRunning->text(), QStringLiteral("Stopped"));
    EXPECT_FALSE(y2->loop.running);

    w->cmdStop_Click();
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Stopped"));
    EXPECT_EQ(w->BoxRun->palette().color(QPalette::Base), QColor(0, 192, 0));
    EXPECT_EQ(y1->boxRunning->text(), QStringLiteral("Stopped"));
    EXPECT_FALSE(y1->clock.ProcessTimer->isActive());
    EXPECT_FALSE(y1->clock.SwichPowerOffTimer->isActive());
    EXPECT_TRUE(y1->MSComm1.PortOpen());   // the port stays open
}

TEST_F(YokesStatus, AYokeWhosePortIsLostShowsItUntilStopAndRunOpenItAgain)
{
    SimYoke yoke;
    ASSERT_TRUE(yoke.isValid());
    mapPort(7, yoke.slavePath());
    T.ComPortYoke1 = 7;
    OpenSerialPorts();
    frmStatusFFB* w = Forms::get<frmStatusFFB>();
    frmConfigY1* y1 = Forms::get<frmConfigY1>();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= 3; }));
    ASSERT_NO_FATAL_FAILURE(expectShown(w, QStringLiteral("Running")));

    ASSERT_NO_FATAL_FAILURE(goesAway(yoke, y1));
    ASSERT_NO_FATAL_FAILURE(expectShown(w, ui::PortLostText));
    // No replies come from a lost yoke.
    ASSERT_TRUE(waitForTicks(y1->clock.SwichPowerOffTimer, 2));
    auto* rate = y1->findChild<QLineEdit*>(QStringLiteral("boxUpdatesPerSecond"));
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->text(), QStringLiteral("0"));

    SimYoke back;
    ASSERT_TRUE(back.isValid());
    mapPort(7, back.slavePath());
    stopAndRunOpensItAgain(w, QStringLiteral("Stopped"), [&] { return back.frames().size() >= 3; });
    EXPECT_EQ(w->boxStatusY1->text(), QStringLiteral("Running"));
    w->cmdStop_Click();
}

// A port missing at Run never opened: told at Run, then shown as not open. One that ran and
// went away is lost; a later Run that cannot open it again is one more Run it did not open at.
TEST_F(YokesStatus, AYokePortMissingAtRunShowsNotOpenAndOnlyOneThatWentAwayShowsLost)
{
    const QString missing = QStringLiteral("/nonexistent/kavix-yoke");
    mapPort(7, missing);
    T.ComPortYoke1 = 7;
    frmStatusFFB* w = Forms::get<frmStatusFFB>();
    frmConfigY1* y1 = Forms::get<frmConfigY1>();
    w->cmdRun_Click();
    ASSERT_NO_FATAL_FAILURE(expectShown(w, ui::PortNotOpenText));
    ASSERT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains(missing));
    EXPECT_FALSE(y1->MSComm1.PortOpen());
    EXPECT_EQ(w->boxStatusY2->text(), QStringLiteral("Stopped"));   // no port: not run

    SimYoke yoke;
    ASSERT_TRUE(yoke.isValid());
    mapPort(7, yoke.slavePath());
    stopAndRunOpensItAgain(w, QStringLiteral("Stopped"), [&] { return yoke.frames().size() >= 3; });
    ASSERT_NO_FATAL_FAILURE(expectShown(w, QStringLiteral("Running")));

    ASSERT_NO_FATAL_FAILURE(goesAway(yoke, y1));
    ASSERT_NO_FATAL_FAILURE(expectShown(w, ui::PortLostText));

    mapPort(7, missing);
    w->cmdStop_Click();
    w->cmdRun_Click();
    ASSERT_NO_FATAL_FAILURE(expectShown(w, ui::PortNotOpenText));
    EXPECT_FALSE(y1->MSComm1.PortOpen());
    w->cmdStop_Click();
}

// Each yoke's box tells its own port; the run state tells the worse, a lost one.
TEST_F(YokesStatus, WithOneYokeLostAndTheOtherNotOpenTheRunStateSaysLost)
{
    mapPort(7, QStringLiteral("/nonexistent/kavix-yoke"));
    SimYoke second;
    ASSERT_TRUE(second.isValid());
    mapPort(8, second.slavePath());
    T.ComPortYoke1 = 7;
    T.ComPortYoke2 = 8;
    frmStatusFFB* w = Forms::get<frmStatusFFB>();
    frmConfigY2* y2 = Forms::get<frmConfigY2>();
    w->cmdRun_Click();
    y2->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return second.frames().size() >= 3; }));
    ASSERT_NO_FATAL_FAILURE(expectShown(w, ui::PortNotOpenText));
    EXPECT_EQ(w->boxStatusY2->text(), QStringLiteral("Running"));

    second.line().hangUp();
    ASSERT_TRUE(waitFor([&] { return !y2->MSComm1.PortOpen(); }));
    ASSERT_TRUE(waitForTicks(w->Timer1, 2));
    EXPECT_EQ(w->boxStatusY1->text(), ui::PortNotOpenText);
    EXPECT_EQ(w->boxStatusY2->text(), ui::PortLostText);
    EXPECT_EQ(w->BoxRun->text(), ui::PortLostText);
    w->cmdStop_Click();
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

TEST_F(YokesStatus, OpenPortsFFBRunsOncePerRunWindowActivation)
{
    defineFunctions(280, 297);
    frmStatusFFB* w = freshWindow();   // the load opens them
    const int16_t first = FFBPorts[0];
    const int16_t count = PortCount;
    ASSERT_EQ(PortUsedBy[size_t(first)], 5000);
    // Opened at port 0 too: still open, not opened again by a later load or call.
    w->OpenPortsFFB();
    Forms::unload<frmStatusFFB>();
    Forms::get<frmStatusFFB>();
    EXPECT_EQ(PortCount, count);
    EXPECT_EQ(FFBPorts[0], first);
    // The next activation of the run window clears the flag: one opening again.
    FFBPortsOpened = false;
    w->OpenPortsFFB();
    w->OpenPortsFFB();
    EXPECT_EQ(PortCount, count + 18);
    EXPECT_EQ(FFBPorts[0], count);
}

TEST_F(YokesStatus, ActivationFillsTheListsAndAppliesTheStartUpMasterAndModes)
{
    // Lists Y1 slave->master, Y1 master->slave, Y2 slave->master, Y2 master->slave, as
    // stored; 7 cannot be selected: no selection and that yoke's mode unchanged (2 before).
    struct Case {
        int masterAtStartup;
        std::array<int, 4> lists;
        int mode1, mode2;
    };
    const Case cases[] = {
        {0, {0, 4, 3, 1}, 0, 1},   // yoke 1 master: its slave->master, yoke 2's master->slave
        {0, {1, 0, 0, 2}, 1, 2},
        {0, {4, 1, 4, 3}, 4, 3},
        {1, {0, 3, 4, 1}, 3, 4},   // yoke 2 master: its slave->master, yoke 1's master->slave
        {1, {2, 2, 1, 0}, 2, 1},
        {1, {3, 4, 0, 0}, 4, 0},
        {0, {7, 0, 0, 7}, 2, 2},
        {1, {0, 7, 7, 0}, 2, 2},
    };
    T.CurrentConfigFile = QStringLiteral("Cockpit.cfg");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "master " << c.masterAtStartup << " lists " << c.lists[0] << c.lists[1]
                                        << c.lists[2] << c.lists[3]);
        frmStatusFFB* w = freshWindow();
        T.FFBMasterAtStartup = uint8_t(c.masterAtStartup);
        T.FFBModeSlaveToMasterY1 = uint8_t(c.lists[0]);
        T.FFBModeMasterToSlaveY1 = uint8_t(c.lists[1]);
        T.FFBModeSlaveToMasterY2 = uint8_t(c.lists[2]);
        T.FFBModeMasterToSlaveY2 = uint8_t(c.lists[3]);
        YokeState.Yoke1Mode = YokeState.Yoke2Mode = ModeFollowAP;
        YokeState.YokeMasterIndex = uint8_t(1 - c.masterAtStartup);
        w->Form_Activate();

        EXPECT_EQ(w->BoxCurrentConfig->text(), QStringLiteral("Cockpit.cfg"));
        const QComboBox* lists[] = {w->ComboSlaveToMasterY1, w->ComboMasterToSlaveY1, w->ComboSlaveToMasterY2,
                                    w->ComboMasterToSlaveY2};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(items(lists[i]), QStringList({"Center Mode", "FFB Mode", "Follow AP mode", "Servo Mode", "OFF mode"}));
            EXPECT_EQ(lists[i]->currentIndex(), c.lists[size_t(i)] <= 4 ? c.lists[size_t(i)] : -1) << i;
        }
        // The settings stay as stored, also the one that cannot be shown.
        EXPECT_EQ(T.FFBModeSlaveToMasterY1, c.lists[0]);
        EXPECT_EQ(T.FFBModeMasterToSlaveY2, c.lists[3]);
        EXPECT_EQ(T.FFBMasterAtStartup, c.masterAtStartup);
        EXPECT_EQ(w->CheckMasterAtStartupY1->isChecked(), c.masterAtStartup == 0);
        EXPECT_EQ(w->CheckMasterAtStartupY2->isChecked(), c.masterAtStartup == 1);
        EXPECT_EQ(YokeState.YokeMasterIndex, c.masterAtStartup);
        EXPECT_EQ(YokeState.Yoke1Slave, c.masterAtStartup);
        EXPECT_EQ(YokeState.Yoke2Slave, 1 - c.masterAtStartup);
        EXPECT_EQ(Forms::get<frmConfigY1>()->boxYokeAssignment->text(), c.masterAtStartup == 0 ? "Master" : "Slave");
        EXPECT_EQ(Forms::get<frmConfigY2>()->boxYokeAssignment->text(), c.masterAtStartup == 1 ? "Master" : "Slave");
        EXPECT_EQ(YokeState.Yoke1Mode, c.mode1);
        EXPECT_EQ(YokeState.Yoke2Mode, c.mode2);
    }
}

TEST_F(YokesStatus, SetMasterHandsTheRoleOverWithTheListedModes)
{
    frmStatusFFB* w = freshWindow();
    w->Form_Activate();   // yoke 1 master, every list at Center Mode
    w->ComboSlaveToMasterY2->setCurrentIndex(ModeFFB);
    w->ComboMasterToSlaveY1->setCurrentIndex(ModeServo);
    w->ComboSlaveToMasterY1->setCurrentIndex(ModeFollowAP);
    w->ComboMasterToSlaveY2->setCurrentIndex(ModeOff);

    w->cmdSetYoke2Master->click();
    EXPECT_EQ(YokeState.YokeMasterIndex, 1);
    EXPECT_EQ(YokeState.Yoke2Slave, 0);
    EXPECT_EQ(YokeState.Yoke1Slave, 1);
    EXPECT_EQ(YokeState.Yoke2Mode, ModeFFB);
    EXPECT_EQ(YokeState.Yoke1Mode, ModeServo);
    // Yoke 1's own window shows the mode it was given.
    EXPECT_TRUE(Forms::get<frmConfigY1>()->OptionServoMode->isChecked());

    w->cmdSetYoke1Master->click();
    EXPECT_EQ(YokeState.YokeMasterIndex, 0);
    EXPECT_EQ(YokeState.Yoke1Slave, 0);
    EXPECT_EQ(YokeState.Yoke2Slave, 1);
    EXPECT_EQ(YokeState.Yoke1Mode, ModeFollowAP);
    EXPECT_EQ(YokeState.Yoke2Mode, ModeOff);
    // The start-up master choice is not changed by a hand-over.
    EXPECT_TRUE(w->CheckMasterAtStartupY1->isChecked());
    EXPECT_FALSE(w->CheckMasterAtStartupY2->isChecked());
}

TEST_F(YokesStatus, TheStartUpMasterBoxesKeepExactlyOneTicked)
{
    frmStatusFFB* w = freshWindow();
    w->Form_Activate();
    struct Step {
        QCheckBox* box;
        bool y1, y2;
        int setting;
    };
    const Step steps[] = {
        {w->CheckMasterAtStartupY2, false, true, 1},   // ticking yoke 2's clears yoke 1's
        {w->CheckMasterAtStartupY2, true, false, 0},   // clearing it ticks yoke 1's again
        {w->CheckMasterAtStartupY1, false, true, 1},
        {w->CheckMasterAtStartupY1, true, false, 0},
        {w->CheckMasterAtStartupY2, false, true, 1},
        {w->CheckMasterAtStartupY1, true, false, 0},
    };
    int i = 0;
    for (const Step& s : steps) {
        s.box->click();
        EXPECT_EQ(w->CheckMasterAtStartupY1->isChecked(), s.y1) << "step " << i;
        EXPECT_EQ(w->CheckMasterAtStartupY2->isChecked(), s.y2) << "step " << i;
        EXPECT_EQ(T.FFBMasterAtStartup, s.setting) << "step " << i;
        ++i;
    }
    // Ticking only chooses: the master of this run stays yoke 1 until the next activation.
    w->CheckMasterAtStartupY2->click();
    EXPECT_EQ(YokeState.YokeMasterIndex, 0);
    w->Form_Activate();
    EXPECT_EQ(YokeState.YokeMasterIndex, 1);
}

TEST_F(YokesStatus, ListsSlidersAndAutoswitchStoreTheirSettings)
{
    frmStatusFFB* w = freshWindow();
    EXPECT_EQ(w->SliderAutoSwichForce->minimum(), 30);
    EXPECT_EQ(w->SliderAutoSwichForce->maximum(), 100);
    EXPECT_EQ(w->SliderAutoSwichForce->value(), 90);
    EXPECT_EQ(w->SliderOverruleTimeAutoswitch->minimum(), 5);
    EXPECT_EQ(w->SliderOverruleTimeAutoswitch->maximum(), 50);
    EXPECT_EQ(w->SliderOverruleTimeAutoswitch->value(), 50);

    T.FFBAutoSwitch = 1;
    T.FFBAutoSwitchForce = 45;
    T.FFBOverruleTime = 12;
    w->Form_Activate();
    EXPECT_TRUE(w->CheckAutoSwitch->isChecked());
    EXPECT_EQ(w->SliderAutoSwichForce->value(), 45);
    EXPECT_EQ(w->SliderOverruleTimeAutoswitch->value(), 12);

    w->ComboMasterToSlaveY1->setCurrentIndex(3);
    w->ComboSlaveToMasterY1->setCurrentIndex(1);
    w->ComboMasterToSlaveY2->setCurrentIndex(4);
    w->ComboSlaveToMasterY2->setCurrentIndex(2);
    w->CheckAutoSwitch->click();
    w->SliderAutoSwichForce->setValue(77);
    w->SliderOverruleTimeAutoswitch->setValue(9);
    EXPECT_EQ(T.FFBModeMasterToSlaveY1, 3);
    EXPECT_EQ(T.FFBModeSlaveToMasterY1, 1);
    EXPECT_EQ(T.FFBModeMasterToSlaveY2, 4);
    EXPECT_EQ(T.FFBModeSlaveToMasterY2, 2);
    EXPECT_EQ(T.FFBAutoSwitch, 0);
    EXPECT_EQ(T.FFBAutoSwitchForce, 77);
    EXPECT_EQ(T.FFBOverruleTime, 9);

    // A refill on the next activation stores nothing of its own.
    w->Form_Activate();
    EXPECT_EQ(T.FFBModeMasterToSlaveY1, 3);
    EXPECT_EQ(T.FFBModeSlaveToMasterY2, 2);
    EXPECT_EQ(w->ComboMasterToSlaveY2->currentIndex(), 4);
}

TEST_F(YokesStatus, StatusBoxesFollowTheYokesWhileTheRunWindowIsNormal)
{
    frmStatusFFB* w = freshWindow();
    frmStatus* run = Forms::get<frmStatus>();
    w->Form_Activate();   // yoke 1 master
    YokeState.Yoke1Mode = ModeFFB;
    YokeState.Yoke2Mode = ModeOff;
    Forms::get<frmConfigY1>()->boxRunning->setText(QStringLiteral("Running"));
    w->Timer1_Timer();
    const QColor red(255, 0, 0), green(0, 192, 0);
    EXPECT_EQ(w->boxY1Mode->text(), QStringLiteral("Force Feedback Mode"));
    EXPECT_EQ(w->boxY2Mode->text(), QStringLiteral("Off Mode"));
    EXPECT_EQ(w->boxAssignmentY1->text(), QStringLiteral("Master"));
    EXPECT_EQ(w->boxAssignmentY1->palette().color(QPalette::Text), red);
    EXPECT_EQ(w->boxAssignmentY2->text(), QStringLiteral("Slave"));
    EXPECT_EQ(w->boxAssignmentY2->palette().color(QPalette::Text), green);
    EXPECT_EQ(w->boxStatusY1->text(), QStringLiteral("Running"));
    EXPECT_EQ(w->boxStatusY2->text(), QStringLiteral("Stopped"));

    // Each mode's name; a mode outside 0..4 leaves the last one.
    const char* names[] = {"Center Mode", "Force Feedback Mode", "Follow AP mode", "Servo Mode", "Off Mode"};
    for (int m = 0; m <= 4; ++m) {
        YokeState.Yoke2Mode = int16_t(m);
        w->Timer1_Timer();
        EXPECT_EQ(w->boxY2Mode->text(), QString::fromLatin1(names[m]));
    }
    YokeState.Yoke2Mode = 9;
    w->Timer1_Timer();
    EXPECT_EQ(w->boxY2Mode->text(), QStringLiteral("Off Mode"));

    // Minimized or maximized: the boxes keep their texts; the autoswitch still counts.
    w->cmdSetYoke2Master_Click();
    T.FFBAutoSwitch = 1;
    w->CheckAutoSwitch->setChecked(true);
    YokeState.Yoke1.RollForce = 500;
    for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        run->setWindowState(state);
        w->AutoSwitchCount = 0;
        w->Timer1_Timer();
        EXPECT_EQ(w->boxAssignmentY1->text(), QStringLiteral("Master"));
        EXPECT_EQ(w->boxY1Mode->text(), QStringLiteral("Force Feedback Mode"));
        EXPECT_EQ(w->AutoSwitchCount, 1);
    }
    run->setWindowState(Qt::WindowNoState);
    w->Timer1_Timer();
    EXPECT_EQ(w->boxAssignmentY1->text(), QStringLiteral("Slave"));
    EXPECT_EQ(w->boxAssignmentY1->palette().color(QPalette::Text), green);
    EXPECT_EQ(w->boxAssignmentY2->text(), QStringLiteral("Master"));
}

TEST_F(YokesStatus, AutoswitchCountsTheSlavesOverruleTicksAndActsOnNothing)
{
    frmStatusFFB* w = freshWindow();
    w->Form_Activate();
    w->SliderAutoSwichForce->setValue(50);   // 256 force units
    struct Case {
        bool enabled;
        int master;
        int slaveRoll, slavePitch, masterForce;
        int count;   // after three ticks
    };
    const Case cases[] = {
        {true, 0, 257, 0, 0, 3},
        {true, 0, 0, -257, 0, 3},
        {true, 0, 256, -256, 0, 0},      // at the threshold: within it
        {true, 0, 0, 0, 900, 0},         // the master's force does not count
        {true, 1, 300, 0, 0, 3},         // yoke 1 is the slave now
        {false, 0, 900, 900, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << " master " << c.master << " " << c.slaveRoll << "/"
                                        << c.slavePitch);
        w->CheckAutoSwitch->setChecked(c.enabled);
        YokeState.YokeMasterIndex = uint8_t(c.master);
        YokeAxes& slave = c.master == 0 ? YokeState.Yoke2 : YokeState.Yoke1;
        YokeAxes& master = c.master == 0 ? YokeState.Yoke1 : YokeState.Yoke2;
        slave.RollForce = c.slaveRoll;
        slave.PitchForce = c.slavePitch;
        master.RollForce = master.PitchForce = c.masterForce;
        w->AutoSwitchCount = 0;
        for (int i = 0; i < 3; ++i)
            w->Timer1_Timer();
        EXPECT_EQ(w->AutoSwitchCount, c.count);
        EXPECT_EQ(YokeState.YokeMasterIndex, c.master);
        // Back within the force: the count starts over.
        slave.RollForce = slave.PitchForce = 0;
        w->Timer1_Timer();
        EXPECT_EQ(w->AutoSwitchCount, 0);
    }
}

TEST_F(YokesStatus, ButtonsShowAndHideTheWindows)
{
    frmStatusFFB* w = freshWindow();
    w->show();
    w->cmdShowY1->click();
    EXPECT_TRUE(Forms::get<frmConfigY1>()->isVisible());
    Forms::get<frmConfigY2>()->setWindowState(Qt::WindowMinimized);
    w->CmdShowY2->click();
    EXPECT_TRUE(Forms::get<frmConfigY2>()->isVisible());
    EXPECT_FALSE(Forms::get<frmConfigY2>()->windowState() & Qt::WindowMinimized);
    w->cmdHide->click();
    EXPECT_FALSE(w->isVisible());
    Forms::get<frmConfigY1>()->hide();
    Forms::get<frmConfigY2>()->hide();
}

TEST_F(YokesStatus, FitsTheScreenWithEveryTextWhole)
{
    frmStatusFFB* w = freshWindow();
    w->Form_Activate();
    w->Timer1_Timer();
    w->show();
    layout::expectWholeAndOnScreen(w, QStringLiteral("frmStatusFFB"));
    w->hide();
}

} // namespace
