// Yoke 1's settings pages, the copy to yoke 2 and the calibration tab, driven by
// object name with the simulated yoke on a pseudo-terminal and the simulated
// X-Plane on 127.0.0.1.
#include "ScriptedBoxes.h"
#include "WaitFor.h"
#include "gaugebus/SerialTestKit.h"
#include "gaugebus/ui/frmStatus.h"
#include "peers/FakeXPlane.h"
#include "peers/SimYoke.h"
#include "simlink/ConvertUDP.h"
#include "simlink/UdpReceiver.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmStatusFFB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

namespace {

class YokeSettingsTest : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        resetYokeState();
        resetReceiver();
        resetUdpLink();
        YokeLinkOf(1).reset();
        Yoke1Loop().reset();
        mapPort(5, yoke.slavePath());
        T.ComPortYoke1 = 5;
        T.Yoke1.StandbyTimer = 200;
        T.Yoke1.DeadbandAil = 2;
        T.Yoke1.DeadbandElev = 2;
        T.Yoke1.CalibrationSaved = {103, 900, 100, 900, 0};
        Forms::destroy<frmConfigY1>();
        w = Forms::get<frmConfigY1>();
        w->Form_Load();
    }
    void TearDown() override
    {
        w->cmdStop_Click();
        settle(20);
        resetUdpLink();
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
    QList<SimYoke::Frame> framesOf(int command)
    {
        QList<SimYoke::Frame> out;
        for (const auto& f : yoke.frames())
            if (f.command == command)
                out.append(f);
        return out;
    }
    // The simulated X-Plane and the link to it, open.
    void openSimulator()
    {
        xp = std::make_unique<FakeXPlane>();
        ASSERT_TRUE(xp->isBound());
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp->port());
        T.LocalPortText = QStringLiteral("0");
        OpenUDP();
    }
    // True when a command sent now reaches the simulator.
    bool linkOpen()
    {
        xp->clear();
        SendXplaneCommand(QStringLiteral("#0:kavix/probe\r\n"), 0);
        if (xp->waitForDatagrams(1, 1000))
            return xp->datagrams()[0].bytes == QByteArray("CMND0kavix/probe");
        return false;
    }

    SimYoke yoke;
    ScriptedBoxes boxes;
    std::unique_ptr<FakeXPlane> xp;
    frmConfigY1* w = nullptr;
};

using S = YokeSettings;
struct SliderCase {
    const char* name;
    int lo, hi, design;
    const char* box;   // the box that shows the value, if any
    int16_t S::*field;
};
const SliderCase Sliders[] = {
    {"SliderDeadbandAilerons", 0, 25, 2, nullptr, &S::DeadbandAil},
    {"SliderDeadbandElevator", 0, 25, 2, nullptr, &S::DeadbandElev},
    {"SliderForceThesholdAilerons", 0, 20, 2, nullptr, &S::ForceThresholdAil},
    {"SliderForceThesholdElevator", 0, 20, 2, nullptr, &S::ForceThresholdElev},
    {"SliderSensitivityCenterModeAilerons", 0, 100, 50, nullptr, &S::SensCentreAil},
    {"SliderSensitivityCenterModeElevator", 0, 100, 50, nullptr, &S::SensCentreElev},
    {"SliderCenterModeCorrectionAilerons", -100, 100, 0, nullptr, &S::CentreCorrAil},
    {"SliderCenterModeCorrectionElevator", -100, 100, 0, nullptr, &S::CentreCorrElev},
    {"SliderMaximumForceCenterModeAilerons", 0, 100, 100, nullptr, &S::MaxForceCentreAil},
    {"SliderMaximumForceCenterModeElevator", 0, 100, 100, nullptr, &S::MaxForceCentreElev},
    {"SliderWheelsShockFrequency", 0, 100, 100, nullptr, &S::WheelsShockFreq},
    {"SliderWheelsShockForce", 0, 100, 50, nullptr, &S::WheelsShockForce},
    {"SliderTurbulenceAilerons", 0, 100, 50, nullptr, &S::TurbulenceAil},
    {"SliderTurbulenceElevator", 0, 100, 50, nullptr, &S::TurbulenceElev},
    {"SliderFFBeffectAilerons", 0, 100, 50, "BoxAileronsSensitivity", &S::FFBEffectAil},
    {"SliderFFBeffectElevator", 0, 100, 50, "boxElevatorSensitivity", &S::FFBEffectElev},
    {"SliderMaxForceFFBAilerons", 0, 100, 100, nullptr, &S::MaxForceFFBAil},
    {"SliderMaxForceFFBElevator", 0, 100, 100, nullptr, &S::MaxForceFFBElev},
    {"SliderElevatorCorrection", -100, 0, 0, nullptr, &S::ElevatorCorrection},
    {"SliderMaxForceFollowAPAilerons", 0, 100, 0, nullptr, &S::MaxForceFollowAPAil},
    {"SliderMaxForceFollowAPElevator", 0, 100, 0, nullptr, &S::MaxForceFollowAPElev},
    {"SliderSwingAPAilerons", 0, 200, 100, nullptr, &S::SwingAPAil},
    {"SliderSwingAPElevator", 0, 200, 100, nullptr, &S::SwingAPElev},
    {"SliderAPOverruleForce", 10, 100, 10, nullptr, &S::APOverruleForce},
    {"SliderAPOverruleTime", 1, 100, 25, nullptr, &S::APOverruleTime},
    {"SliderSensitivityServoModeAilerons", 0, 50, 0, nullptr, &S::SensServoAil},
    {"SliderSensitivityServoModeElevator", 0, 50, 0, nullptr, &S::SensServoElev},
    {"SliderMaximumForceServoModeAilerons", 0, 100, 0, nullptr, &S::MaxForceServoAil},
    {"SliderMaximumForceServoModeElevator", 0, 100, 0, nullptr, &S::MaxForceServoElev},
};

int16_t& setting(const char* name)
{
    for (const SliderCase& c : Sliders)
        if (std::string(c.name) == name)
            return T.Yoke1.*c.field;
    ADD_FAILURE() << name;
    static int16_t none = 0;
    return none;
}

// A drag to `to`, then the release.
void drag(QSlider* s, int to, const std::function<void()>& whileDown = {})
{
    s->setSliderDown(true);
    s->setSliderPosition(to);
    if (whileDown)
        whileDown();
    s->setSliderDown(false);
}

TEST_F(YokeSettingsTest, EverySliderStoresFromBothHandlersAndOnlyTheDeadbandsSend)
{
    OpenSerialPorts();
    EXPECT_EQ(w->findChildren<QSlider*>().size(), 30 + 3);   // and the pedal test's three
    for (const SliderCase& c : Sliders) {
        QSlider* s = child<QSlider>(QString::fromLatin1(c.name));
        EXPECT_EQ(s->minimum(), c.lo) << c.name;
        EXPECT_EQ(s->maximum(), c.hi) << c.name;
        EXPECT_EQ(s->value(), c.design) << c.name;
        if (c.field == &S::DeadbandAil || c.field == &S::DeadbandElev)
            continue;   // they send: their own test
        // The drag stores at every step, the release again; a value set from code too.
        const int first = c.design == c.hi ? c.lo : c.hi;
        const int second = first == c.hi ? c.lo : c.hi;
        drag(s, first, [&] {
            EXPECT_EQ(setting(c.name), first) << c.name;
            if (c.box) {
                EXPECT_EQ(text(QString::fromLatin1(c.box)), QString::number(first));
            }
        });
        EXPECT_EQ(s->value(), first) << c.name;
        setting(c.name) = 9999;
        s->setValue(second);
        EXPECT_EQ(setting(c.name), second) << c.name;
        if (c.box) {
            EXPECT_EQ(text(QString::fromLatin1(c.box)), QString::number(second));
        }
    }
    QSlider* speed = child<QSlider>("SliderTrimSwitchSpeed");
    EXPECT_EQ(speed->maximum(), 100);
    EXPECT_EQ(speed->value(), 20);
    speed->setValue(37);
    EXPECT_EQ(T.Yoke1.TrimSwitchSpeed, 37.0f);
    settle(80);
    EXPECT_TRUE(yoke.frames().isEmpty());
}

TEST_F(YokeSettingsTest, ADeadbandDragSendsNothingAndItsReleaseOneFrameWithBoth)
{
    OpenSerialPorts();
    w->Form_Activate();
    ASSERT_TRUE(waitFor([&] { return !w->clock.ProcessTimer->isActive(); }));
    settle(40);
    yoke.clearFrames();
    child<QSlider>("SliderDeadbandAilerons")->setValue(3);
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() == 1; }));
    yoke.clearFrames();
    drag(child<QSlider>("SliderDeadbandElevator"), 7, [&] {
        EXPECT_EQ(T.Yoke1.DeadbandElev, 7);
        settle(60);
        EXPECT_TRUE(yoke.frames().isEmpty());
    });
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() == 1; }));
    EXPECT_EQ(yoke.frames()[0].command, 9);
    EXPECT_EQ(yoke.frames()[0].address, 15);
    EXPECT_EQ(yoke.frames()[0].values, (std::array<int, 4>{3, 0, 7, 0}));
    settle(40);
    EXPECT_EQ(yoke.frames().size(), 1);

    // While the loop runs, the release goes out beside the loop's own frames.
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return framesOf(11).size() >= 3; }));
    drag(child<QSlider>("SliderDeadbandAilerons"), 25);
    ASSERT_TRUE(waitFor([&] { return !framesOf(9).isEmpty() && framesOf(9).last().values[0] == 25; }));
    EXPECT_EQ(framesOf(9).last().values, (std::array<int, 4>{25, 0, 7, 0}));
}

TEST_F(YokeSettingsTest, ShowingTheSettingsClampsFileValuesAndStillLoadsTheCalibration)
{
    OpenSerialPorts();
    Yoke1Settings& s = T.Yoke1;
    s.MaxForceFFBAil = 150;
    s.ElevatorCorrection = 20;
    s.APOverruleForce = 0;
    s.SwingAPElev = 300;
    s.CentreCorrAil = -32768;
    s.DeadbandAil = 3;
    s.DeadbandElev = 99;
    s.FFBEffectElev = 70;
    s.TrimSwitchSpeed = 12.5f;
    s.StickShakerStall = 1;
    s.EnableAPOverrule = 1;
    s.EnableSwitches = 1;
    s.SwitchFunction[2] = 16;
    s.SwitchFunction[5] = 40;   // no such function
    s.SwitchCommand[2] = QStringLiteral("#0:sim/lights/landing_lights_on\r\n");
    Yoke1Loop().RollCentreOffset = 12;
    // Loading again fills the lists afresh; that picks nothing.
    w->Form_Load();
    EXPECT_EQ(s.SwitchFunction[2], 16);
    w->Form_Activate();
    struct Shown {
        const char* slider;
        int value;
    };
    for (Shown c : {Shown{"SliderMaxForceFFBAilerons", 100}, Shown{"SliderElevatorCorrection", 0},
                    Shown{"SliderAPOverruleForce", 10}, Shown{"SliderSwingAPElevator", 200},
                    Shown{"SliderCenterModeCorrectionAilerons", -100}, Shown{"SliderDeadbandAilerons", 3},
                    Shown{"SliderDeadbandElevator", 25}, Shown{"SliderFFBeffectElevator", 70}}) {
        EXPECT_EQ(child<QSlider>(QString::fromLatin1(c.slider))->value(), c.value) << c.slider;
        EXPECT_EQ(setting(c.slider), c.value) << c.slider;
    }
    EXPECT_EQ(text("boxElevatorSensitivity"), "70");
    EXPECT_EQ(child<QSlider>("SliderTrimSwitchSpeed")->value(), 12);
    EXPECT_TRUE(child<QCheckBox>("CheckStickShakerAtStall")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("CheckStickShakerAtOverspeed")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("CheckEnableAPOverrule")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("CheckEnableSwitches")->isChecked());
    EXPECT_EQ(child<QComboBox>(elementName("ComboSwitchFunction", 2))->currentText(), "X-Plane Command");
    EXPECT_EQ(child<QComboBox>(elementName("ComboSwitchFunction", 5))->currentIndex(), -1);
    EXPECT_EQ(text("boxSwitchNumber"), "2");
    EXPECT_EQ(text("boxSelectedCommand"), s.SwitchCommand[2]);
    // The calibration after all that: out 103, in 900 gives the centre 501.5, to the even 502.
    EXPECT_EQ(Yoke1Loop().PitchCentre, 502);
    EXPECT_EQ(Yoke1Loop().RollCentre, 500);
    EXPECT_EQ(Yoke1Loop().RollCentreOffset, 0);
    EXPECT_EQ(text("boxMinimumElevator"), "103");
    // Both deadbands changed: each change sent both, the elevator's held to its slider before that slider took it.
    ASSERT_TRUE(waitFor([&] { return framesOf(9).size() >= 2; }));
    EXPECT_EQ(framesOf(9)[0].values, (std::array<int, 4>{3, 0, 25, 0}));
    EXPECT_EQ(framesOf(9)[1].values, (std::array<int, 4>{3, 0, 25, 0}));
}

TEST_F(YokeSettingsTest, TheCopyMovesTheRecordButNotCommandsSpareElementFourOrPedals)
{
    Yoke1Settings& a = T.Yoke1;
    Yoke2Settings& b = T.Yoke2;
    const std::vector<int16_t S::*> words = {
        &S::StandbyTimer, &S::ForceThresholdAil, &S::ForceThresholdElev, &S::DeadbandAil, &S::DeadbandElev,
        &S::SensCentreAil, &S::SensCentreElev, &S::CentreCorrAil, &S::CentreCorrElev, &S::MaxForceCentreAil,
        &S::MaxForceCentreElev, &S::WheelsShockFreq, &S::WheelsShockForce, &S::TurbulenceAil, &S::TurbulenceElev,
        &S::FFBEffectAil, &S::FFBEffectElev, &S::MaxForceFFBAil, &S::MaxForceFFBElev, &S::ElevatorCorrection,
        &S::SensFollowAPAil, &S::SensFollowAPElev, &S::MaxForceFollowAPAil, &S::MaxForceFollowAPElev, &S::SwingAPAil,
        &S::SwingAPElev, &S::APOverruleForce, &S::APOverruleTime, &S::EnableAPOverrule, &S::SensServoAil,
        &S::SensServoElev, &S::MaxForceServoAil, &S::MaxForceServoElev};
    const std::vector<uint8_t S::*> bytes = {&S::StandbyThreshold, &S::StickShakerOverspeed, &S::StickShakerStall,
                                             &S::AutoSwitchFFBAP, &S::SlaveFollowsMaster, &S::EnableSwitches};
    int k = 1;
    for (auto f : words)
        a.*f = int16_t(100 + k++);
    for (auto f : bytes)
        a.*f = uint8_t(k++);
    for (int i = 0; i <= 20; ++i) {
        a.SwitchFunction[size_t(i)] = uint8_t(i % 17);
        a.SwitchCommand[size_t(i)] = QStringLiteral("#0:one/%1\r\n").arg(i);
        b.SwitchCommand[size_t(i)] = QStringLiteral("#0:two/%1\r\n").arg(i);
    }
    b.SwitchFunction[16] = 99;
    a.CalibrationSaved = {11, 12, 13, 14, 15};
    b.CalibrationSaved = {0, 0, 0, 0, 77};
    a.Spare = 9;
    a.PedalValue[3] = 1.5f;
    a.PedalConfig[1] = 4;
    b.PedalConfig[1] = 2;

    struct Speed {
        float yoke1;
        int16_t yoke2;
    };
    for (Speed sp : {Speed{12.5f, 12}, Speed{13.5f, 14}, Speed{20.0f, 20}}) {
        a.TrimSwitchSpeed = sp.yoke1;
        child<QLineEdit>("boxStbyTimer")->setText("junk");
        child<QPushButton>("cmdCopySettingsYoke2")->click();
        EXPECT_EQ(b.TrimSwitchSpeed, sp.yoke2) << sp.yoke1;
    }
    for (auto f : words)
        EXPECT_EQ(b.*f, a.*f);
    for (auto f : bytes)
        EXPECT_EQ(b.*f, a.*f);
    for (int i = 0; i <= 15; ++i)
        EXPECT_EQ(b.SwitchFunction[size_t(i)], a.SwitchFunction[size_t(i)]) << i;
    EXPECT_EQ(b.SwitchFunction[16], 99);
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(b.SwitchCommand[size_t(i)], QStringLiteral("#0:two/%1\r\n").arg(i));
    EXPECT_EQ(b.CalibrationSaved, (std::array<int16_t, 5>{11, 12, 13, 14, 77}));
    EXPECT_EQ(b.PedalConfig[1], 2);
    EXPECT_EQ(b.PedalValue[3], 0.0f);
    EXPECT_EQ(text("boxStbyTimer"), QString::number(a.StandbyTimer));
    EXPECT_EQ(text("boxStbyThreshold"), QString::number(a.StandbyThreshold));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// ---- calibration ------------------------------------------------------------------------

TEST_F(YokeSettingsTest, CalibrationReadsTheYokeWithTheSimulatorLinkClosedAndSavesOnDone)
{
    openSimulator();
    OpenSerialPorts();
    w->Form_Activate();
    ASSERT_TRUE(linkOpen());
    YokeState.Yoke1Mode = ModeCentre;
    child<QPushButton>("CmdStartCalibration")->click();
    EXPECT_TRUE(w->calibrating());
    EXPECT_EQ(YokeState.Yoke1Mode, ModeOff);
    EXPECT_TRUE(child<QRadioButton>("OptionOff")->isChecked());
    EXPECT_EQ(text("boxRunning"), "Running");
    EXPECT_TRUE(w->CalibrationTimer->isActive());
    EXPECT_EQ(w->CalibrationTimer->interval(), 20);
    EXPECT_EQ(text("boxMinimumElevator"), "103");
    EXPECT_FALSE(linkOpen());

    // Raw readings as the boxes show them: held to 1..1023.
    struct Reading {
        int raw;
        const char* shown;
    };
    for (Reading r : {Reading{0, "1"}, Reading{1023, "1023"}, Reading{1100, "1023"}, Reading{640, "640"}}) {
        yoke.rawRoll = r.raw;
        yoke.rawPitch = r.raw;
        EXPECT_TRUE(waitFor([&] {
            return text("boxCalibrationAilerons") == r.shown && text("boxCalibrationElevator") == r.shown;
        })) << r.raw;
    }

    struct SetEnd {
        const char* button;
        int rawRoll, rawPitch;
        const char* limitBox;
        const char* tick;
        QStringList warnings;
    };
    const SetEnd ends[] = {
        {"CmdFullIn", 512, 900, "boxMaximumElevator", "Check1", {}},
        {"CmdFullOut", 512, 103, "boxMinimumElevator", "Check2", {}},
        {"CmdFullLeft", 900, 512, "boxmaximumailerons", "Check3", {}},
        {"cmdFullRight", 350, 512, "boxMinimumAilerons", "Check4",
         {"WARNING: The Full-Right value is normally 0-300. Please check!"}},
    };
    for (const SetEnd& e : ends) {
        boxes.clear();
        yoke.rawRoll = e.rawRoll;
        yoke.rawPitch = e.rawPitch;
        ASSERT_TRUE(waitFor([&] {
            return text("boxCalibrationAilerons") == QString::number(e.rawRoll) &&
                   text("boxCalibrationElevator") == QString::number(e.rawPitch);
        }));
        child<QPushButton>(QString::fromLatin1(e.button))->click();
        EXPECT_TRUE(child<QCheckBox>(QString::fromLatin1(e.tick))->isChecked()) << e.button;
        EXPECT_EQ(boxes.texts(), e.warnings) << e.button;
    }
    EXPECT_EQ(text("boxMinimumAilerons"), "350");
    EXPECT_FALSE(linkOpen());

    boxes.clear();
    child<QPushButton>("CmdCalibrationDone")->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_FALSE(w->calibrating());
    EXPECT_FALSE(w->CalibrationTimer->isActive());
    const YokeCalibration& c = YokeState.Yoke1Cal;
    EXPECT_EQ(c.ElevCentre, 502);
    EXPECT_EQ(c.ElevScale, 1024.0f / 797.0f);
    EXPECT_EQ(c.AilCentre, 625);
    EXPECT_EQ(c.AilScale, 1024.0f / 550.0f);
    EXPECT_EQ(Yoke1Loop().RollCentre, 625);
    EXPECT_EQ(Yoke1Loop().PitchCentre, 502);
    EXPECT_EQ(T.Yoke1.CalibrationSaved, (std::array<int16_t, 5>{103, 900, 350, 900, 0}));
    EXPECT_EQ(YokeState.Yoke1Mode, ModeOff);
    EXPECT_TRUE(linkOpen());
}

TEST_F(YokeSettingsTest, TheSetButtonsWarnOutsideTheUsualBandsAndKeepTheValue)
{
    struct Case {
        const char* source;
        const char* button;
        const char* reading;
        const char* limitBox;
        int16_t YokeCalibration::*limit;
        int stored;
        QStringList warnings;
    };
    const QString in = QStringLiteral("WARNING: The Full-In value is normally 800-1023. Please check!");
    const QString out = QStringLiteral("WARNING: The Full-Out value is normally 0-300. Please check!");
    const QString left = QStringLiteral("WARNING: The Full-Left value is normally 800-1023. Please check!");
    const QString right = QStringLiteral("WARNING: The Full-Right value is normally 0-300. Please check!");
    using C = YokeCalibration;
    const Case cases[] = {
        {"boxCalibrationElevator", "CmdFullIn", "800", "boxMaximumElevator", &C::ElevMax, 800, {}},
        {"boxCalibrationElevator", "CmdFullIn", "799", "boxMaximumElevator", &C::ElevMax, 799, {in}},
        {"boxCalibrationElevator", "CmdFullOut", "300", "boxMinimumElevator", &C::ElevMin, 300, {}},
        {"boxCalibrationElevator", "CmdFullOut", "301", "boxMinimumElevator", &C::ElevMin, 301, {out}},
        {"boxCalibrationAilerons", "CmdFullLeft", "1023", "boxmaximumailerons", &C::AilMax, 1023, {}},
        {"boxCalibrationAilerons", "CmdFullLeft", "20", "boxmaximumailerons", &C::AilMax, 20, {left}},
        {"boxCalibrationAilerons", "cmdFullRight", "1", "boxMinimumAilerons", &C::AilMin, 1, {}},
        {"boxCalibrationAilerons", "cmdFullRight", "900", "boxMinimumAilerons", &C::AilMin, 900, {right}},
    };
    for (const Case& c : cases) {
        boxes.clear();
        child<QLineEdit>(QString::fromLatin1(c.source))->setText(QString::fromLatin1(c.reading));
        child<QPushButton>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(YokeState.Yoke1Cal.*c.limit, c.stored) << c.button << " " << c.reading;
        EXPECT_EQ(text(QString::fromLatin1(c.limitBox)), QString::number(c.stored));
        EXPECT_EQ(boxes.texts(), c.warnings) << c.button << " " << c.reading;
    }
}

TEST_F(YokeSettingsTest, ARefusedDoneKeepsCalibratingAndADoneWithoutStartStillReopensTheLink)
{
    openSimulator();
    OpenSerialPorts();
    w->Form_Activate();
    child<QPushButton>("CmdStartCalibration")->click();
    struct Limits {
        int out, in, right, left;
    };
    for (Limits l : {Limits{500, 500, 100, 900}, Limits{100, 900, 600, 400}, Limits{-30000, 30000, 100, 900}}) {
        boxes.clear();
        YokeCalibration& c = YokeState.Yoke1Cal;
        c.ElevMin = int16_t(l.out);
        c.ElevMax = int16_t(l.in);
        c.AilMin = int16_t(l.right);
        c.AilMax = int16_t(l.left);
        child<QPushButton>("CmdCalibrationDone")->click();
        EXPECT_EQ(boxes.texts(),
                  QStringList{"Incorrect calibration values.\r\nRange of Ailerons or Elevator is zero or negative."});
        EXPECT_TRUE(w->calibrating());
        EXPECT_TRUE(w->CalibrationTimer->isActive());
        EXPECT_EQ(c.ElevScale, 1.0f);
        EXPECT_EQ(c.AilCentre, 512);
        EXPECT_EQ(T.Yoke1.CalibrationSaved, (std::array<int16_t, 5>{103, 900, 100, 900, 0}));
        EXPECT_FALSE(linkOpen());
    }
    w->cmdStop_Click();
    ASSERT_TRUE(linkOpen());

    // Without Start: the current limits are derived and stored, the link opened.
    CloseUDP();
    YokeCalibration& c = YokeState.Yoke1Cal;
    c.ElevMin = 200;
    c.ElevMax = 801;
    c.AilMin = 10;
    c.AilMax = 1010;
    child<QPushButton>("CmdCalibrationDone")->click();
    EXPECT_EQ(c.ElevCentre, 500);   // 300.5 + 200, to the even 500
    EXPECT_EQ(T.Yoke1.CalibrationSaved, (std::array<int16_t, 5>{200, 801, 10, 1010, 0}));
    EXPECT_TRUE(linkOpen());
}

TEST_F(YokeSettingsTest, EveryOtherWayOutOfCalibrationRestoresItAndLeavesTheLinkAsTheRestOfTheProgramAsked)
{
    openSimulator();
    OpenSerialPorts();
    struct Way {
        const char* name;
        std::function<void(frmConfigY1*)> leave;
        bool linkOpen;   // the run window's Stop and Configuration close the link themselves
    };
    const Way ways[] = {
        {"window Stop", [](frmConfigY1* y) { y->findChild<QPushButton*>("cmdStop")->click(); }, true},
        {"a mode", [](frmConfigY1* y) { y->findChild<QRadioButton*>("OptionFFB")->click(); }, true},
        {"OFF again", [](frmConfigY1* y) { y->OptionOFF_Click(); }, true},
        {"Hide", [](frmConfigY1* y) { y->findChild<QPushButton*>("cmdHide")->click(); }, true},
        {"closing the window", [](frmConfigY1* y) { y->close(); }, true},
        {"unloading it", [](frmConfigY1*) { Forms::unload<frmConfigY1>(); }, true},
        {"status window Stop", [](frmConfigY1*) { Forms::get<frmStatusFFB>()->cmdStop_Click(); }, true},
        {"run window Stop", [](frmConfigY1*) { Forms::get<frmStatus>()->cmdStop_Click(); }, false},
        {"run window Configuration", [](frmConfigY1*) { Forms::get<frmStatus>()->CmdConfig_Click(); }, false},
    };
    Forms::get<frmStatus>();
    for (const Way& way : ways) {
        // A way that unloads the window: the next one loads it again.
        w = Forms::get<frmConfigY1>();
        runTables.Running = 1;
        OpenUDP();
        w->show();
        w->Form_Activate();
        child<QPushButton>("CmdStartCalibration")->click();
        child<QLineEdit>("boxCalibrationElevator")->setText("950");
        w->CalibrationTimer->stop();   // keep the typed reading
        child<QPushButton>("CmdFullIn")->click();
        ASSERT_TRUE(w->calibrating()) << way.name;
        ASSERT_FALSE(linkOpen()) << way.name;
        way.leave(w);
        EXPECT_FALSE(w->calibrating()) << way.name;
        EXPECT_FALSE(w->CalibrationTimer->isActive()) << way.name;
        const YokeCalibration& c = YokeState.Yoke1Cal;
        EXPECT_EQ(c.ElevMax, 900) << way.name;
        EXPECT_EQ(c.ElevCentre, 502) << way.name;
        EXPECT_EQ(c.ElevScale, 1024.0f / 797.0f) << way.name;
        EXPECT_EQ(Yoke1Loop().PitchCentre, 502) << way.name;
        EXPECT_EQ(text("boxMaximumElevator"), "900") << way.name;
        EXPECT_EQ(T.Yoke1.CalibrationSaved[1], 900) << way.name;
        EXPECT_EQ(linkOpen(), way.linkOpen) << way.name;
    }
    w->hide();
}

} // namespace
