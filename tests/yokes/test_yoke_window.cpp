// Yoke 1's window offscreen, driven by object name.
#include "LayoutChecks.h"
#include "ScriptedBoxes.h"
#include "WaitFor.h"
#include "gaugebus/SerialTestKit.h"
#include "peers/SimYoke.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeStartup.h"
#include "yokes/ui/frmConfigY1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

class YokeWindowTest : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        resetYokeState();
        YokeLinkOf(1).reset();
        Yoke1Loop().reset();
        mapPort(5, yoke.slavePath());
        T.ComPortYoke1 = 5;
        T.Yoke1.StandbyTimer = 200;
        T.Yoke1.CalibrationSaved = {103, 900, 100, 900, 0};
        // Deadbands at the sliders' design values: showing the settings then sends no command 9.
        T.Yoke1.DeadbandAil = 2;
        T.Yoke1.DeadbandElev = 2;
        // A fresh window: its controls at their design values.
        Forms::destroy<frmConfigY1>();
        w = Forms::get<frmConfigY1>();
        w->Form_Load();
    }
    void TearDown() override
    {
        w->cmdStop_Click();
        SerialLinesFixture::TearDown();
    }
    template <class W>
    W* child(const QString& name)
    {
        W* c = w->findChild<W*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    QString text(const QString& name) { return child<QLineEdit>(name)->text(); }
    QColor back(const QString& name) { return child<QLineEdit>(name)->palette().color(QPalette::Base); }

    SimYoke yoke;
    ScriptedBoxes boxes;
    frmConfigY1* w = nullptr;
};

TEST_F(YokeWindowTest, LoadFillsTheListsAndMayRunTwice)
{
    w->Form_Load();
    EXPECT_EQ(child<QTabWidget>("SSTab1")->currentIndex(), 0);
    for (int i = 0; i < 16; ++i) {
        QComboBox* c = child<QComboBox>(elementName("ComboSwitchFunction", i));
        ASSERT_EQ(c->count(), 17);
        EXPECT_EQ(c->itemText(0), "------ Not Used/Disabled ------");
        EXPECT_EQ(c->itemText(16), "X-Plane Command");
    }
    EXPECT_EQ(child<QComboBox>("ComboRudderAxis")->count(), 7);
    EXPECT_EQ(child<QComboBox>("ComboLeftBrake")->itemText(6), "V-Axis");
    EXPECT_EQ(child<QComboBox>("ComboJoystickID")->count(), 16);
    EXPECT_EQ(child<QComboBox>("ComboJoystickID")->itemText(15), "15");
    EXPECT_EQ(w->windowTitle(), "FFB Yoke 1 Control");
    EXPECT_EQ(text("boxYokeAssignment"), "Unknown");
    EXPECT_EQ(text("boxStbyTimer"), "200");
    for (QTimer* t : {w->clock.ProcessTimer, w->clock.SwichPowerOffTimer, child<QTimer>("TimerJS"),
                      child<QTimer>("TimerTestPedal")})
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
    EXPECT_EQ(child<QTimer>("TimerJS")->interval(), 20);
    EXPECT_EQ(child<QTimer>("TimerTestPedal")->interval(), 50);
}

TEST_F(YokeWindowTest, ActivationLoadsTheCalibrationAndShowsTheSettings)
{
    YokeState.Yoke1Mode = ModeFFB;
    YokeState.Yoke1Slave = 1;
    T.Yoke1.StandbyThreshold = 7;
    T.Yoke1.AutoSwitchFFBAP = 1;
    T.Yoke1.SlaveFollowsMaster = 1;
    T.Yoke1.CheckForceLimit = 1;
    T.ComPortYoke1 = 5;
    w->Form_Activate();
    EXPECT_EQ(text("ComPortNr"), "5");
    EXPECT_EQ(YokeLinkOf(1).GaugeIDYoke, 15);
    EXPECT_EQ(text("boxStbyThreshold"), "7");
    EXPECT_TRUE(child<QRadioButton>("OptionFFB")->isChecked());
    EXPECT_EQ(Yoke1Loop().StartPhase, 1);   // the option was not selected: its operation ran
    EXPECT_EQ(back("boxFFBactive"), QColor(255, 0, 0));
    EXPECT_EQ(text("boxYokeAssignment"), "Slave");
    EXPECT_TRUE(child<QCheckBox>("CheckAutoSwitchFFB_AP")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("optionIfyokeSlaveFollowMaster")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("CheckForceLimit")->isChecked());
    // Out 103, in 900: range 797, centre 501.5 to the even 502.
    const YokeCalibration& c = YokeState.Yoke1Cal;
    EXPECT_EQ(c.ElevCentre, 502);
    EXPECT_EQ(c.ElevScale, 1024.0f / 797.0f);
    EXPECT_EQ(c.AilCentre, 500);
    EXPECT_EQ(Yoke1Loop().PitchCentre, 502);
    EXPECT_EQ(text("boxMinimumElevator"), "103");
    EXPECT_EQ(text("boxmaximumailerons"), "900");
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(child<QLabel>("LabelNotCalibrated")->text().isEmpty());
    // Activating again with the option already selected restarts nothing.
    Yoke1Loop().StartPhase = 0;
    w->Form_Activate();
    EXPECT_EQ(Yoke1Loop().StartPhase, 0);
}

TEST_F(YokeWindowTest, ProfilesComeFromTheEditorPoints)
{
    // Point k at X = 800 + 1000 k, Y = 5500 - 500 k, top speed 2 (200 knots).
    for (int k = 0; k <= 10; ++k) {
        T.ForceProfileAilerons[1][size_t(k)] = float(800 + 1000 * k);
        T.ForceProfileAilerons[2][size_t(k)] = float(5500 - 500 * k);
    }
    T.ForceProfileAilerons[1][12] = 2;
    T.ForceProfileAilerons[1][1] = 800 + 25;   // 0.5 knot: half to even 0
    T.ForceProfileAilerons[1][3] = 800 + 75;   // 1.5 knots: 2
    w->Form_Activate();
    const YokeLoop& l = Yoke1Loop();
    struct Case {
        int k, speed;
        float force;
    };
    for (Case c : {Case{0, 0, 0}, Case{1, 0, 10}, Case{2, 40, 20}, Case{3, 2, 30}, Case{10, 200, 100}}) {
        EXPECT_EQ(l.AilProfileSpeed[size_t(c.k)], c.speed) << c.k;
        EXPECT_FLOAT_EQ(l.AilProfileForce[size_t(c.k)], c.force) << c.k;
    }
    // A profile never saved: every speed 0 and every force 110 %.
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(l.ElevProfileSpeed[size_t(k)], 0);
        EXPECT_FLOAT_EQ(l.ElevProfileForce[size_t(k)], 110);
    }
}

TEST_F(YokeWindowTest, BadCalibrationsAreReportedAndRunWithoutForce)
{
    struct Case {
        std::array<int16_t, 5> saved;
        QStringList messages;
    };
    const Case cases[] = {
        {{900, 100, 100, 900, 0}, {"Yoke Elevator control isn't calibrated correctly; please check"}},
        {{100, 900, 900, 100, 0}, {"Yoke Ailerons control isn't calibrated correctly; please check"}},
        {{500, 500, 500, 500, 0}, {}},   // equal limits: no message, still not calibrated
    };
    for (const Case& c : cases) {
        boxes.clear();
        T.Yoke1.CalibrationSaved = c.saved;
        w->Form_Activate();
        EXPECT_EQ(boxes.texts(), c.messages);
        EXPECT_FALSE(child<QLabel>("LabelNotCalibrated")->text().isEmpty());
        w->OptionFFB_Click();
        for (const char* name : {"BoxCenterActive", "boxFFBactive", "boxFollowAPActive", "boxServoActive"})
            EXPECT_EQ(back(QString::fromLatin1(name)), QColor(0, 192, 0)) << name;
        EXPECT_EQ(Yoke1Loop().effectiveMode(), ModeOff);
    }
}

TEST_F(YokeWindowTest, StandbySetSendsTheTimerAndChecksBothBoxes)
{
    OpenSerialPorts();
    w->Form_Activate();
    // The activation selected the stored mode: its start-up goes out first.
    ASSERT_TRUE(waitFor([&] { return !w->clock.ProcessTimer->isActive(); }));
    struct Case {
        const char* timer;
        const char* threshold;
        int sent;          // -1: nothing sent
        int16_t storedTimer;
        uint8_t storedThreshold;
        QStringList messages;
    };
    const QString timerMsg = QStringLiteral("Timer must be a positive value from 0 to 999 (seconds)");
    const QString thresholdMsg = QStringLiteral("Threshold must be a positive value from 0 to 100(%)");
    const QString timerZero = QStringLiteral("Power Mgt Timer: 0 seconds cannot work, the motors would be switched on "
                                             "again on every tick. Type the seconds, from 1 to 999.");
    auto timerText = [](const char* t) {
        return QStringLiteral("Power Mgt Timer: \"%1\" is not a number. Type the seconds, from 1 to 999.").arg(t);
    };
    auto thresholdText = [](const char* t) {
        return QStringLiteral("Power Mgt Threshold: \"%1\" is not a number. Type the percentage, from 0 to 100.")
            .arg(t);
    };
    const Case cases[] = {
        {"999", "10", 99, 999, 10, {}},
        {"5", "0", 0, 5, 0, {}},
        {"12.5", "30", 1, 12, 30, {}},
        {" 40 ", "20", 4, 40, 20, {}},
        // Refused timers send nothing and leave both settings.
        {"0", "50", -1, 40, 20, {timerZero}},
        {"abc", "50", -1, 40, 20, {timerText("abc")}},
        {"", "50", -1, 40, 20, {timerText("")}},
        {"1e3", "50", -1, 40, 20, {timerMsg}},
        {"1000", "50", -1, 40, 20, {timerMsg}},
        {"-1", "50", -1, 40, 20, {timerMsg}},
        {"70000", "50", -1, 40, 20, {timerMsg}},
        // A refused threshold after a good timer: the timer goes out, the threshold stays.
        {"30", "101", 3, 30, 20, {thresholdMsg}},
        {"40", "99999", 4, 40, 20, {thresholdMsg}},
        {"50", "x5", 5, 50, 20, {thresholdText("x5")}},
        {"60", "", 6, 60, 20, {thresholdText("")}},
        // The number at the start counts; only a box without one is refused.
        {"12 x", "50", 1, 12, 50, {}},
        {"70", "5 %", 7, 70, 5, {}},
    };
    for (const Case& c : cases) {
        boxes.clear();
        yoke.clearFrames();
        child<QLineEdit>("boxStbyTimer")->setText(QString::fromLatin1(c.timer));
        child<QLineEdit>("boxStbyThreshold")->setText(QString::fromLatin1(c.threshold));
        child<QPushButton>("CmdSetTimer")->click();
        if (c.sent >= 0) {
            ASSERT_TRUE(waitFor([&] { return yoke.frames().size() == 1; })) << c.timer;
            EXPECT_EQ(yoke.frames()[0].command, 2);
            EXPECT_EQ(yoke.frames()[0].values[0], c.sent) << c.timer;
            EXPECT_EQ(yoke.frames()[0].address, 15);
        } else {
            settle(60);
            EXPECT_TRUE(yoke.frames().isEmpty()) << c.timer;
        }
        EXPECT_EQ(T.Yoke1.StandbyTimer, c.storedTimer) << c.timer;
        EXPECT_EQ(T.Yoke1.StandbyThreshold, c.storedThreshold) << c.timer;
        EXPECT_EQ(boxes.texts(), c.messages) << c.timer;
    }
}

TEST_F(YokeWindowTest, OptionsAndCheckBoxesWriteTheirSettings)
{
    w->Form_Activate();
    child<QRadioButton>("optionIfyokeSlaveFollowMaster")->click();
    EXPECT_EQ(T.Yoke1.SlaveFollowsMaster, 1);
    child<QRadioButton>("optionIfYokeSlaveFollowSimulator")->click();
    EXPECT_EQ(T.Yoke1.SlaveFollowsMaster, 0);
    struct Box {
        const char* name;
        uint8_t YokeSettings::*field;
    };
    for (Box b : {Box{"CheckForceLimit", &YokeSettings::CheckForceLimit},
                  Box{"CheckRudderPedalsExternal", &YokeSettings::CheckRudderPedalsExternal},
                  Box{"CheckCombineRudderPedalsbyYokeOnGround", &YokeSettings::CheckCombineRudderPedalsbyYokeOnGround},
                  Box{"CheckCombineRudderPedalsbyYokeAirborne", &YokeSettings::CheckCombineRudderPedalsbyYokeAirborne},
                  Box{"CheckAutoSwitchFFB_AP", &YokeSettings::AutoSwitchFFBAP}}) {
        QCheckBox* box = child<QCheckBox>(QString::fromLatin1(b.name));
        box->click();
        EXPECT_EQ(T.Yoke1.*b.field, box->isChecked() ? 1 : 0) << b.name;
        box->click();
        EXPECT_EQ(T.Yoke1.*b.field, box->isChecked() ? 1 : 0) << b.name;
    }
    child<QPushButton>("cmdSetSlave")->click();
    EXPECT_EQ(YokeState.Yoke1Slave, 1);
    child<QPushButton>("cmdSetMaster")->click();
    EXPECT_EQ(text("boxYokeAssignment"), "Master");
}

TEST_F(YokeWindowTest, ModesAndRunProduceTheStartFramesAndTheLoopReportsToTheBoxes)
{
    OpenSerialPorts();
    w->Form_Activate();
    // A mode picked while stopped: 11, 9, 10, then the loop stops itself.
    child<QRadioButton>("OptionOff")->click();
    ASSERT_TRUE(waitFor([&] { return !w->clock.ProcessTimer->isActive(); }));
    QList<int> cmds;
    for (const auto& f : yoke.frames())
        cmds.append(f.command);
    EXPECT_EQ(cmds, QList<int>({11, 9, 10}));
    yoke.rawRoll = 500 + 100;
    child<QRadioButton>("OptionCentre")->click();
    child<QPushButton>("cmdRun")->click();
    EXPECT_EQ(text("boxRunning"), "Running");
    EXPECT_EQ(child<QLineEdit>("boxRunning")->palette().color(QPalette::Text), QColor(255, 0, 0));
    ASSERT_TRUE(waitFor([&] { return text("ReceivedMessage") == "Correct" && text("boxBank") == "25.0"; }));
    EXPECT_EQ(back("SwitchIndicator(0)"), QColor(0, 192, 0));
    child<QPushButton>("cmdStop")->click();
    EXPECT_EQ(text("boxRunning"), "Stopped");
    EXPECT_FALSE(w->clock.ProcessTimer->isActive());
}

TEST_F(YokeWindowTest, FitsTheScreenWithEveryTextWhole)
{
    w->Form_Activate();
    w->show();
    auto* tabs = child<QTabWidget>("SSTab1");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        layout::expectWholeAndOnScreen(w, QStringLiteral("%1_tab%2").arg(w->objectName()).arg(i));
    }
    w->hide();
}

} // namespace
