#include "../DialogTestKit.h"

#include "configui/ui/frmCalibrate.h"
#include "dialogs/needle/ConfigGaugeSD.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

using Commands = QList<std::pair<int, int>>;

class NeedleDisplayDialog : public MemberDialogFixture<ConfigGaugeSD> {
public:
    static constexpr int Id = 5;

    void SetUp() override
    {
        MemberDialogFixture::SetUp();
        defineGaugeFunction(7, 1, 4, QStringLiteral("RPM"));
        defineGaugeFunction(12, 1, 4, QStringLiteral("Oil"));
        defineGaugeFunction(20, 2, 4, QStringLiteral("Flaps"));
        definePlates({{1, QStringLiteral("Cessna RPM")},
                      {2, QStringLiteral("Flaps 40")},
                      {1, QStringLiteral("Piper RPM")},
                      {1, QStringLiteral("Oil 100")}});
    }

    ConfigGaugeSD* openSD(uint8_t model = 1)
    {
        install(Id, 2, model);
        GaugeEntry& g = T.GaugeRecord[Id];
        g.GaugeClass1 = 1;
        g.GaugeFunction1 = 7;
        g.GaugeSeqNr1 = 2;
        g.GaugePlate1 = 2;
        return openUnit(Id);
    }
};

TEST_F(NeedleDisplayDialog, ASettledPositionMovesTheNeedleThenShowsTheDisplayValue)
{
    struct Case {
        const char* min;
        const char* max;
        int position;   // reached by the keyboard, or by "Center" for 472
        QString shown;
        std::optional<int> word;
    };
    const Case cases[] = {
        {"00.0", "130", 944, QStringLiteral("130"), 0x130B},
        {"00.0", "130", 472, QStringLiteral("65.0"), 0x65A0},
        {"00.0", "130", 1, QStringLiteral("00.1"), 0xA1},
        {"00.0", "130", 0, QStringLiteral("00.0"), 0xA0},
        {"20", "130", 944, QStringLiteral("110"), 0x110B},
        {"0", "999", 944, QStringLiteral("999"), 0x999B},   // goes out as the magnitude 39323
        {"abc", "50x", 472, QStringLiteral("25.0"), 0x25A0},
        {"130", "20", 472, QString(), std::nullopt},        // the needle moves, no display word
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.min << " .. " << k.max << " at " << k.position);
        ScriptedBoxes boxes;
        openSD();
        c<QLineEdit>("MinValDisp")->setText(QString::fromLatin1(k.min));
        c<QLineEdit>("MaxValDisp")->setText(QString::fromLatin1(k.max));
        auto* slider = c<QSlider>("SliderValue1");
        {
            const QSignalBlocker quiet(slider);
            slider->setValue(k.position == 0 ? 1 : k.position - 1);
        }
        if (k.position == 472)
            click("cmdCentre");
        else
            slider->triggerAction(k.position == 0 ? QSlider::SliderSingleStepSub : QSlider::SliderSingleStepAdd);
        drain();
        Commands expected{{5, k.position}};
        if (k.word)
            expected.append({6, *k.word});
        EXPECT_EQ(commands(), expected);
        EXPECT_EQ(text("BoxtestValue1"), QString::number(k.position));
        EXPECT_EQ(text("ActValDisp"), k.shown);
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(NeedleDisplayDialog, ADragMovesTheNeedleAtEveryPositionAndTheDisplayOnceAtItsEnd)
{
    openSD();
    auto* slider = c<QSlider>("SliderValue1");
    slider->setSliderDown(true);
    for (int v : {10, 20, 30}) {
        slider->setSliderPosition(v);
        EXPECT_EQ(text("BoxtestValue1"), QString::number(v));
    }
    EXPECT_EQ(text("ActValDisp"), QStringLiteral("0.00"));
    slider->setSliderDown(false);
    drain();
    // 30 / 944 x 1300 = 41.3: the display shows 4.1.
    EXPECT_EQ(commands(), (Commands{{5, 10}, {5, 20}, {5, 30}, {6, 0x04A1}}));
    EXPECT_EQ(text("ActValDisp"), QStringLiteral("04.1"));
}

TEST_F(NeedleDisplayDialog, LimitsAreHeldWithinTheDisplaysRangeWithoutARecount)
{
    struct Case {
        const char* box;
        const char* typed;
        QString held;
    };
    const Case cases[] = {
        {"MaxValDisp", "1200", QStringLiteral("999")}, {"MinValDisp", "-5", QStringLiteral("0")},
        {"MaxValDisp", "999", QStringLiteral("999")},  {"MaxValDisp", "999.5", QStringLiteral("999")},
        {"MinValDisp", "-0.1x", QStringLiteral("0")},  {"MinValDisp", "abc", QStringLiteral("abc")},
        {"MinValDisp", "0", QStringLiteral("0")},      {"MaxValDisp", "", QString()},
    };
    openSD();
    click("cmdCentre");
    drain();
    bus.clearFrames();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        c<QLineEdit>(k.box)->setText(QString::fromLatin1(k.typed));
        EXPECT_EQ(text(k.box), k.held);
    }
    drain();
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_EQ(text("ActValDisp"), QStringLiteral("65.0"));
}

TEST_F(NeedleDisplayDialog, OptionsSpeedAndBacklightSendTheirValues)
{
    ScriptedBoxes boxes;
    openSD(3);
    EXPECT_TRUE(c<QRadioButton>("DisplayOn")->isChecked());
    EXPECT_TRUE(c<QRadioButton>("LightOff")->isChecked());
    // One lights value for all four options: backlight 64 or 15, plus 128 with the display on.
    click("LightOn");
    click("DisplayOff");
    click("LightOff");
    click("DisplayOn");
    c<QSlider>("SliderSpeed")->setValue(75);
    click("Option4");
    click("Option3");
    click("CmdSetBacklight");   // no display bit, though the display is on
    drain();
    EXPECT_EQ(commands(), (Commands{{8, 192}, {8, 64}, {8, 15}, {8, 143}, {3, 1300}, {4, 1}, {4, 0}, {8, 0x5F}}));
    EXPECT_EQ(text("BoxSpeed"), QStringLiteral("100"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(NeedleDisplayDialog, BacklightFrameOnlyAboveModel2)
{
    for (uint8_t model : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(int(model));
        openSD(model);
        auto* frame = dlg->findChild<QGroupBox*>(QStringLiteral("FrameBacklight"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->isVisible(), model > 2);
        Forms::destroyAll();
    }
}

TEST_F(NeedleDisplayDialog, HandOverKeepsTheStoredPlate)
{
    ScriptedBoxes boxes;
    openSD();
    EXPECT_EQ(c<QComboBox>("ComboPlate")->currentText(), QStringLiteral("002.  Piper RPM"));
    c<QComboBox>("ComboPlate")->setCurrentIndex(2);   // plate 3, not applied
    click("cmdAdvanced");
    EXPECT_EQ(CalNeedle, 1);
    EXPECT_EQ(CalPlate, 3);
    EXPECT_EQ(CalFunction, 7);
    EXPECT_EQ(T.GaugeRecord[Id].GaugePlate1, 2);
    auto* cal = Forms::existing<frmCalibrate>();
    ASSERT_NE(cal, nullptr);
    findControl<QPushButton>(cal, "CmdClose")->click();
    // Back from the editor the stored plate is selected again: the unapplied pick is gone.
    EXPECT_EQ(c<QComboBox>("ComboPlate")->currentText(), QStringLiteral("002.  Piper RPM"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(NeedleDisplayDialog, InitializerSelectsNoFunctionThatIsNotListed)
{
    ScriptedBoxes boxes;
    install(Id, 2);
    GaugeEntry& g = T.GaugeRecord[Id];
    g.GaugeClass1 = 1;
    g.GaugeFunction1 = 12;
    ASSERT_NE(openUnit(Id), nullptr);
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->currentText(), QStringLiteral("012.  Oil"));
    click("CmdClose");
    g.GaugeFunction1 = 20;   // of another category
    clickUnit(Id);
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->currentIndex(), -1);
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->currentText(), QString());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace
