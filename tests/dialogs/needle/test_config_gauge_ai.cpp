#include "../DialogTestKit.h"

#include "dialogs/needle/ConfigGaugeAI.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace {

using Sends = QList<std::pair<int, int>>;

class AttitudeDialog : public MemberDialogFixture<ConfigGaugeAI> {
public:
    static constexpr int Id = 12;

    // The frames of the opening stay: the activation sends the centres.
    ConfigGaugeAI* openAI(uint8_t model = 1, int id = Id)
    {
        if (T.GaugeRecord[size_t(id)].GaugeType == 0)
            install(id, 103, model);
        return openUnit(id, true);
    }
};

TEST_F(AttitudeDialog, ActivationSetsTheScalesOfTheModelAndApplyStoresTheirCentres)
{
    struct Case {
        uint8_t model;
        int bankLast, bankCentre, bankSmall, bankLarge;
        int pitchLast, pitchCentre, pitchSmall, pitchLarge;
        int speedMin, speedMax, bankSpeed, pitchSpeed;
        Sends sent;
    };
    const Case cases[] = {
        {1, 4319, 2160, 5, 50, 1200, 600, 5, 50, 0, 600, 250, 600, {}},
        {2, 959, 480, 1, 10, 160, 80, 1, 20, 0, 600, 250, 600, {{4, 480}, {5, 80}}},
        {0, 3839, 1920, 4, 40, 640, 320, 4, 80, 60, 500, 100, 100, {{4, 1920}, {5, 320}}},
        {3, 3839, 1920, 4, 40, 640, 320, 4, 80, 60, 500, 100, 100, {{4, 1920}, {5, 320}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.model));
        ScriptedBoxes boxes;
        openAI(k.model);
        EXPECT_EQ(commands(), k.sent);
        EXPECT_EQ(c<QLineEdit>("BoxModel")->text(), QString::number(k.model));
        EXPECT_EQ(c<QLineEdit>("Text2")->text(), QStringLiteral("Attitude Indicator"));
        auto* bank = c<QSlider>("SliderValue1");
        auto* pitch = c<QSlider>("SliderValue2");
        EXPECT_EQ(std::make_tuple(bank->minimum(), bank->maximum(), bank->value(), bank->singleStep(), bank->pageStep()),
                  std::make_tuple(0, k.bankLast, k.bankCentre, k.bankSmall, k.bankLarge));
        EXPECT_EQ(std::make_tuple(pitch->minimum(), pitch->maximum(), pitch->value(), pitch->singleStep(), pitch->pageStep()),
                  std::make_tuple(0, k.pitchLast, k.pitchCentre, k.pitchSmall, k.pitchLarge));
        EXPECT_EQ(c<QLineEdit>("BoxtestValue1")->text(), QString::number(k.bankCentre));
        EXPECT_EQ(c<QLineEdit>("BoxTestValue2")->text(), QString::number(k.pitchCentre));
        for (const char* speed : {"SliderBankSpeed", "SliderPitchSpeed"}) {
            EXPECT_EQ(c<QSlider>(speed)->minimum(), k.speedMin) << speed;
            EXPECT_EQ(c<QSlider>(speed)->maximum(), k.speedMax) << speed;
        }
        EXPECT_EQ(c<QSlider>("SliderBankSpeed")->value(), k.bankSpeed);
        EXPECT_EQ(c<QSlider>("SliderPitchSpeed")->value(), k.pitchSpeed);

        // Moved away, a new activation brings both back to their centres.
        bank->setValue(7);
        pitch->setValue(9);
        drain();
        bus.clearFrames();
        Forms::activate(dlg);
        drain();
        EXPECT_EQ(commands(), (Sends{{4, k.bankCentre}, {5, k.pitchCentre}}));

        click("CmdApply");
        const GaugeEntry& g = T.GaugeRecord[Id];
        EXPECT_FALSE(dlg->isFormLoaded());
        EXPECT_EQ(std::make_tuple(g.GaugeType, g.GaugeModel, g.GaugeClass1, g.GaugeFunction1, g.GaugeSeqNr1, g.GaugePlate1),
                  std::make_tuple(uint8_t(103), k.model, uint8_t(8), int16_t(5), uint8_t(1), int16_t(k.bankCentre)));
        EXPECT_EQ(std::make_tuple(g.GaugeClass2, g.GaugeFunction2, g.GaugeSeqNr2, g.GaugePlate2),
                  std::make_tuple(uint8_t(0), int16_t(6), uint8_t(1), int16_t(k.pitchCentre)));
        EXPECT_TRUE(boxes.texts().isEmpty());
        startAfresh();
    }
}

