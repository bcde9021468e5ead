#include "../DialogTestKit.h"

#include "dialogs/needle/ConfigADF.h"
#include "platform/Num.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using Sends = QList<std::pair<int, int>>;

class AdfDialog : public MemberDialogFixture<ConfigADF> {
public:
    static constexpr int Id = 4;

    void openADF()
    {
        if (T.GaugeRecord[Id].GaugeType == 0)
            install(Id, 108);
        openUnit(Id);
    }
};

TEST_F(AdfDialog, ControlsSendTheirCommands)
{
    using Act = std::function<void(AdfDialog&)>;
    auto press = [](const char* name) { return Act([name](AdfDialog& t) { t.click(name); }); };
    auto set = [](const char* name, int v) { return Act([name, v](AdfDialog& t) { t.c<QSlider>(name)->setValue(v); }); };
    auto text = [](const char* name, const char* s) {
        return Act([name, s](AdfDialog& t) { t.c<QLineEdit>(name)->setText(QString::fromLatin1(s)); });
    };
    auto shows = [](const char* name, const char* s) {
        return Act([name, s](AdfDialog& t) { EXPECT_EQ(t.c<QLineEdit>(name)->text(), QString::fromLatin1(s)) << name; });
    };
    struct Case {
        const char* what;
        std::vector<Act> acts;
        Sends sent;
    };
    const Case cases[] = {
        {"pointer test", {set("SliderValue1", 90), shows("BoxtestValue1", "90"), set("SliderValue1", 359)},
         {{5, 1079}, {5, 4307}}},
        {"a changed box sends the slider's value again",
         {set("SliderValue1", 1), text("BoxtestValue1", "200"), shows("BoxtestValue1", "1")}, {{5, 11}, {5, 11}}},
        {"speed", {set("SliderSpeed", 0), set("SliderSpeed", 100)}, {{3, 310}, {3, 110}}},
        {"compass", {press("cmdCalibrateCompass")}, {{11, 1}}},
        {"nudges wrap the way they turn",
         {press("NR1"), shows("Needledelta", "4319"), press("NL1"), shows("Needledelta", "0"), press("NR10"),
          shows("Needledelta", "4319"), text("Needledelta", "4300"), press("cmdNL10"), shows("Needledelta", "0"),
          text("Needledelta", "4400"), press("NR1"), shows("Needledelta", "4395")},
         {{6, -5}, {6, 5}, {6, -50}, {6, 50}, {6, -5}}},
        {"set, reset and test",
         {text("Needledelta", "123"), press("cmdSetPointerCalibration"), press("cmdResetCalibrationPointer"),
          shows("Needledelta", "0"), press("cmdTestPointerCalibration")},
         {{9, 123}, {9, 0}, {1, 0}, {1, 0}}},
        {"lights and backlight",
         {press("LightOn"), press("LightOff"), press("CheckSetDefault"), press("OptionAlwaysOn"), press("CmdSetBacklight")},
         {{8, 64}, {8, 15}, {8, 0x17F}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openADF();
        for (const Act& a : k.acts)
            a(*this);
        drain();
        EXPECT_EQ(commandsWithoutPolls(), k.sent);
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(AdfDialog, AnOffsetThatIsNoNumberSendsNothing)
{
    ScriptedBoxes boxes;
    setSystemNumberLocale(QLocale(QLocale::German, QLocale::Germany));
    openADF();
    c<QLineEdit>("Needledelta")->setText(QStringLiteral("12x"));
    click("cmdSetPointerCalibration");
    click("NL1");
    EXPECT_EQ(c<QLineEdit>("Needledelta")->text(), QStringLiteral("12x"));
    // The system's format: "1.075" is 1075 with a thousands separator.
    c<QLineEdit>("Needledelta")->setText(QStringLiteral("1.075"));
    click("NL1");
    drain();
    setSystemNumberLocale(QLocale::c());
    EXPECT_EQ(boxes.texts(), (QStringList{ConfigADF::OffsetNoNumberMessage, ConfigADF::OffsetNoNumberMessage}));
    EXPECT_EQ(commandsWithoutPolls(), (Sends{{6, 5}}));
    EXPECT_EQ(c<QLineEdit>("Needledelta")->text(), QStringLiteral("1080"));
}

TEST_F(AdfDialog, ApplyWritesOnlyTheFixedFunction)
{
    ScriptedBoxes boxes;
    install(Id, 108, 2, 3);
    GaugeEntry& g = T.GaugeRecord[Id];
    g.GaugeClass1 = 4;
    g.GaugePlate1 = 9;
    g.GaugeFunction2 = 12;
    g.GaugePlate2 = 66;
    openADF();
    EXPECT_EQ(c<QLineEdit>("BoxGaugename")->text(), QStringLiteral("Fixed Function: ") + T.CurrentGaugeTypeName);
    click("CmdApply");
    EXPECT_FALSE(dlg->isFormLoaded());
    EXPECT_EQ(std::make_tuple(g.GaugeType, g.GaugeModel, g.GaugeVersion), std::make_tuple(uint8_t(108), uint8_t(2), uint8_t(3)));
    EXPECT_EQ(std::make_tuple(g.GaugeClass1, g.GaugeFunction1, g.GaugePlate1, g.GaugeFunction2, g.GaugePlate2),
              std::make_tuple(uint8_t(0), int16_t(32), int16_t(0), int16_t(0), int16_t(66)));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace
