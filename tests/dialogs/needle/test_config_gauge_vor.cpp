#include "../DialogTestKit.h"

#include "dialogs/needle/ConfigGaugeVOR.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using Sends = QList<std::pair<int, int>>;

class VorDialog : public MemberDialogFixture<ConfigGaugeVOR> {
public:
    static constexpr int Id = 7;

    void openVOR(uint8_t type = 106)
    {
        if (T.GaugeRecord[Id].GaugeType == 0)
            install(Id, type);
        openUnit(Id);
    }
};

TEST_F(VorDialog, ControlsSendTheirCommands)
{
    using Act = std::function<void(VorDialog&)>;
    auto press = [](const char* name) { return Act([name](VorDialog& t) { t.click(name); }); };
    auto set = [](const char* name, int v) { return Act([name, v](VorDialog& t) { t.c<QSlider>(name)->setValue(v); }); };
    auto user = [](const char* name, QAbstractSlider::SliderAction a) {
        return Act([name, a](VorDialog& t) { t.c<QSlider>(name)->triggerAction(a); });
    };
    auto type = [](const char* name, const char* text) {
        return Act([name, text](VorDialog& t) { t.c<QLineEdit>(name)->setText(QString::fromLatin1(text)); });
    };
    auto shows = [](const char* name, const char* text) {
        return Act([name, text](VorDialog& t) { EXPECT_EQ(t.c<QLineEdit>(name)->text(), QString::fromLatin1(text)) << name; });
    };
    struct Case {
        const char* what;
        std::vector<Act> acts;
        Sends sent;
    };
    const Case cases[] = {
        {"needle sliders", {set("SliderValue1", 0), set("SliderValue2", 944), shows("BoxtestValue1", "0"), shows("BoxTestValue2", "944")},
         {{5, 0}, {6, 944}}},
        {"typing puts the slider value back", {set("SliderValue1", 300), type("BoxtestValue1", "100"), type("BoxTestValue2", "7"),
          shows("BoxtestValue1", "300"), shows("BoxTestValue2", "472")},
         {{5, 300}, {5, 300}, {6, 472}}},
        {"centre buttons", {set("SliderValue1", 10), set("SliderValue2", 20), press("cmdCenterLOC"), press("Command1"),
                            press("cmdCenterLOC")},
         {{5, 10}, {6, 20}, {5, 472}, {6, 472}}},
        {"needle centre offsets", {set("SliderValue1", 400), press("cmdCenterLocNeedle"), set("SliderValue2", 500),
                                   press("cmdCenterGSneedle")},
         {{5, 400}, {4, -72}, {6, 500}, {9, 28}}},
        {"clear calibration moved", {set("SliderValue1", 400), press("cmdClearCal")}, {{5, 400}, {9, 0}, {4, 0}, {5, 472}, {6, 472}}},
        {"clear calibration centred", {press("cmdClearCal")}, {{9, 0}, {4, 0}, {5, 472}, {6, 472}}},
        {"test calibration and compass", {press("cmdRecalibrate"), press("cmdCalibrateCompass")}, {{1, 0}, {11, 1}}},
        {"speeds act on the user's moves only",
         {set("SliderSpeed", 0), set("Slider1", 0), user("SliderSpeed", QAbstractSlider::SliderToMinimum),
          user("SliderSpeed", QAbstractSlider::SliderToMaximum), user("Slider1", QAbstractSlider::SliderToMinimum),
          user("Slider1", QAbstractSlider::SliderSingleStepAdd)},
         {{3, 230}, {3, 30}, {14, 250}, {14, 240}}},
        {"flag disk slider",
         {set("Sliderindicator", 100), shows("boxindicatorvalue", "0"),
          user("Sliderindicator", QAbstractSlider::SliderPageStepAdd), shows("boxindicatorvalue", "120"),
          press("cmdRestCalibrateDisk"), press("cmdRestCalibrateDisk"), shows("boxindicatorvalue", "0")},
         {{10, 120}, {10, 0}, {10, 0}}},
        {"lights", {press("LightOn"), press("LightOff")}, {{8, 64}, {8, 15}}},
        {"backlight",
         {set("SliderBacklight", 7), press("CheckSetDefault"), press("OptionOffAtPowerOn"), press("CmdSetBacklight")},
         {{8, 0x477}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openVOR();
        for (const Act& a : k.acts)
            a(*this);
        drain();
        EXPECT_EQ(commandsWithoutPolls(), k.sent);
        EXPECT_TRUE(boxes.texts().isEmpty());
        startAfresh();
    }
}

TEST_F(VorDialog, FlagDiskCalibrationAndFlagsFollowTheUnitType)
{
    struct Case {
        uint8_t type;
        int position;
        Sends calibration;
    };
    const Case cases[] = {
        {106, 0, {{13, 0x7000}, {13, 0x51A4}, {13, 0x6348}, {13, 0x24EC}, {13, 0x1690}, {13, 0x3834}, {13, 0x49D8}}},
        {107, 0, {{13, 0x3000}, {13, 0x1E5C}, {13, 0x2CB8}}},
        {106, 3775, {{13, 0x7EBF}, {13, 0x5063}, {13, 0x6207}, {13, 0x23AB}, {13, 0x154F}, {13, 0x36F3}, {13, 0x4897}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.type) << " at " << k.position);
        ScriptedBoxes boxes;
        openVOR(k.type);
        c<QSlider>("Sliderindicator")->setValue(k.position);
        click("cmdCalibrateDisk");
        drain();
        EXPECT_EQ(commandsWithoutPolls(), k.calibration);
        EXPECT_EQ(dlg->diskPosition, k.calibration.last().second & 0xFFF);
        startAfresh();
    }

    struct Flags {
        uint8_t type;
        int toFrom;
        bool gs;
        int word;
    };
    const Flags flags[] = {
        {106, 0, false, 2}, {106, 1, false, 1}, {106, 2, false, 3}, {106, 2, true, 7}, {106, 1, true, 5},
        {107, 2, true, 3},  {107, 0, true, 2},
    };
    for (const Flags& f : flags) {
        SCOPED_TRACE(testing::Message() << int(f.type) << " " << f.toFrom << " " << f.gs);
        ScriptedBoxes boxes;
        openVOR(f.type);
        dlg->findChild<QRadioButton*>(QStringLiteral("SetToFromFlag(%1)").arg(f.toFrom))->click();
        dlg->findChild<QRadioButton*>(QStringLiteral("setGSflag(%1)").arg(f.gs ? 1 : 0))->click();
        click("CmdSetIndicators");
        drain();
        EXPECT_EQ(commandsWithoutPolls(), (Sends{{12, f.word}}));
        startAfresh();
    }
}

TEST_F(VorDialog, OpeningAndApplyKeepTheCourseOption)
{
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        ScriptedBoxes boxes;
        install(Id, 107, 2, 3);
        GaugeEntry& g = T.GaugeRecord[Id];
        g.GaugePlate1 = blocked ? 1 : 0;
        g.GaugeClass1 = 3;
        g.GaugeSeqNr2 = 2;
        g.GaugePlate2 = 77;
        T.GaugeRecord[Id].GaugeClass2 = 4;
        openVOR();
        EXPECT_EQ(c<QLineEdit>("BoxGaugename")->text(), QStringLiteral("Fixed Function: ") + T.CurrentGaugeTypeName);
        EXPECT_EQ(c<QCheckBox>("CheckBlockWriteToSim")->isChecked(), blocked);
        click("CheckBlockWriteToSim");
        click("CmdApply");
        EXPECT_FALSE(dlg->isFormLoaded());
        EXPECT_EQ(std::make_tuple(g.GaugeType, g.GaugeModel, g.GaugeVersion), std::make_tuple(uint8_t(107), uint8_t(2), uint8_t(3)));
        EXPECT_EQ(g.GaugeFunction1, 31);
        EXPECT_EQ(g.GaugePlate1, blocked ? 0 : 1);
        EXPECT_EQ(std::make_tuple(g.GaugeClass1, g.GaugeClass2, g.GaugeSeqNr2), std::make_tuple(uint8_t(0), uint8_t(0), uint8_t(0)));
        EXPECT_EQ(g.GaugePlate2, 77);
        EXPECT_TRUE(boxes.texts().isEmpty());
        startAfresh();
    }
}

} // namespace
