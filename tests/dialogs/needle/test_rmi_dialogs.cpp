// The two radio magnetic indicator dialogs against a simulated unit.
#include "../DialogTestKit.h"

#include "dialogs/needle/ConfigRMI.h"
#include "dialogs/needle/ConfigStdRMI737.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using Sends = QList<std::pair<int, int>>;

class RmiDialogs : public UnitDialogFixture {
public:
    static constexpr int Id = 12;

    LongerReplyWait longerWait;

    // Opens the dialog of a unit of the model with the stored settings; the frames the
    // opening sent are in `opened`.
    RmiDialog* openRmi(uint8_t model, int16_t plate1, int16_t plate2 = 0)
    {
        install(Id, 130, model, 1);
        T.GaugeRecord[Id].GaugePlate1 = plate1;
        T.GaugeRecord[Id].GaugePlate2 = plate2;
        clickUnit(Id);
        dlg = model == 3 ? static_cast<RmiDialog*>(Forms::existing<ConfigStdRMI737>())
                         : static_cast<RmiDialog*>(Forms::existing<ConfigRMI>());
        EXPECT_NE(dlg, nullptr);
        drain();
        opened = commands();
        bus.clearFrames();
        return dlg;
    }
    void forget()
    {
        drain();
        bus.clearFrames();
    }
    // What an action sends, after everything sent before has been drained away.
    Sends after(const std::function<void()>& act)
    {
        forget();
        act();
        drain();
        return commands();
    }
    template <class W>
    W* c(const char* name)
    {
        return findControl<W>(dlg, name);
    }
    void click(const char* name) { c<QAbstractButton>(name)->click(); }
    bool checked(const char* name) { return c<QAbstractButton>(name)->isChecked(); }
    bool shown(const char* name) { return c<QWidget>(name)->isVisible(); }

    RmiDialog* dlg = nullptr;
    Sends opened;
};