TEST_F(AttitudeDialog, ControlsSendTheirCommands)
{
    using Act = std::function<void(AttitudeDialog&)>;
    auto press = [](const char* name) { return Act([name](AttitudeDialog& t) { t.click(name); }); };
    auto set = [](const char* name, int v) {
        return Act([name, v](AttitudeDialog& t) { t.c<QSlider>(name)->setValue(v); });
    };
    struct Case {
        const char* what;
        uint8_t model;
        std::vector<Act> acts;
        Sends sent;
    };
    const Case cases[] = {
        {"test sliders and level", 1,
         {set("SliderValue1", 100), set("SliderValue2", 7), press("cmdLevelBank"), press("cmdLevelPitch"),
          press("cmdLevelBank")},
         {{4, 100}, {5, 7}, {4, 2160}, {5, 600}}},
        {"level on model 2", 2, {set("SliderValue1", 0), press("cmdLevelBank")}, {{4, 0}, {4, 480}}},
        {"speeds by sign", 1,
         {press("cmdSetBankSpeedl"), set("SliderPitchSpeed", 250), press("cmdSetPitchSpeed"), set("SliderPitchSpeed", 0),
          press("cmdSetPitchSpeed")},
         {{3, 250}, {3, -250}, {3, 0}}},
        {"rotation", 1, {press("cmdRotateCW"), press("cmdRotateCCW"), press("Command1")}, {{14, 2}, {14, 1}, {14, 0}}},
        {"bank nudges", 1, {press("BL10"), press("BL1"), press("BR1"), press("BR10")},
         {{10, 50}, {10, 1}, {10, -1}, {10, -50}}},
        {"pitch nudges", 1, {press("PL10"), press("PL1"), press("PR1"), press("PR10")},
         {{11, 20}, {11, 1}, {11, -1}, {11, -20}}},
        {"calibration", 1, {press("cmdRecalibrate"), press("cmdSetCalibration"), press("cmdResetCalibration")},
         {{1, 0}, {12, 0}, {13, 0}, {1, 0}}},
        {"lights and backlight", 1,
         {press("LightOn"), press("LightOff"), set("SliderBacklight", 0), press("CheckSetDefault"), press("OptionAlwaysOn"),
          press("CmdSetBacklight")},
         {{8, 64}, {8, 15}, {8, 0x170}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openAI(k.model);
        bus.clearFrames();
        for (const Act& a : k.acts)
            a(*this);
        drain();
        EXPECT_EQ(commands(), k.sent);
        EXPECT_TRUE(boxes.texts().isEmpty());
        startAfresh();
    }
}

TEST_F(AttitudeDialog, PitchTestSweepsEndToEndAndGoesOnWhereItStopped)
{
    ScriptedBoxes boxes;
    openAI(1);
    bus.clearFrames();
    click("cmdMovePitch");
    auto* timer = dlg->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), ConfigGaugeAI::PitchTestMs);
    dlg->Timer1_Timer();
    dlg->Timer1_Timer();
    dlg->Timer1_Timer();
    click("Command1");
    EXPECT_FALSE(timer->isActive());
    click("Command5");
    drain();
    EXPECT_EQ(commands(), (Sends{{5, 1200}, {5, 0}, {5, 1200}, {14, 0}}));

    // Loaded again, the sweep goes on from where it stood: first to 0.
    bus.clearFrames();
    openAI(1);
    click("cmdMovePitch");
    click("cmdMovePitch");   // started once only
    EXPECT_EQ(dlg->findChildren<QTimer*>(QStringLiteral("Timer1")).size(), 1);
    dlg->Timer1->setInterval(20);
    EXPECT_TRUE(waitFor([&] { return commands().size() >= 3; }));
    // The close box ends the sweep.
    dlg->close();
    drain();
    const Sends swept = commands();
    ASSERT_GE(swept.size(), 3);
    EXPECT_EQ(swept.mid(0, 3), (Sends{{5, 0}, {5, 1200}, {5, 0}}));
    settle(100);
    EXPECT_EQ(commands(), swept);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(AttitudeDialog, ASecondUnitOnlyBringsTheDialogUpAgain)
{
    ScriptedBoxes boxes;
    install(13, 103, 2);
    openAI(1);
    auto* ids = c<QComboBox>("NewGaugeID");
    ids->setCurrentIndex(ids->findText(QStringLiteral("40")));
    T.GaugeRecord[40].GaugeType = 0;
    T.GaugeRecord[41].GaugeType = 7;
    openAI(2, 13);
    EXPECT_EQ(Forms::existing<ConfigGaugeAI>(), dlg);
    EXPECT_EQ(c<QLineEdit>("GaugeID")->text(), QString::number(Id));
    EXPECT_EQ(c<QLineEdit>("BoxModel")->text(), QStringLiteral("1"));
    // The activation refilled the list: the picked ID is gone.
    EXPECT_EQ(ids->currentText(), QString());
    EXPECT_EQ(ids->findText(QStringLiteral("41")), -1);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace
