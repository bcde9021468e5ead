// Yoke 2's window offscreen, driven by object name: the switch lists, the sliders that
// store on a user's move only, the standby Set on a pseudo-terminal, the calibration
// and the activation that restores the saved calibration.
#include "LayoutChecks.h"
#include "ScriptedBoxes.h"
#include "WaitFor.h"
#include "YokeTestKit.h"
#include "gaugebus/SerialTestKit.h"
#include "peers/SimYoke.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmConfigY2.h"
#include "yokes/ui/frmForceCurve.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

namespace {

class Yoke2WindowTest : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        resetYokeState();
        YokeLinkOf(2).reset();
        Yoke2LoopOf().reset();
        mapPort(6, yoke.slavePath());
        T.ComPortYoke2 = 6;
        T.Yoke2.CalibrationSaved = {100, 900, 200, 800, 0};
        // A fresh window: its controls at their design values.
        Forms::destroy<frmConfigY2>();
        w = Forms::get<frmConfigY2>();
    }
    void TearDown() override
    {
        w->cmdStop_Click();
        w->CalibrationTimer->stop();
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
    void setText(const QString& name, const QString& t) { child<QLineEdit>(name)->setText(t); }
    void click(const QString& name) { child<QPushButton>(name)->click(); }
    QList<SimYoke::Frame> framesAfter(int ms)
    {
        settle(ms);
        return yoke.frames();
    }

    SimYoke yoke;
    ScriptedBoxes boxes;
    frmConfigY2* w = nullptr;
};

TEST_F(Yoke2WindowTest, LoadFillsSixteenListsOfNineteenEvenWhenRunTwice)
{
    EXPECT_EQ(w->windowTitle(), "FFB Yoke 2 control");
    bool heading = false;
    for (QLabel* l : w->findChildren<QLabel*>())
        heading = heading || l->text() == "Configure and status Yoke #2";
    EXPECT_TRUE(heading);
    w->Form_Load();
    w->Form_Load();
    EXPECT_EQ(child<QTabWidget>("SSTab1")->currentIndex(), 0);
    for (int i = 0; i < 16; ++i) {
        QComboBox* c = child<QComboBox>(elementName("ComboSwitchFunction", i));
        ASSERT_EQ(c->count(), 19);
        EXPECT_EQ(c->currentIndex(), 0);
        EXPECT_EQ(c->itemText(0), "-- Don't use --");
        EXPECT_EQ(c->itemText(3), "Yoke Master<->Slave");
        EXPECT_EQ(c->itemText(4), "Push to Talk COM1");
        EXPECT_EQ(c->itemText(14), "Motorized Trim Wheel Up");
        EXPECT_EQ(c->itemText(18), QStringLiteral("--> Virtual JStck button #%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(child<QComboBox>(elementName("ComboSwitchFunction", 7))->itemText(18), "--> Virtual JStck button #07");
    // No yoke-2 swing box and no copy button; the pedal lists stay empty.
    EXPECT_EQ(w->findChild<QWidget*>("cmdCopySettingsYoke2"), nullptr);
    EXPECT_EQ(child<QComboBox>("ComboRudderAxis")->count(), 0);
    EXPECT_EQ(child<QTimer>("CalibrationTimer")->interval(), 20);
}

TEST_F(Yoke2WindowTest, SlidersStoreOnAUsersMoveOnlyAndSendNothing)
{
    OpenSerialPorts();
    ASSERT_TRUE(w->MSComm1.PortOpen());
    const Yoke2Settings before = T.Yoke2;
    for (const frmConfigY2::SliderSetting& s : frmConfigY2::SliderTable) {
        QSlider* sl = child<QSlider>(QString::fromLatin1(s.name));
        EXPECT_EQ(sl->minimum(), s.low) << s.name;
        EXPECT_EQ(sl->maximum(), s.high) << s.name;
        EXPECT_EQ(sl->value(), s.start) << s.name;
        // Set from code: nothing stored.
        sl->setValue(s.low + 1);
        EXPECT_EQ(T.Yoke2.*(s.field), before.*(s.field)) << s.name;
        // Moved by the user: the position, unscaled.
        sl->triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_EQ(T.Yoke2.*(s.field), s.high) << s.name;
        sl->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(T.Yoke2.*(s.field), s.high - 1) << s.name;
    }
    EXPECT_EQ(T.Yoke2.SwingAPAil, 99);
    EXPECT_EQ(T.Yoke2.TrimSwitchSpeed, 99);
    EXPECT_EQ(text("BoxAileronsSensitivity"), "99");
    EXPECT_EQ(text("boxElevatorSensitivity"), "99");
    EXPECT_TRUE(framesAfter(200).isEmpty());   // the deadbands wait for the next start-up

    // The next start-up carries the new deadbands.
    w->OptionCentre_Click();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= 3; }));
    EXPECT_EQ(yoke.frames()[1].command, 9);
    EXPECT_EQ(yoke.frames()[1].values[0], 24);
}

TEST_F(Yoke2WindowTest, StandbySetSendsCommandTwoToAddressZeroOrRefuses)
{
    OpenSerialPorts();
    struct Case {
        const char* timer;
        const char* threshold;
        QStringList messages;
        int storedTimer, storedThreshold;
        int sentValue;   // -1: nothing sent
    };
    const QString timerRange = QStringLiteral("Timer must be a positive value from 0 to 999 (seconds)");
    const QString thresholdRange = QStringLiteral("Threshold must be a positive value from 0 to 100(%)");
    const Case cases[] = {
        {"25", "40", {}, 25, 40, 2},
        {"1000", "50", {timerRange}, 25, 40, -1},
        {"70000", "50", {timerRange}, 25, 40, -1},   // beyond 16 bits
        {"-1", "50", {timerRange}, 25, 40, -1},
        {"999", "101", {thresholdRange}, 999, 40, 99},
        {"10", "99999", {thresholdRange}, 10, 40, 1},
        // No loop uses yoke 2's standby values: 0 is a time like any other, and a box
        // without a number reads as 0.
        {"0", "50", {}, 0, 50, 0},
        {"20", "x", {}, 20, 0, 2},
        {"abc", "", {}, 0, 0, 0},
        {"15.5", "7", {}, 16, 7, 1},
    };
    for (const Case& c : cases) {
        setText("boxStbyTimer", QString::fromLatin1(c.timer));
        setText("boxStbyThreshold", QString::fromLatin1(c.threshold));
        boxes.clear();
        yoke.clearFrames();
        click("CmdSetTimer");
        EXPECT_EQ(boxes.texts(), c.messages) << c.timer << " " << c.threshold;
        EXPECT_EQ(T.Yoke2.StandbyTimer, c.storedTimer) << c.timer;
        EXPECT_EQ(T.Yoke2.StandbyThreshold, c.storedThreshold) << c.threshold;
        if (c.sentValue < 0) {
            EXPECT_TRUE(framesAfter(100).isEmpty()) << c.timer;
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= 1; })) << c.timer;
        const SimYoke::Frame f = yoke.frames()[0];
        EXPECT_EQ(f.address, 0);
        EXPECT_EQ(f.command, 2);
        EXPECT_EQ(f.values, (std::array<int, 4>{c.sentValue, 0, 0, 0})) << c.timer;
    }
    EXPECT_EQ(T.Yoke1.StandbyTimer, 0);   // yoke 1's settings untouched
}