TEST_F(RmiDialogs, OpeningShowsTheStoredOptionsAndSendsTheirSettingsWords)
{
    struct Case {
        const char* what;
        uint8_t model;
        int16_t plate1, plate2;
        Sends sent;
        std::vector<const char*> selected;
        bool dme, frame737;
    };
    const Case cases[] = {
        {"nothing set", 1, 0, 0, {{13, 1280}},
         {"OptionNoDME", "OptionShowIfADFNo", "OptionHDG", "OptionVOR1Yel", "OptionVOR1Grn"}, false, false},
        {"DME, shown in ADF mode", 1, 3, 3, {{13, 769}, {13, 1024}},
         {"OptionHasDME", "OptionShowIfADFYes", "OptionHDG", "OptionVOR2Yel", "OptionVOR2Grn"}, true, false},
        {"model 2, compass, yellow on VOR2", 2, 7, 1, {{13, 769}, {13, 1024}},
         {"OptionHasDME", "OptionShowIfADFYes", "OptionCompass", "OptionVOR2Yel", "OptionVOR1Grn"}, true, true},
        {"model 2, no DME but ADF display", 2, 6, 2, {{13, 1024}},
         {"OptionNoDME", "OptionShowIfADFYes", "OptionCompass", "OptionVOR1Yel", "OptionVOR2Grn"}, false, true},
        {"737, two VOR and two ADF", 3, 24, 0, {{13, 1280}},
         {"OptionNoDME", "OptionShowIfADFNo", "OptionHDG", "OptionVORDual", "OptionADFdual"}, false, true},
        {"737, one of each, DME", 3, 5, 0, {{13, 769}, {13, 1280}},
         {"OptionHasDME", "OptionShowIfADFNo", "OptionCompass", "OptionVORSingle", "OptionADFsingle"}, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openRmi(k.model, k.plate1, k.plate2);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(opened, k.sent);
        for (const char* name : k.selected)
            EXPECT_TRUE(checked(name)) << name;
        EXPECT_EQ(shown("FrameDME1"), k.dme);
        EXPECT_EQ(shown("FrameDME2"), k.dme);
        EXPECT_EQ(shown("Frame737"), k.frame737);
        EXPECT_EQ(c<QLineEdit>("Text2")->text(), k.model == 3 ? QStringLiteral("Radio Magnetic Indicator  737 model")
                                                              : QStringLiteral("Radio Magnetic Indicator"));
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(RmiDialogs, ApplyWritesTheOptionBitsBackAndTheModelsFunctions)
{
    struct Case {
        uint8_t model;
        int16_t plate1, plate2;
        int function1, function2;
        int plate2After;
    };
    const Case cases[] = {
        {1, 0, 0, 39, 31, 0}, {1, 7, 3, 39, 31, 3}, {2, 5, 1, 39, 31, 1}, {2, 6, 2, 39, 31, 2},
        {3, 24, 77, 31, 39, 77}, {3, 31, -5, 31, 39, -5}, {3, 0, 0, 31, 39, 0}, {3, 13, 4, 31, 39, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("model %1 plates %2 %3").arg(k.model).arg(k.plate1).arg(k.plate2).toStdString());
        ScriptedBoxes boxes;
        openRmi(k.model, k.plate1, k.plate2);
        GaugeEntry& g = T.GaugeRecord[Id];
        g.GaugeClass2 = 9;
        g.GaugeSeqNr1 = 3;
        g.GaugeSeqNr2 = 4;
        click("Command6");
        drain();
        EXPECT_FALSE(dlg->isFormLoaded());
        EXPECT_EQ(std::make_tuple(int(g.GaugeType), int(g.GaugeModel), int(g.GaugeVersion)),
                  std::make_tuple(130, int(k.model), 1));
        EXPECT_EQ(std::make_tuple(int(g.GaugeClass1), int(g.GaugeFunction1), int(g.GaugeSeqNr1), int(g.GaugePlate1)),
                  std::make_tuple(8, k.function1, 0, int(k.plate1)));
        EXPECT_EQ(std::make_tuple(int(g.GaugeClass2), int(g.GaugeFunction2), int(g.GaugeSeqNr2), int(g.GaugePlate2)),
                  std::make_tuple(9, k.function2, 0, k.plate2After));
        EXPECT_TRUE(commands().isEmpty());   // Apply sends nothing
        Forms::destroyAll();
    }
    // Options changed before Apply.
    ScriptedBoxes boxes;
    openRmi(1, 0, 0);
    click("OptionVOR2Yel");
    click("OptionVOR1Grn");
    click("OptionHasDME");
    click("OptionCompass");
    click("Command6");
    EXPECT_EQ(std::make_pair(int(T.GaugeRecord[Id].GaugePlate1), int(T.GaugeRecord[Id].GaugePlate2)),
              std::make_pair(5, 1));
    openRmi(3, 0, 0);
    click("OptionVORDual");
    click("OptionADFdual");
    click("OptionShowIfADFYes");
    click("Command6");
    EXPECT_EQ(std::make_pair(int(T.GaugeRecord[Id].GaugePlate1), int(T.GaugeRecord[Id].GaugePlate2)),
              std::make_pair(26, 0));
}

TEST_F(RmiDialogs, TestSlidersSpeedsAndTheNeedlesOfEachModel)
{
    struct Case {
        uint8_t model;
        int card3Slow, card3Fast, needles4Slow, needles4Fast;
        int green90, yellow90;
        const char* greenLabel;
    };
    const Case cases[] = {
        {1, 4320, 320, 4140, 140, 1080, 0x4438, "Green Needle"},
        {3, 4150, 150, 4080, 80, 0x4438, 1080, "Right Needle"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        ScriptedBoxes boxes;
        openRmi(k.model, 0);
        EXPECT_EQ(after([&] { c<QSlider>("SliderCompassSpeed")->setValue(0); }), (Sends{{3, k.card3Slow}}));
        EXPECT_EQ(after([&] { c<QSlider>("SliderCompassSpeed")->setValue(100); }), (Sends{{3, k.card3Fast}}));
        EXPECT_EQ(after([&] { c<QSlider>("SliderNeedlesSpeed")->setValue(0); }), (Sends{{4, k.needles4Slow}}));
        EXPECT_EQ(after([&] { c<QSlider>("SliderNeedlesSpeed")->setValue(100); }), (Sends{{4, k.needles4Fast}}));
        EXPECT_EQ(after([&] { c<QSlider>("SliderValue1")->setValue(359); }), (Sends{{5, 4595}}));
        EXPECT_EQ(c<QLineEdit>("BoxtestValue1")->text(), QStringLiteral("359"));
        EXPECT_EQ(after([&] { c<QSlider>("SliderGreenNeedle")->setValue(90); }), (Sends{{6, k.green90}}));
        EXPECT_EQ(c<QLineEdit>("boxGreenValue")->text(), QStringLiteral("90"));
        EXPECT_EQ(after([&] { c<QSlider>("SliderYellowNeedle")->setValue(90); }), (Sends{{6, k.yellow90}}));
        EXPECT_EQ(c<QLineEdit>("boxYellowValue")->text(), QStringLiteral("90"));
        // 13 degrees: 156 steps, one more than a double computation gives.
        EXPECT_EQ(after([&] { c<QSlider>("SliderGreenNeedle")->setValue(13); }),
                  (Sends{{6, 156 | (k.green90 & 0x4000)}}));
        Forms::destroyAll();
    }
}

TEST_F(RmiDialogs, BearingButtons)
{
    struct Case {
        uint8_t model;
        const char* button;
        const char* box;
        const char* typed;
        const char* signal;   // cleared first; nullptr: left as designed
        Sends sent;
        bool refused;
    };
    const Case cases[] = {
        {2, "CmdSetVorLeft", "boxVORGrn", "90", nullptr, {{9, 1080}}, false},
        {2, "Command1", "boxADFGrn", "0", nullptr, {{9, 0x2000}}, false},
        {2, "Command2", "boxVORYel", "13", nullptr, {{9, 0x4000 + 156}}, false},
        {2, "Command3", "boxADFYel", "90", nullptr, {{9, 25656}}, false},
        {2, "Command3", "boxADFYel", "east", nullptr, {}, true},
        {2, "CmdSetVorLeft", "boxVORGrn", "", nullptr, {}, true},
        {3, "CmdSetVorLeft", "boxVORLeft", "90", nullptr, {{9, 1080}}, false},
        {3, "CmdADFRight", "boxADFRight", "90", nullptr, {{9, 25656}}, false},
        {3, "CmdADFLeft", "boxADFLeft", "x", nullptr, {}, true},
        {3, "CmdSetVorLeft", "boxVORLeft", "90", "CheckSignalVorLeft", {{9, 5000}}, false},
        {3, "CmdADFLeft", "boxADFLeft", "abc", "CheckSignalAdfLeft", {{9, 13192}}, false},
        {3, "CmdVORRight", "boxVORRight", "270", "CheckSignalVorRight", {{9, 21384}}, false},
        {3, "CmdADFRight", "boxADFRight", "0", "CheckSignalAdfRight", {{9, 29576}}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(QLatin1String(k.button), QLatin1String(k.typed)).toStdString());
        ScriptedBoxes boxes;
        openRmi(k.model, 0);
        c<QLineEdit>(k.box)->setText(QString::fromLatin1(k.typed));
        if (k.signal)
            c<QCheckBox>(k.signal)->setChecked(false);
        EXPECT_EQ(after([&] { click(k.button); }), k.sent);
        EXPECT_EQ(boxes.texts(), k.refused ? QStringList{RmiDialog::BearingNoNumberMessage} : QStringList{});
        Forms::destroyAll();
    }
}

TEST_F(RmiDialogs, DisplaysLightsBacklightAndFlags)
{
    ScriptedBoxes boxes;
    openRmi(1, 1);
    struct Step {
        const char* what;
        std::function<void()> act;
        Sends sent;
    };
    const Step rmi[] = {
        {"left DME as designed", [&] { click("cmdWriteLeftDME"); }, {{15, 8483}}},
        {"right DME as designed", [&] { click("CmdWriteRightDME"); }, {{15, 25686}}},
        {"left DME blank",
         [&] {
             c<QCheckBox>("CheckhowDMELeft")->setChecked(false);
             click("cmdWriteLeftDME");
         },
         {{15, 2730}}},
        {"right DME blank",
         [&] {
             c<QCheckBox>("CheckShowMERight")->setChecked(false);
             click("CmdWriteRightDME");
         },
         {{15, 19114}}},
        {"DME text 12.34",
         [&] {
             c<QCheckBox>("CheckhowDMELeft")->setChecked(true);
             c<QLineEdit>("BoxLeftDME")->setText(QStringLiteral("12.34"));
             click("cmdWriteLeftDME");
         },
         {{15, 0x3234}}},
        {"intensity by day", [&] {
             c<QSlider>("SliderDMEIntensity")->setValue(7);
             click("CmdSetIntensityDay");
         },
         {{13, 0x107}}},
        {"intensity by night", [&] { click("CmdSetIntensityNight"); }, {{13, 0x207}}},
        {"no DME", [&] { click("OptionNoDME"); }, {{13, 0x300}}},
        {"DME again", [&] { click("OptionHasDME"); }, {{13, 0x301}}},
        {"ADF display", [&] { click("OptionShowIfADFYes"); }, {{13, 0x400}}},
        {"card and VOR options send nothing",
         [&] {
             click("OptionHDG");
             click("OptionVOR1Grn");
             click("OptionVOR2Yel");
         },
         {}},
        {"light on with the displays", [&] { click("LightOn"); }, {{8, 192}}},
        {"displays off", [&] { click("OptionDisplaysOff"); }, {{8, 64}}},
        {"light off", [&] { click("LightOff"); }, {{8, 15}}},
        {"displays on", [&] { click("OptionDisplaysOn"); }, {{8, 143}}},
        {"backlight as designed", [&] { click("CmdSetBacklight"); }, {{8, 0x2DF}}},
        {"backlight always on, as default",
         [&] {
             c<QCheckBox>("CheckLightsOnAtPowerUp")->setChecked(true);
             c<QCheckBox>("CheckSetDefault")->setChecked(true);
             c<QSlider>("SliderBacklight")->setValue(3);
             click("CmdSetBacklight");
         },
         {{8, 0x1F3}}},
        {"INOP flag", [&] { click("cdSetFlag"); }, {{14, 1}}},
        {"INOP flag off", [&] { click("CmdResetFlag"); }, {{14, 0}}},
    };
    for (const Step& s : rmi) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(after(s.act), s.sent);
    }
    Forms::destroyAll();

    openRmi(3, 0);
    struct Flags {
        bool hdg, left, right;
        int word;
    };
    const Flags flags[] = {{true, true, true, 0x301}, {false, false, false, 0}, {false, true, false, 0x200},
                           {false, false, true, 0x100}, {true, false, false, 1}};
    for (const Flags& f : flags) {
        c<QCheckBox>("CheckSetHdgFlag")->setChecked(f.hdg);
        c<QCheckBox>("CheckSetLeftFlag")->setChecked(f.left);
        c<QCheckBox>("CheckSetRightFlag")->setChecked(f.right);
        EXPECT_EQ(after([&] { click("Command4"); }), (Sends{{14, f.word}}));
    }
    EXPECT_EQ(dlg->findChild<QWidget*>(QStringLiteral("cdSetFlag")), nullptr);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(RmiDialogs, NeedleSelectionReadBack)
{
    struct Case {
        uint8_t model;
        std::optional<std::pair<int, int>> bytes78;   // none: the unit is silent
        QString green, yellow;
    };
    const Case cases[] = {
        {1, std::pair{1, 0}, QStringLiteral("VOR"), QStringLiteral("ADF")},
        {1, std::pair{0, 5}, QStringLiteral("ADF"), QStringLiteral("VOR")},
        {3, std::pair{1, 1}, QStringLiteral("VOR"), QStringLiteral("VOR")},
        {1, std::nullopt, QStringLiteral("---"), QStringLiteral("---")},
    };
    for (const Case& k : cases) {
        ScriptedBoxes boxes;
        openRmi(k.model, 0);
        if (k.bytes78) {
            QByteArray p(21, '\0');
            p[3] = char(k.bytes78->first);
            p[4] = char(k.bytes78->second);
            bus.unit(Id).payloads = {p};
        } else {
            ReplyWaitMs = 300;
            bus.unit(Id).silent = true;
        }
        click("CmdReadNeedleSelection");
        EXPECT_EQ(c<QLineEdit>("boxGRNselection")->text(), k.green);
        EXPECT_EQ(c<QLineEdit>("boxYellowSelection")->text(), k.yellow);
        EXPECT_EQ(boxes.texts(), k.bytes78 ? QStringList{} : QStringList{noResponseMessage(Id)});
        Forms::destroyAll();
        ReplyWaitMs = 3000;
    }
}

TEST_F(RmiDialogs, CalibrationOfCardAndNeedlesWithTheirWraps)
{
    ScriptedBoxes boxes;
    openRmi(1, 0);
    struct Step {
        const char* what;
        std::function<void()> act;
        Sends sent;
    };
    auto times = [this](const char* button, int n) {
        return [this, button, n] {
            for (int i = 0; i < n; ++i)
                click(button);
        };
    };
    const Step card[] = {
        {"reset the card", [&] { click("cmdResetCalibration"); }, {{10, 1}, {13, 0}}},
        {"two small steps", times("NL1", 2), {{11, 10}, {11, 10}}},
        {"set", [&] { click("cmdSetCalibration"); }, {{12, 20}, {10, 0}}},
        {"up to 4600", [&] {
             click("cmdResetCalibration");
             times("NL10", 46)();
             forget();
             click("NL1");
         },
         {{11, 10}}},
        {"wrapped to 0", [&] { click("cmdSetCalibration"); }, {{12, 0}, {10, 0}}},
        {"below 0", [&] { click("NR1"); }, {{11, -10}}},
        {"wrapped to the turn", [&] { click("cmdSetCalibration"); }, {{12, 4608}, {10, 0}}},
    };
    for (const Step& s : card) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(after(s.act), s.sent);
    }
    EXPECT_TRUE(shown("NL1") && shown("NL10") && shown("NR1"));
    EXPECT_FALSE(shown("NR10"));

    click("OptionCalibrateYellowNeedle");
    const Step needle[] = {
        {"reset the yellow needle", [&] { click("cmdResetCalibration"); }, {{10, 3}, {13, 0}}},
        {"needle steps run the other way", [&] { click("NL1"); }, {{11, -10}}},
        {"wrapped to the needle's turn", [&] { click("cmdSetCalibration"); }, {{12, 4320}, {10, 0}}},
        {"green needle", [&] {
             click("OptionCalibrateGreenNeedle");
             click("cmdResetCalibration");
         },
         {{10, 2}, {13, 0}}},
        {"up", [&] { click("NR10"); }, {{11, 100}}},
    };
    for (const Step& s : needle) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(after(s.act), s.sent);
    }
    EXPECT_TRUE(shown("NL1") && shown("NR1") && shown("NR10"));
    EXPECT_FALSE(shown("NL10"));
    EXPECT_EQ(after([&] { click("cmdRecalibrate"); }), (Sends{{1, 0}}));

    // The offset outlives the dialog; the buttons start as designed again.
    click("CmdClose");
    openRmi(1, 0);
    EXPECT_TRUE(shown("NL10") && shown("NR10"));
    EXPECT_EQ(after([&] { click("cmdSetCalibration"); }), (Sends{{12, 100}, {10, 0}}));

    // The 737 model names its needles left and right.
    Forms::destroyAll();
    openRmi(3, 0);
    click("OptionCalibrateRightNeedle");
    EXPECT_EQ(after([&] { click("cmdResetCalibration"); }), (Sends{{10, 3}, {13, 0}}));
    click("OptionCalibrateLeftNeedle");
    EXPECT_EQ(after([&] { click("cmdResetCalibration"); }), (Sends{{10, 2}, {13, 0}}));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace
