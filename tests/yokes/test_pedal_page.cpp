// Yoke 1's "Rudder Pedals" page offscreen, on an SDL virtual joystick: the live axes,
// the calibration buttons, Save and the test, with the scripted boxes.
#include "ScriptedBoxes.h"
#include "VirtualJoystick.h"
#include "YokeTestKit.h"

#include "config/Tables.h"
#include "yokes/Pedals.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/ui/frmConfigY1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// SDL axes: X 0, Y 1, Z 2, R 3, U 4, V 5; list positions: R 1, X 2, Y 3, Z 4, U 5, V 6.
class PedalPageTest : public ::testing::Test, public VirtualJoystick {
protected:
    void SetUp() override
    {
        resetTables();
        resetYokeState();
        YokeLinkOf(1).reset();
        Yoke1Loop().reset();
        ASSERT_TRUE(initJoystickSubsystem()) << SDL_GetError();
        ASSERT_EQ(SDL_NumJoysticks(), 0) << "a real joystick is attached";
        attach();
        Forms::destroy<frmConfigY1>();
        w = Forms::get<frmConfigY1>();
        w->Form_Load();
        w->Form_Activate();
        boxes.clear();
    }
    void TearDown() override
    {
        w->cmdStop_Click();
        detach();
        releaseReader();
    }
    template <class W>
    W* child(const char* name)
    {
        W* c = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void choose(const char* list, int position) { child<QComboBox>(list)->setCurrentIndex(position); }
    void click(const char* button) { child<QPushButton>(button)->click(); }
    // The axes as the window shows them after one 20 ms tick.
    void readAxes() { w->TimerJS_Timer(); }
    int slider(const char* name) { return child<QSlider>(name)->value(); }
    QColor indicator() { return child<QLineEdit>("boxTestPedalsIndicator")->palette().color(QPalette::Base); }

    ScriptedBoxes boxes;
    frmConfigY1* w = nullptr;
};

TEST_F(PedalPageTest, PageShowsTheSixAxesLiveUntilStop)
{
    EXPECT_EQ(child<QLineEdit>("boxJSX")->text(), "");
    const int raw[6] = {100, 200, 300, 400, 500, 600};   // SDL order X Y Z R U V
    for (int a = 0; a < 6; ++a)
        setAxis(a, raw[a]);
    click("CmdReadJS");
    QTimer* timer = child<QTimer>("TimerJS");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 20);
    readAxes();
    const char* boxNames[6] = {"boxJSX", "boxJSY", "boxJSZ", "BoxJSR", "boxJSU", "boxJSV"};
    for (int a = 0; a < 6; ++a)
        EXPECT_EQ(child<QLineEdit>(boxNames[a])->text(), QString::number(raw[a])) << boxNames[a];

    // A joystick number without a device shows nothing rather than 0.
    choose("ComboJoystickID", 1);
    EXPECT_EQ(pedalJoystick().mvarJoyID, 1);
    readAxes();
    EXPECT_EQ(child<QLineEdit>("BoxJSR")->text(), "");
    choose("ComboJoystickID", 0);

    click("cmdStopJS");
    EXPECT_FALSE(timer->isActive());
    click("CmdReadJS");
    w->cmdStop_Click();   // the window's Stop ends the display too
    EXPECT_FALSE(timer->isActive());
}