TEST_F(Yoke2WindowTest, CalibrationSetsLimitsAndDoneRefusesBadRanges)
{
    YokeState.Yoke2Mode = ModeFFB;
    click("CmdStartCalibration");
    EXPECT_EQ(YokeState.Yoke2Mode, ModeOff);
    EXPECT_EQ(text("boxRunning"), "Running");
    EXPECT_TRUE(w->CalibrationTimer->isActive());
    EXPECT_EQ(text("boxMinimumAilerons"), "200");
    const YokeCalibration& c = YokeState.Yoke2Cal;
    EXPECT_FLOAT_EQ(c.AilScale, 1.0f);
    EXPECT_EQ(c.ElevCentre, 512);

    // Replies decode to raw - 512; the live boxes show the raw positions.
    w->link.MSComm1_OnComm(CommPort::comEvReceive, yokeReply(700, 150));
    w->CalibrationTimer_Timer();
    EXPECT_EQ(text("boxCalibrationAilerons"), "700");
    EXPECT_EQ(text("boxCalibrationElevator"), "150");

    struct Set {
        const char* button;
        const char* live;
        const char* liveText;
        const char* limitBox;
        int check;
        int16_t YokeCalibration::*limit;
        int16_t stored;
    };
    const Set sets[] = {
        {"CmdFullIn", "boxCalibrationElevator", "950.5", "boxMaximumElevator", 1, &YokeCalibration::ElevMax, 950},
        {"CmdFullOut", "boxCalibrationElevator", "abc", "boxMinimumElevator", 2, &YokeCalibration::ElevMin, 0},
        {"CmdFullLeft", "boxCalibrationAilerons", "1000", "boxmaximumailerons", 3, &YokeCalibration::AilMax, 1000},
        {"cmdFullRight", "boxCalibrationAilerons", "30", "boxMinimumAilerons", 4, &YokeCalibration::AilMin, 30},
    };
    for (const Set& s : sets) {
        setText(QString::fromLatin1(s.live), QString::fromLatin1(s.liveText));
        click(QString::fromLatin1(s.button));
        EXPECT_EQ(YokeState.Yoke2Cal.*(s.limit), s.stored) << s.button;
        EXPECT_EQ(text(QString::fromLatin1(s.limitBox)), QString::number(s.stored)) << s.button;
        EXPECT_TRUE(child<QCheckBox>(QStringLiteral("Check%1").arg(s.check))->isChecked()) << s.button;
    }
    EXPECT_TRUE(boxes.texts().isEmpty());   // no band warnings

    // Equal or reversed ranges are refused; calibrating goes on as it was.
    const QString refused =
        QStringLiteral("Incorrect calibration values.\r\nRange of Ailerons or Elevator is zero or negative.");
    struct Refusal {
        int elevMin, elevMax, ailMin, ailMax;
        QString message;
    };
    const Refusal refusals[] = {
        {400, 400, 30, 1000, refused},
        {0, 950, 900, 800, refused},
        {-30000, 30000, 30, 1000, QStringLiteral("Incorrect calibration values")},
    };
    for (const Refusal& r : refusals) {
        YokeCalibration& k = YokeState.Yoke2Cal;
        k.ElevMin = int16_t(r.elevMin);
        k.ElevMax = int16_t(r.elevMax);
        k.AilMin = int16_t(r.ailMin);
        k.AilMax = int16_t(r.ailMax);
        boxes.clear();
        click("CmdCalibrationDone");
        EXPECT_EQ(boxes.texts(), QStringList{r.message}) << r.elevMin;
        EXPECT_FLOAT_EQ(k.ElevScale, 1.0f);
        EXPECT_EQ(k.AilCentre, 512);
        EXPECT_TRUE(w->CalibrationTimer->isActive());
        EXPECT_EQ(T.Yoke2.CalibrationSaved, (std::array<int16_t, 5>{100, 900, 200, 800, 0}));
    }

    YokeCalibration& k = YokeState.Yoke2Cal;
    k.ElevMin = 0;
    k.ElevMax = 950;
    k.AilMin = 30;
    k.AilMax = 1000;
    boxes.clear();
    click("CmdCalibrationDone");
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_FALSE(w->CalibrationTimer->isActive());
    EXPECT_EQ(T.Yoke2.CalibrationSaved, (std::array<int16_t, 5>{0, 950, 30, 1000, 0}));
    EXPECT_FLOAT_EQ(k.ElevScale, 1024.0f / 950);
    EXPECT_EQ(k.ElevCentre, 475);
    EXPECT_EQ(k.AilCentre, 515);
    EXPECT_EQ(text("boxRunning"), "Running");   // the link stays as it was
}

TEST_F(Yoke2WindowTest, ActivationShowsTheSettingsAndRestoresTheSavedCalibration)
{
    Yoke2Settings& s = T.Yoke2;
    s.MaxForceFFBAil = 70;
    s.SwingAPAil = 150;   // from a file, beyond the slider: shown at its end, kept
    s.CentreCorrElev = -40;
    s.FFBEffectElev = 33;
    s.StandbyTimer = 120;
    s.StandbyThreshold = 7;
    s.StickShakerStall = 1;
    s.EnableAPOverrule = 1;
    s.CheckForceLimit = 1;
    s.SlaveFollowsMaster = 1;
    s.EnableSwitches = 1;
    s.SwitchFunction = {};
    s.SwitchFunction[0] = 255;   // sixteen functions in entries 1..16
    s.SwitchFunction[1] = 4;
    s.SwitchFunction[16] = 18;
    s.SwitchFunction[8] = 40;    // no such entry: nothing selected
    T.ComPortYoke2 = 6;
    YokeState.Yoke2Cal = {};
    boxes.clear();
    w->Form_Activate();

    EXPECT_EQ(child<QSlider>("SliderMaxForceFFBAilerons")->value(), 70);
    EXPECT_EQ(child<QSlider>("SliderSwingAPAilerons")->value(), 100);
    EXPECT_EQ(s.SwingAPAil, 150);
    EXPECT_EQ(child<QSlider>("SliderCenterModeCorrectionElevator")->value(), -40);
    EXPECT_EQ(text("boxElevatorSensitivity"), "33");
    EXPECT_EQ(text("boxStbyTimer"), "120");
    EXPECT_EQ(text("boxStbyThreshold"), "7");
    EXPECT_EQ(text("ComPortNr"), "6");
    EXPECT_TRUE(child<QCheckBox>("CheckStickShakerAtStall")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("CheckEnableAPOverrule")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("CheckStickShakerAtOverspeed")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("CheckForceLimit")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("CheckEnableSwitches")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("optionIfyokeSlaveFollowMaster")->isChecked());
    EXPECT_EQ(child<QComboBox>(elementName("ComboSwitchFunction", 0))->currentIndex(), 4);
    EXPECT_EQ(child<QComboBox>(elementName("ComboSwitchFunction", 15))->currentIndex(), 18);
    EXPECT_EQ(child<QComboBox>(elementName("ComboSwitchFunction", 7))->currentIndex(), -1);

    // The saved calibration is in use.
    const YokeCalibration& c = YokeState.Yoke2Cal;
    EXPECT_EQ(c.ElevMin, 100);
    EXPECT_EQ(c.AilMax, 800);
    EXPECT_FLOAT_EQ(c.ElevScale, 1024.0f / 800);
    EXPECT_EQ(c.AilCentre, 500);
    EXPECT_EQ(text("boxmaximumailerons"), "800");
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(child<QLabel>("LabelNotCalibrated")->text(), "");
    // Replies now decode with it.
    w->link.MSComm1_OnComm(CommPort::comEvReceive, yokeReply(800, 100));
    EXPECT_GT(YokeState.Yoke2.Roll, 500);
    EXPECT_LT(YokeState.Yoke2.Pitch, -500);

    // The older layout: entries 0..7 into boxes 0..7.
    s.SwitchFunction = {};
    s.SwitchFunction[0] = 2;
    s.SwitchFunction[7] = 9;
    s.SwitchFunction[8] = 5;
    for (QComboBox* b : w->ComboSwitchFunction)
        b->setCurrentIndex(0);
    // An invalid saved calibration: yoke 1's messages, and the yoke runs without force.
    s.CalibrationSaved = {900, 100, 200, 800, 0};
    w->Form_Activate();
    EXPECT_EQ(child<QComboBox>(elementName("ComboSwitchFunction", 0))->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>(elementName("ComboSwitchFunction", 7))->currentIndex(), 9);
    EXPECT_EQ(child<QComboBox>(elementName("ComboSwitchFunction", 8))->currentIndex(), 0);
    EXPECT_EQ(boxes.texts(), QStringList{"Yoke Elevator control isn't calibrated correctly; please check"});
    EXPECT_FALSE(child<QLabel>("LabelNotCalibrated")->text().isEmpty());
    OpenSerialPorts();
    s.MaxForceFFBAil = 80;
    s.MaxForceFFBElev = 60;
    w->OptionFFB_Click();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= 3; }));
    EXPECT_EQ(yoke.frames()[2].command, 10);
    EXPECT_EQ(yoke.frames()[2].values[0], 0);
    EXPECT_EQ(yoke.frames()[2].values[2], 0);

    // The run start loads the window without showing it: the calibration is loaded too.
    s.CalibrationSaved = {100, 900, 200, 800, 0};
    YokeState.Yoke2Cal = {};
    w->Form_Load();
    EXPECT_EQ(YokeState.Yoke2Cal.ElevCentre, 500);
}

