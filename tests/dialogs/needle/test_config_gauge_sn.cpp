#include "../DialogTestKit.h"

#include "configui/ui/frmCalibrate.h"
#include "dialogs/needle/ConfigGaugeSN.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

class SingleNeedleDialog : public MemberDialogFixture<ConfigGaugeSN> {
public:
    static constexpr int Id = 5;

    void SetUp() override
    {
        MemberDialogFixture::SetUp();
        defineGaugeFunction(7, 1, 4, QStringLiteral("RPM"));
        defineGaugeFunction(9, 1, 6, QStringLiteral("RPM macro"));
        defineGaugeFunction(11, 1, 5, QStringLiteral("Dedicated"));
        defineGaugeFunction(12, 1, 4, QStringLiteral("Oil"));
        defineGaugeFunction(20, 2, 4, QStringLiteral("Flaps"));
        definePlates({{1, QStringLiteral("Cessna RPM")},
                      {2, QStringLiteral("Flaps 40")},
                      {1, QStringLiteral("Piper RPM")},
                      {1, QStringLiteral("Oil 100")}});
    }

    ConfigGaugeSN* openSN(uint8_t model = 1, bool connected = true)
    {
        install(Id, 1, model, 1, connected);
        GaugeEntry& g = T.GaugeRecord[Id];
        g.GaugeClass1 = 1;
        g.GaugeFunction1 = 7;
        g.GaugeSeqNr1 = 2;
        g.GaugePlate1 = 2;
        return openUnit(Id);
    }
};

TEST_F(SingleNeedleDialog, BindingListsShowTheCategorysGaugeFunctionsAndPlates)
{
    ScriptedBoxes boxes;
    openSN();
    EXPECT_EQ(items(c<QComboBox>("ComboClass")).size(), 12);
    EXPECT_EQ(c<QComboBox>("ComboClass")->currentText(), QStringLiteral("Engines"));
    EXPECT_EQ(items(c<QComboBox>("GaugeFunction")),
              (QStringList{QStringLiteral("007.  RPM"), QStringLiteral("009.  RPM macro"), QStringLiteral("012.  Oil")}));
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->currentText(), QStringLiteral("007.  RPM"));
    EXPECT_EQ(c<QLineEdit>("functionFullName")->text(), QStringLiteral("RPM full"));
    EXPECT_EQ(c<QComboBox>("ComboSeqNr")->currentText(), QStringLiteral("2"));
    EXPECT_EQ(items(c<QComboBox>("ComboPlate")),
              (QStringList{QStringLiteral("000.  Cessna RPM"), QStringLiteral("002.  Piper RPM"), QStringLiteral("003.  Oil 100")}));
    EXPECT_EQ(c<QComboBox>("ComboPlate")->currentText(), QStringLiteral("002.  Piper RPM"));
    EXPECT_EQ(dlg->findChild<QGroupBox*>(QStringLiteral("Frame52mmModel"))->isVisible(), false);
    EXPECT_EQ(dlg->findChild<QGroupBox*>(QStringLiteral("FrameCommands"))->isVisible(), false);

    // A category pick fills the other category's lists and writes the category at once.
    c<QComboBox>("ComboClass")->setCurrentIndex(2);
    EXPECT_EQ(items(c<QComboBox>("GaugeFunction")), QStringList{QStringLiteral("020.  Flaps")});
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->currentIndex(), -1);
    EXPECT_EQ(items(c<QComboBox>("ComboPlate")), QStringList{QStringLiteral("001.  Flaps 40")});
    EXPECT_EQ(T.GaugeRecord[Id].GaugeClass1, 2);
    c<QComboBox>("GaugeFunction")->setCurrentIndex(0);
    c<QComboBox>("ComboPlate")->setCurrentIndex(0);
    click("CmdClose");
    EXPECT_EQ(T.GaugeRecord[Id].GaugeClass1, 2);   // stays after Cancel
    EXPECT_EQ(T.GaugeRecord[Id].GaugeFunction1, 7);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SingleNeedleDialog, ApplyStoresItsOwnListsChoice)
{
    ScriptedBoxes boxes;
    openSN();
    c<QComboBox>("GaugeFunction")->setCurrentIndex(2);   // Oil
    c<QComboBox>("ComboSeqNr")->setCurrentIndex(3);
    c<QComboBox>("ComboPlate")->setCurrentIndex(2);
    click("CmdApply");
    const GaugeEntry& g = T.GaugeRecord[Id];
    EXPECT_EQ(std::tie(g.GaugeType, g.GaugeClass1, g.GaugeSeqNr1), std::make_tuple(uint8_t(1), uint8_t(1), uint8_t(4)));
    EXPECT_EQ(std::tie(g.GaugeFunction1, g.GaugePlate1), std::make_tuple(int16_t(12), int16_t(3)));
    EXPECT_FALSE(dlg->isFormLoaded());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SingleNeedleDialog, ApplyRefusesMissingOrTypedChoices)
{
    struct Case {
        const char* what;
        std::function<void(SingleNeedleDialog&)> act;
        QString message;
    };
    const Case cases[] = {
        {"no category", [](SingleNeedleDialog& t) { t.c<QComboBox>("ComboClass")->setCurrentIndex(0); },
         FrameText::NoCategoryOrFunction},
        {"no function", [](SingleNeedleDialog& t) { t.c<QComboBox>("GaugeFunction")->setCurrentIndex(-1); },
         FrameText::NoCategoryOrFunction},
        {"typed category", [](SingleNeedleDialog& t) { t.c<QComboBox>("ComboClass")->setEditText(QStringLiteral("Engine")); },
         FrameText::NoCategoryOrFunction},
        {"typed function", [](SingleNeedleDialog& t) { t.c<QComboBox>("GaugeFunction")->setEditText(QStringLiteral("7")); },
         FrameText::NoCategoryOrFunction},
        {"macro removes the plate", [](SingleNeedleDialog& t) { t.c<QComboBox>("GaugeFunction")->setCurrentIndex(1); },
         FrameText::NoPlate},
        {"typed number", [](SingleNeedleDialog& t) { t.c<QComboBox>("ComboSeqNr")->setEditText(QStringLiteral("5")); },
         FrameText::AssignmentIncorrect},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openSN();
        const GaugeEntry held = T.GaugeRecord[Id];
        k.act(*this);
        const GaugeEntry afterPick = T.GaugeRecord[Id];
        click("CmdApply");
        EXPECT_EQ(boxes.texts(), QStringList{k.message});
        EXPECT_TRUE(dlg->isFormLoaded());
        EXPECT_TRUE(sameRecord(T.GaugeRecord[Id], afterPick));
        EXPECT_EQ(T.GaugeRecord[Id].GaugeType, held.GaugeType);
        Forms::destroyAll();
    }
}

TEST_F(SingleNeedleDialog, AStoredFunction255KeepsCategoryPicksFromFillingOrWriting)
{
    ScriptedBoxes boxes;
    install(Id, 1);
    T.GaugeRecord[Id].GaugeClass1 = 1;
    T.GaugeRecord[Id].GaugeFunction1 = 255;
    clickUnit(Id);
    dlg = Forms::existing<ConfigGaugeSN>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->count(), 0);
    c<QComboBox>("ComboClass")->setCurrentIndex(2);
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->count(), 0);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeClass1, 1);
}

TEST_F(SingleNeedleDialog, InitializerSelectsNothingItCannotShow)
{
    ScriptedBoxes boxes;
    // First an opening that finds function 12 at list position 2.
    install(Id, 1);
    GaugeEntry& g = T.GaugeRecord[Id];
    g.GaugeClass1 = 1;
    g.GaugeFunction1 = 12;
    clickUnit(Id);
    dlg = Forms::existing<ConfigGaugeSN>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->currentIndex(), 2);
    click("CmdClose");
    // Then a stored function that is not listed, and a sequence number past the list.
    g.GaugeFunction1 = 20;
    g.GaugeSeqNr1 = 6;
    clickUnit(Id);
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->currentIndex(), -1);
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->currentText(), QString());
    EXPECT_EQ(c<QComboBox>("ComboSeqNr")->currentIndex(), -1);
    click("CmdClose");
    // A category beyond the list selects none.
    g.GaugeClass1 = 14;
    g.GaugeFunction1 = 7;
    clickUnit(Id);
    EXPECT_EQ(c<QComboBox>("ComboClass")->currentIndex(), -1);
    EXPECT_EQ(c<QComboBox>("GaugeFunction")->count(), 0);
    EXPECT_EQ(g.GaugeClass1, 14);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SingleNeedleDialog, CalibrationHandOverWritesThePlateAndTheReturnShowsIt)
{
    ScriptedBoxes boxes;
    openSN();
    c<QComboBox>("ComboSeqNr")->setCurrentIndex(0);
    c<QComboBox>("ComboPlate")->setCurrentIndex(2);   // plate 3
    click("cmdAdvanced");
    EXPECT_EQ(CalNeedle, 1);
    EXPECT_EQ(CalFunctionName, QStringLiteral("007.  RPM"));
    EXPECT_EQ(CalCategoryName, QStringLiteral("Engines"));
    EXPECT_EQ(CalSeqNr, 1);
    EXPECT_EQ(CalPlate, 3);
    EXPECT_EQ(CalFunction, 7);
    EXPECT_EQ(T.GaugeRecord[Id].GaugePlate1, 3);
    auto* cal = Forms::existing<frmCalibrate>();
    ASSERT_NE(cal, nullptr);
    EXPECT_TRUE(cal->isFormLoaded());

    // Back from the editor: the stored plate is selected again, also after another pick.
    c<QComboBox>("ComboPlate")->setCurrentIndex(0);
    findControl<QPushButton>(cal, "CmdClose")->click();
    EXPECT_FALSE(cal->isFormLoaded());
    EXPECT_EQ(c<QComboBox>("ComboPlate")->currentText(), QStringLiteral("003.  Oil 100"));
    click("CmdClose");
    EXPECT_EQ(T.GaugeRecord[Id].GaugePlate1, 3);

    // Without a function there is nothing to hand over.
    openSN();
    c<QComboBox>("GaugeFunction")->setCurrentIndex(-1);
    click("cmdAdvanced");
    EXPECT_EQ(boxes.texts(), QStringList{FrameText::CalibrateUnassigned});
}

TEST_F(SingleNeedleDialog, ControlsSendTheirCommands)
{
    struct Case {
        const char* what;
        std::function<void(SingleNeedleDialog&)> act;
        QList<std::pair<int, int>> sent;
        QString calibrationBox;   // afterwards; empty: not checked
    };
    auto box = [](const char* text) {
        return [text](SingleNeedleDialog& t) { t.c<QLineEdit>("boxCalibrationValue")->setText(QString::fromLatin1(text)); };
    };
    auto then = [](std::function<void(SingleNeedleDialog&)> a, std::function<void(SingleNeedleDialog&)> b) {
        return [a, b](SingleNeedleDialog& t) {
            a(t);
            b(t);
        };
    };
    auto press = [](const char* name) { return [name](SingleNeedleDialog& t) { t.click(name); }; };
    auto speed = [](int v) { return [v](SingleNeedleDialog& t) { t.c<QSlider>("SliderSpeed")->setValue(v); }; };
    const Case cases[] = {
        {"speed", then(speed(75), then(speed(0), speed(100))), {{3, 1300}, {3, 4300}, {3, 300}}, {}},
        {"rotation", then(press("Option4"), press("Option3")), {{4, 1}, {4, 0}}, {}},
        {"lights", then(press("LightOn"), press("LightOff")), {{8, 64}, {8, 15}}, {}},
        {"backlight",
         [](SingleNeedleDialog& t) {
             t.c<QSlider>("SliderBacklight")->setValue(7);
             t.c<QCheckBox>("CheckSetDefault")->setChecked(true);
             t.c<QRadioButton>("OptionOffAtPowerOn")->click();
             t.click("CmdSetBacklight");
         },
         {{8, 0x477}}, {}},
        {"extras", then(press("CmdExtra1"), then(press("CmdExtra2"), then(press("CmdExtra3"), press("CmdExtra4")))),
         {{14, 0}, {14, 1}, {14, 2}, {14, 3}}, {}},
        {"large down past 0", then(box("5"), press("cmdDwnLargeMove")), {{12, 40}}, QStringLiteral("1079")},
        {"small down", then(box("5"), press("cmdDwnSmallMove")), {{12, 4}}, QStringLiteral("4")},
        {"large up past 1079", then(box("1075"), press("CmdUpLargeMove")), {{11, 40}}, QStringLiteral("0")},
        {"small up past 1079", then(box("1079"), press("CmdMoveUpSmallMove")), {{11, 4}}, QStringLiteral("0")},
        {"set calibration", then(box("270"), press("cmdSetCalibration")), {{13, 1080}}, {}},
        {"test calibration", press("CmdTestCalibration"), {{1, 0}}, {}},
        {"reset calibration",
         [](SingleNeedleDialog& t) {
             t.c<QLineEdit>("boxCalibrationValue")->setText(QStringLiteral("33"));
             t.c<QSlider>("SliderValue1")->setValue(300);
             t.click("cmdResetCalibration");
         },
         {{5, 300}, {13, 0}, {5, 0}, {1, 0}}, QStringLiteral("0")},
        {"high resolution refuses the reset", then(press("cmdSetHigh"), press("cmdResetCalibration")), {{9, 1}}, {}},
        {"centre after an activation", press("cmdCentre"), {{5, 472}}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openSN(2);
        k.act(*this);
        drain();
        EXPECT_EQ(commands(), k.sent);
        if (!k.calibrationBox.isEmpty()) {
            EXPECT_EQ(c<QLineEdit>("boxCalibrationValue")->text(), k.calibrationBox);
        }
        if (QString(k.what) == QLatin1String("high resolution refuses the reset")) {
            EXPECT_EQ(boxes.texts(), QStringList{ConfigGaugeSN::HighResolutionResetMessage});
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QLatin1Char('|')));
        }
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(SingleNeedleDialog, ACalibrationBoxWithoutANumberSendsNothing)
{
    ScriptedBoxes boxes;
    setSystemNumberLocale(QLocale(QLocale::German, QLocale::Germany));
    openSN(2);
    c<QLineEdit>("boxCalibrationValue")->setText(QStringLiteral("12x"));
    click("cmdSetCalibration");
    click("CmdUpLargeMove");
    // The system's format: "1.075" is 1075 with a thousands separator.
    c<QLineEdit>("boxCalibrationValue")->setText(QStringLiteral("1.075"));
    click("CmdUpLargeMove");
    drain();
    setSystemNumberLocale(QLocale::c());
    EXPECT_EQ(boxes.texts(), (QStringList{ConfigGaugeSN::CalibrationNoNumberMessage, ConfigGaugeSN::CalibrationNoNumberMessage}));
    EXPECT_EQ(commands(), (QList<std::pair<int, int>>{{11, 40}}));
    EXPECT_EQ(c<QLineEdit>("boxCalibrationValue")->text(), QStringLiteral("0"));
}

TEST_F(SingleNeedleDialog, EndStopWarningAsksOnceUntilTheNextActivation)
{
    ScriptedBoxes boxes;
    openSN(2);
    auto* slider = c<QSlider>("SliderValue1");
    boxes.queueYesNo(false);
    slider->setValue(946);
    EXPECT_EQ(boxes.texts(), QStringList{FrameText::EndStopQuestion});
    EXPECT_EQ(c<QLineEdit>("BoxtestValue1")->text(), QStringLiteral("946"));
    slider->setValue(1000);
    drain();
    EXPECT_EQ(commands(), (QList<std::pair<int, int>>{{5, 1000}}));

    // The next activation arms it again.
    Forms::activate(dlg);
    boxes.clear();
    slider->setValue(950);
    EXPECT_EQ(boxes.texts(), (QStringList{FrameText::EndStopQuestion, FrameText::centreMessage(540)}));
    click("cmdCentre");
    drain();
    EXPECT_EQ(commands(), (QList<std::pair<int, int>>{{5, 1000}, {5, 950}, {5, 540}}));

    // High resolution: the threshold is 3780 and the centre 2160.
    bus.clearFrames();
    Forms::activate(dlg);
    boxes.clear();
    click("cmdSetHigh");
    EXPECT_EQ(slider->maximum(), 4319);
    slider->setValue(3780);
    EXPECT_TRUE(boxes.texts().isEmpty());
    slider->setValue(3781);
    EXPECT_EQ(boxes.texts(), (QStringList{FrameText::EndStopQuestion, FrameText::centreMessage(2160)}));
    click("cmdCentre");
    drain();
    EXPECT_EQ(commands(), (QList<std::pair<int, int>>{{9, 1}, {5, 3780}, {5, 3781}, {5, 2160}}));

    // A new loading starts with the low-resolution range again.
    click("CmdClose");
    clickUnit(Id);
    EXPECT_EQ(c<QSlider>("SliderValue1")->maximum(), 1079);
    EXPECT_EQ(c<QSlider>("SliderValue1")->value(), 0);
    EXPECT_TRUE(c<QRadioButton>("LightOff")->isChecked());
}

TEST_F(SingleNeedleDialog, SetIdButtonMovesTheUnitAndItsRecord)
{
    ScriptedBoxes boxes;
    openSN();
    const GaugeEntry held = T.GaugeRecord[Id];
    auto* ids = c<QComboBox>("NewGaugeID");
    ids->setCurrentIndex(ids->findText(QStringLiteral("40")));
    click("CmdSetNewGaugeID");
    drain();
    ASSERT_EQ(bus.frames().size(), 1);
    EXPECT_EQ(bus.frames()[0].kind, BusUnits::Frame::SetId);
    EXPECT_EQ(bus.frames()[0].newId, 40);
    EXPECT_EQ(c<QLineEdit>("GaugeID")->text(), QStringLiteral("40"));
    GaugeEntry moved = held;
    moved.GaugeStatus = 2;
    EXPECT_TRUE(sameRecord(T.GaugeRecord[40], moved));
    EXPECT_EQ(T.GaugeRecord[Id].GaugeType, 0);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeStatus, 1);
    EXPECT_EQ(ids->currentText(), QString());
    EXPECT_NE(ids->findText(QStringLiteral("5")), -1);
    EXPECT_EQ(ids->findText(QStringLiteral("40")), -1);

    // Commands and Apply now go to the new ID.
    click("CmdTestCalibration");
    click("CmdApply");
    drain();
    ASSERT_EQ(bus.frames().size(), 2);
    EXPECT_EQ(bus.frames()[1].id, 40);
    EXPECT_TRUE(sameRecord(T.GaugeRecord[40], moved));
    EXPECT_TRUE(boxes.texts().isEmpty());

    // Not connected: the message and nothing else; nothing at all without a text.
    openSN(1, false);
    click("CmdSetNewGaugeID");
    c<QComboBox>("NewGaugeID")->setEditText(QStringLiteral("41"));
    click("CmdSetNewGaugeID");
    EXPECT_EQ(boxes.texts(), QStringList{FrameText::NotConnected});
    EXPECT_EQ(c<QLineEdit>("GaugeID")->text(), QStringLiteral("5"));
}

} // namespace