TEST_F(PedalPageTest, CalibrationButtonsStoreAtOnceWithTheirSwapsAndMessages)
{
    auto& v = T.Yoke1.PedalValue;
    choose("ComboRudderAxis", 1);   // R
    choose("ComboLeftBrake", 2);    // X
    choose("ComboRightBrake", 3);   // Y

    struct Step {
        const char* button;
        int sdlAxis, raw;
        std::array<float, 4> rudder;   // elements 1, 2, 3 and the brake element named below
        int brakeElement;
        bool centreMessage;
    };
    const QString centre = QStringLiteral("The Center is not in Range; Set Left and Right limts first");
    const Step steps[] = {
        // Full Left above the stored right end becomes the right end.
        {"CmdCalibrateLeft", 3, 40000, {0, 40000, 0, 0}, 0, false},
        {"CmdCalibrateLeft", 3, 10000, {10000, 40000, 0, 0}, 0, false},
        {"CmdCalibrateCenter", 3, 25000, {10000, 40000, 25000, 0}, 0, false},
        {"CmdCalibrateCenter", 3, 45000, {10000, 40000, 45000, 0}, 0, true},
        {"CmdCalibrateRight", 3, 5000, {5000, 10000, 45000, 0}, 0, false},
        {"CmdCalibrateRight", 3, 60000, {5000, 60000, 45000, 0}, 0, false},
        {"CmdNofLeft", 0, 1000, {5000, 60000, 45000, 1000}, PedalLeftOff, false},
        {"CmdCalibrateBrakeFullLeft", 0, 30000, {5000, 60000, 45000, 30000}, PedalLeftFull, false},
        {"CmdNoRight", 1, 2000, {5000, 60000, 45000, 2000}, PedalRightOff, false},
        {"cmdCalibrateBrakeFullRight", 1, 31000, {5000, 60000, 45000, 31000}, PedalRightFull, false},
    };
    for (const Step& s : steps) {
        boxes.clear();
        setAxis(s.sdlAxis, s.raw);
        readAxes();
        click(s.button);
        EXPECT_FLOAT_EQ(v[PedalRudderLow], s.rudder[0]) << s.button << " " << s.raw;
        EXPECT_FLOAT_EQ(v[PedalRudderHigh], s.rudder[1]) << s.button << " " << s.raw;
        EXPECT_FLOAT_EQ(v[PedalRudderCentre], s.rudder[2]) << s.button << " " << s.raw;
        if (s.brakeElement) {
            EXPECT_FLOAT_EQ(v[size_t(s.brakeElement)], s.rudder[3]) << s.button;
        }
        EXPECT_EQ(boxes.texts(), s.centreMessage ? QStringList{centre} : QStringList{}) << s.button << " " << s.raw;
    }

    // No axis: the list at "-none-", empty, or a joystick that gives no report. Nothing
    // is stored; the rudder buttons still order the ends and test the centre.
    struct NoAxis {
        const char* list;
        int position;
        int joystick;
        const char* button;
        const char* message;
    };
    const NoAxis none[] = {
        {"ComboRudderAxis", 0, 0, "CmdCalibrateLeft", "No Rudder axe defined"},
        {"ComboRudderAxis", -1, 0, "CmdCalibrateRight", "No Rudder axe defined"},
        {"ComboRudderAxis", 1, 2, "CmdCalibrateCenter", "No Rudder axe defined"},
        {"ComboLeftBrake", 0, 0, "CmdNofLeft", "No Brake axe defined"},
        {"ComboLeftBrake", -1, 0, "CmdCalibrateBrakeFullLeft", "No Brake axe defined"},
        {"ComboRightBrake", 3, 5, "CmdNoRight", "No Brake axe defined"},
        {"ComboRightBrake", 0, 0, "cmdCalibrateBrakeFullRight", "No Brake axe defined"},
    };
    v[PedalRudderCentre] = 20000;
    for (const NoAxis& n : none) {
        choose("ComboJoystickID", 0);
        choose("ComboRudderAxis", 1);
        choose("ComboLeftBrake", 2);
        choose("ComboRightBrake", 3);
        readAxes();   // the boxes hold readings from the joystick that is there
        choose(n.list, n.position);
        choose("ComboJoystickID", n.joystick);
        const auto before = v;
        boxes.clear();
        click(n.button);
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromLatin1(n.message)}) << n.button;
        EXPECT_EQ(v, before) << n.button;
    }
    // The rudder ends are ordered even when nothing is stored.
    v[PedalRudderLow] = 900;
    v[PedalRudderHigh] = 100;
    choose("ComboRudderAxis", 0);
    boxes.clear();
    click("CmdCalibrateRight");
    EXPECT_FLOAT_EQ(v[PedalRudderLow], 100);
    EXPECT_FLOAT_EQ(v[PedalRudderHigh], 900);
}

TEST_F(PedalPageTest, SaveStoresTheChoiceAndChecksTheBrakes)
{
    auto& c = T.Yoke1.PedalConfig;
    auto& v = T.Yoke1.PedalValue;
    struct Case {
        const char* what;
        int joystick, rudder, left, right;
        bool invR, invL, invRight;
        const char* deadBand;
        std::array<float, 4> brakesBefore;   // left off, left full, right off, right full
        std::array<float, 4> brakesAfter;
        QStringList messages;
    };
    const QString left = QStringLiteral("Left brake not correctly calibrated");
    const QString right = QStringLiteral("Right brake not correctly calibrated");
    const Case cases[] = {
        {"in order", 0, 1, 2, 3, false, false, false, "10", {200, 1000, 300, 900}, {200, 1000, 300, 900}, {}},
        {"swapped", 2, 4, 5, 6, true, false, false, "2.5", {1000, 200, 900, 300}, {200, 1000, 300, 900}, {}},
        {"left equal", 0, 0, 2, 3, false, true, false, "0", {400, 400, 300, 900}, {0, 65535, 300, 900}, {left}},
        {"both equal", 0, 1, -1, -1, false, false, true, "5", {400, 400, 0, 0}, {0, 65535, 0, 65535}, {left, right}},
    };
    for (const Case& k : cases) {
        choose("ComboJoystickID", k.joystick);
        choose("ComboRudderAxis", k.rudder);
        choose("ComboLeftBrake", k.left);
        choose("ComboRightBrake", k.right);
        child<QCheckBox>("CheckInvertRudder")->setChecked(k.invR);
        child<QCheckBox>("CheckInvertLeftBrake")->setChecked(k.invL);
        child<QCheckBox>("CheckInvertRightBrake")->setChecked(k.invRight);
        child<QLineEdit>("boxDeadBand")->setText(QString::fromLatin1(k.deadBand));
        v[PedalLeftOff] = k.brakesBefore[0];
        v[PedalLeftFull] = k.brakesBefore[1];
        v[PedalRightOff] = k.brakesBefore[2];
        v[PedalRightFull] = k.brakesBefore[3];
        boxes.clear();
        click("cmdSetAxis");
        auto pos = [](int p) { return p < 0 ? 255 : p; };
        EXPECT_EQ(c[PedalJoystick], k.joystick) << k.what;
        EXPECT_EQ(c[PedalRudderAxis], pos(k.rudder)) << k.what;
        EXPECT_EQ(c[PedalLeftAxis], pos(k.left)) << k.what;
        EXPECT_EQ(c[PedalRightAxis], pos(k.right)) << k.what;
        EXPECT_EQ(c[PedalInvert], (k.invR ? 1 : 0) + (k.invL ? 2 : 0) + (k.invRight ? 4 : 0)) << k.what;
        EXPECT_FLOAT_EQ(v[PedalDeadBand], QString::fromLatin1(k.deadBand).toFloat()) << k.what;
        EXPECT_FLOAT_EQ(v[PedalLeftOff], k.brakesAfter[0]) << k.what;
        EXPECT_FLOAT_EQ(v[PedalLeftFull], k.brakesAfter[1]) << k.what;
        EXPECT_FLOAT_EQ(v[PedalRightOff], k.brakesAfter[2]) << k.what;
        EXPECT_FLOAT_EQ(v[PedalRightFull], k.brakesAfter[3]) << k.what;
        EXPECT_EQ(boxes.texts(), k.messages) << k.what;
    }

    // A deadband that is no number: the message, and the rest of the save is skipped.
    child<QLineEdit>("boxDeadBand")->setText(QStringLiteral("abc"));
    child<QCheckBox>("CheckInvertRudder")->setChecked(true);
    v[PedalLeftOff] = 500;
    v[PedalLeftFull] = 500;
    boxes.clear();
    click("cmdSetAxis");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Joystick settings incorrect or incomplete.")});
    EXPECT_FLOAT_EQ(v[PedalDeadBand], 5);
    EXPECT_EQ(c[PedalInvert], 4);
    EXPECT_FLOAT_EQ(v[PedalLeftFull], 500);

    // The next activation shows what was saved.
    w->Form_Activate();
    EXPECT_EQ(child<QComboBox>("ComboRudderAxis")->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>("ComboLeftBrake")->currentIndex(), -1);
    EXPECT_EQ(child<QLineEdit>("boxDeadBand")->text(), "5");
    EXPECT_TRUE(child<QCheckBox>("CheckInvertRightBrake")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("CheckInvertRudder")->isChecked());
}

TEST_F(PedalPageTest, TestMovesTheSlidersWithTheSavedInvertBits)
{
    auto& v = T.Yoke1.PedalValue;
    v[PedalRudderLow] = 100;
    v[PedalRudderHigh] = 900;
    v[PedalRudderCentre] = 500;
    v[PedalDeadBand] = 10;   // deadband 40
    v[PedalLeftOff] = 200;
    v[PedalLeftFull] = 1000;
    v[PedalRightOff] = 400;
    v[PedalRightFull] = 400;   // zero range: the test divides by 1
    T.Yoke1.PedalConfig[PedalInvert] = InvertLeftBrake;
    choose("ComboRudderAxis", 1);
    choose("ComboLeftBrake", 2);
    choose("ComboRightBrake", 3);
    // Boxes say otherwise; the test takes the saved bits.
    child<QCheckBox>("CheckInvertRudder")->setChecked(true);
    child<QCheckBox>("CheckInvertLeftBrake")->setChecked(false);

    EXPECT_EQ(slider("SliderTestRudder"), 50);
    EXPECT_EQ(slider("SliderLeftBrake"), 100);
    EXPECT_EQ(slider("SliderRightBrake"), 100);
    EXPECT_EQ(indicator(), QColor(0, 0xC0, 0));
    click("CmdTestPedal");
    EXPECT_TRUE(child<QTimer>("TimerTestPedal")->isActive());
    EXPECT_EQ(child<QTimer>("TimerTestPedal")->interval(), 50);
    EXPECT_EQ(indicator(), QColor(255, 0, 0));

    struct Case {
        int rudder, left, right;
        int sliderRudder, sliderLeft, sliderRight;
    };
    const Case cases[] = {
        {900, 600, 400, 100, 50, 100},     // right brake at its released reading: 0
        {100, 200, 401, 0, 0, 0},          // left inverted: released shows full
        {520, 1000, 100, 50, 100, 100},
        {700, 1100, 400, 72, 100, 100},    // (700 - 540) / 360 / 2 * 100 + 50 = 72.2
    };
    for (const Case& k : cases) {
        setAxis(3, k.rudder);
        setAxis(0, k.left);
        setAxis(1, k.right);
        w->TimerTestPedal_Timer();
        EXPECT_EQ(slider("SliderTestRudder"), k.sliderRudder) << k.rudder;
        EXPECT_EQ(slider("SliderLeftBrake"), k.sliderLeft) << k.left;
        EXPECT_EQ(slider("SliderRightBrake"), k.sliderRight) << k.right;
    }
    EXPECT_TRUE(boxes.texts().isEmpty());

    click("CmdStopTestPedal");
    EXPECT_FALSE(child<QTimer>("TimerTestPedal")->isActive());
    EXPECT_EQ(indicator(), QColor(0, 0xC0, 0));

    // A missing axis stops the test (before its box shows) with the axis's message.
    struct Missing {
        const char* list;
        int position;
        int joystick;
        const char* message;
    };
    const Missing missing[] = {
        {"ComboRudderAxis", 0, 0, "No Rudder axe defined"},
        {"ComboRudderAxis", -1, 0, "No Rudder axe defined"},
        {"ComboLeftBrake", 0, 0, "No Brake axe defined"},
        {"ComboRightBrake", -1, 0, "No Brake axe defined"},
        {"ComboRightBrake", 3, 4, "No Rudder axe defined"},   // no joystick: not a reading of 0
    };
    for (const Missing& m : missing) {
        choose("ComboRudderAxis", 1);
        choose("ComboLeftBrake", 2);
        choose("ComboRightBrake", 3);
        choose(m.list, m.position);
        choose("ComboJoystickID", m.joystick);
        click("CmdTestPedal");
        boxes.clear();
        boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) {
            EXPECT_FALSE(child<QTimer>("TimerTestPedal")->isActive()) << m.message;
        };
        w->TimerTestPedal_Timer();
        boxes.onShow = {};
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromLatin1(m.message)}) << m.list << " " << m.position;
        EXPECT_EQ(indicator(), QColor(0, 0xC0, 0));
        choose("ComboJoystickID", 0);
    }
}

TEST_F(PedalPageTest, APedalErrorWhileRunningClearsTheOptionBox)
{
    QCheckBox* external = child<QCheckBox>("CheckRudderPedalsExternal");
    external->setChecked(true);
    ASSERT_EQ(T.Yoke1.CheckRudderPedalsExternal, 1);
    // A rudder axis on pedals never calibrated: the tick's conversion fails.
    T.Yoke1.PedalConfig[PedalRudderAxis] = 1;
    YokeState.Yoke1Slave = 0;
    T.Yoke1.StandbyTimer = 200;   // no standby requests in the way
    // A calibrated yoke: an uncalibrated one runs OFF and spends its ticks on power commands.
    calibrateYoke(YokeState.Yoke1Cal, 100, 900, 100, 900);
    Yoke1Loop().run();
    for (int i = 0; i < 8 && T.Yoke1.CheckRudderPedalsExternal; ++i)
        w->ProcessTimer_Timer();
    EXPECT_EQ(T.Yoke1.CheckRudderPedalsExternal, 0);
    EXPECT_FALSE(external->isChecked());
    EXPECT_EQ(boxes.texts(), QStringList{PedalErrorMessage});
}

} // namespace