TEST_F(Yoke2WindowTest, HandlersStoreYokeTwoSettingsAndTheRestDoesNothing)
{
    struct Box {
        const char* name;
        std::function<int()> stored;
    };
    const Box checks[] = {
        {"CheckAutoSwitchFFB_AP", [] { return int(T.Yoke2.AutoSwitchFFBAP); }},
        {"CheckEnableAPOverrule", [] { return int(T.Yoke2.EnableAPOverrule); }},
        {"CheckStickShakerAtOverspeed", [] { return int(T.Yoke2.StickShakerOverspeed); }},
        {"CheckStickShakerAtStall", [] { return int(T.Yoke2.StickShakerStall); }},
    };
    for (const Box& b : checks) {
        child<QCheckBox>(QString::fromLatin1(b.name))->click();
        EXPECT_EQ(b.stored(), 1) << b.name;
        child<QCheckBox>(QString::fromLatin1(b.name))->click();
        EXPECT_EQ(b.stored(), 0) << b.name;
    }
    EXPECT_EQ(T.Yoke1.AutoSwitchFFBAP, 0);
    child<QRadioButton>("optionIfyokeSlaveFollowMaster")->click();
    EXPECT_EQ(T.Yoke2.SlaveFollowsMaster, 1);
    child<QRadioButton>("optionIfYokeSlaveFollowSimulator")->click();
    EXPECT_EQ(T.Yoke2.SlaveFollowsMaster, 0);

    // Pedal, joystick, command and switch-assignment controls act on nothing.
    const Yoke1Settings y1 = T.Yoke1;
    const auto functions = T.Yoke2.SwitchFunction;
    for (const char* name : {"CmdCalibrateLeft", "CmdCalibrateCenter", "cmdSetAxis", "CmdReadJS", "CmdTestPedal",
                             "CmdNofLeft", "cmdGetCommands", "cmdTestCommand", "cmdSetCommandForSwitch",
                             "CmdsearchCmnd"})
        click(QString::fromLatin1(name));
    child<QComboBox>(elementName("ComboSwitchFunction", 3))->setCurrentIndex(5);
    child<QCheckBox>("CheckEnableSwitches")->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_FALSE(child<QTimer>("TimerJS")->isActive());
    EXPECT_FALSE(child<QTimer>("TimerTestPedal")->isActive());
    EXPECT_EQ(T.Yoke1.PedalValue, y1.PedalValue);
    EXPECT_EQ(T.Yoke1.PedalConfig, y1.PedalConfig);
    EXPECT_EQ(T.Yoke2.SwitchFunction, functions);
    EXPECT_EQ(T.Yoke2.EnableSwitches, 0);

    // The profile button opens the shared editor.
    Forms::unload<frmForceCurve>();
    click("CmdSetProfile");
    EXPECT_TRUE(Forms::existing<frmForceCurve>()->isVisible());
    Forms::unload<frmForceCurve>();
    click("cmdHide");
    EXPECT_FALSE(w->isVisible());
}

// Yoke 1's pages, and on them the readings of yoke 2's own link.
TEST_F(Yoke2WindowTest, HasYokeOnesPagesAndShowsItsOwnLiveReadings)
{
    auto* y1 = Forms::get<frmConfigY1>();
    auto* tabs1 = y1->findChild<QTabWidget*>("SSTab1");
    auto* tabs2 = child<QTabWidget>("SSTab1");
    ASSERT_EQ(tabs2->count(), 9);
    ASSERT_EQ(tabs1->count(), 9);
    QStringList readings;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(tabs2->tabText(i), tabs1->tabText(i));
        // The two readings pages and the FFB settings with the centre offsets.
        if (i == 1 || i == 2 || i == 6)
            for (QLineEdit* box : tabs1->widget(i)->findChildren<QLineEdit*>())
                if (box->isReadOnly())
                    readings << box->objectName();
    }
    for (const char* name : {"BoxCenterElevator", "boxCenterAilerons", "boxBank", "boxPitchForce", "BoxIAS",
                             "boxFSElevatorTrim(1)", "boxServoYokePositionAilerons", "ReceivedMessage"})
        EXPECT_TRUE(readings.contains(QString::fromLatin1(name))) << name;
    for (const QString& name : readings) {
        const QList<QLineEdit*> found = w->findChildren<QLineEdit*>(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
    }

    w->Form_Activate();
    w->link.MSComm1_OnComm(CommPort::comEvReceive, yokeReply(800, 100));
    EXPECT_EQ(text("ReceivedMessage"), "Correct");
    EXPECT_EQ(text("boxBank"), YokeLinkOf(2).view.textOf("boxBank"));
    EXPECT_NE(text("boxBank"), "0");
    EXPECT_EQ(text("boxPitch"), YokeLinkOf(2).view.textOf("boxPitch"));
    // Yoke 1's window keeps its own.
    EXPECT_EQ(y1->findChild<QLineEdit*>("boxBank")->text(), "0");
    EXPECT_NE(y1->findChild<QLineEdit*>("ReceivedMessage")->text(), "Correct");
    Forms::destroy<frmConfigY1>();
}

TEST_F(Yoke2WindowTest, FitsTheScreenWithEveryTextWhole)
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
