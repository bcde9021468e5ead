// The radio-module dialogs against simulated units: settings sends, refusals, lights,
// backlight, day/night, version gates and read-backs.
#include "RadioTestKit.h"

#include "LayoutChecks.h"
#include "dialogs/radio/ConfigVHFRadio.h"

#include <QComboBox>

namespace {

using U = UnitDialog;
using Frames = RadioDialogFixture::Frames;

class RadioModules : public RadioDialogFixture {};

TEST_F(RadioModules, SettingsSendsGoOutWholeToTheEditedIdAndAfterApplyToTheNewOne)
{
    struct Case {
        const char* what;
        U dialog;
        uint8_t type, model, version;
        std::function<void(RadioModules&)> edit;
        Frames frames;
    };
    const Case cases[] = {
        {"generic COMM", U::ConfigVHFRadio, 110, 0, 4, {},
         {{13, 0}, {9, 1024}, {10, 38975}, {11, 18000}, {12, 21000}, {5, 6500}, {4, -1}, {13, 0}, {14, 3084}}},
        {"generic, stored type 7 goes out as COMM", U::ConfigVHFRadio, 110, 7, 4, {},
         {{13, 0}, {9, 1024}, {10, 38975}, {11, 18000}, {12, 21000}, {5, 12900}, {4, -1}, {13, 0}, {14, 3084}}},
        {"generic ADF 100-999.9 on version 6, brightness Medium", U::ConfigVHFRadio, 110, 2, 6,
         [](RadioModules& t) { t.c<QComboBox>("ComboBrightness")->setCurrentIndex(2); },
         {{13, 2}, {9, 1538}, {10, 9999}, {11, 1000}, {12, 5000}, {5, 257}, {4, 16}, {13, 2}, {14, 514}}},
        {"generic NAV picked by the user", U::ConfigVHFRadio, 110, 0, 4, [](RadioModules& t) { t.click("OptionRadioNav"); },
         {{13, 0}, {9, 1025}, {10, 17950}, {11, 8000}, {12, 13000}, {5, 12900}, {4, -1}, {13, 0}, {14, 3084}}},
        {"CTL30 COMM", U::ConfigCL30Radio, 111, 0, 4, {},
         {{9, 1024}, {10, 38975}, {11, 18000}, {12, 21000}, {5, 6500}, {4, 0}, {6, 0}, {14, 2}}},
        {"CTL30 ADF then COMM keeps the fast rotate", U::ConfigCL30Radio, 111, 0, 4,
         [](RadioModules& t) {
             t.click("OptionRadioAdf1");
             t.click("OptionRadioComm");
         },
         {{9, 1024}, {10, 38975}, {11, 18000}, {12, 21000}, {5, 6500}, {4, 80}, {6, 0}, {14, 2}}},
        {"CTL30 ADF 100-1700 external on/off", U::ConfigCL30Radio, 111, 3, 5,
         [](RadioModules& t) { t.c<QCheckBox>("LocalOnOff")->setChecked(true); },
         {{9, 1283}, {10, 17000}, {11, 1000}, {12, 8500}, {5, 257}, {4, 80}, {6, 1}, {14, 2}}},
        {"COM/NAV defaults", U::ConfigBKradio, 120, 0, 5, {},
         {{5, 25700}, {10, 18000}, {11, 38975}, {12, 21000}, {3, 8000}, {4, 17950}, {9, 13000}, {6, 0}}},
        {"COM/NAV typed limits, external on/off", U::ConfigBKradio, 120, 0, 5,
         [](RadioModules& t) {
             t.type("BoxMinimumFreq", QStringLiteral("120,000"));
             t.type("boxDefaultFreqNav", QStringLiteral("110,500"));
             t.c<QCheckBox>("LocalOnOff")->setChecked(true);
         },
         {{5, 25700}, {10, 20000}, {11, 38975}, {12, 21000}, {3, 8000}, {4, 17950}, {9, 10500}, {6, 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        ASSERT_NE(openRadio(k.dialog, k.type, k.model, k.version), nullptr);
        if (k.edit)
            k.edit(*this);
        click("cmdWriteSettings");
        drain();
        EXPECT_EQ(commandsTo(Id), k.frames);
        bus.clearFrames();

        c<QComboBox>("NewGaugeID")->setEditText(QStringLiteral("40"));
        applyButton()->click();
        drain();
        ASSERT_FALSE(bus.frames().isEmpty());
        EXPECT_EQ(bus.frames().first().kind, BusUnits::Frame::SetId);
        EXPECT_TRUE(commandsTo(Id).isEmpty());
        EXPECT_EQ(commandsTo(40), k.frames);
        EXPECT_FALSE(dlg->isFormLoaded());
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }
}

TEST_F(RadioModules, ARefusedSendPutsNothingOnTheBusAndApplyWritesNothing)
{
    struct Case {
        U dialog;
        uint8_t type, model;
        const char* box;
        const char* typed;
        const char* named;
    };
    const Case cases[] = {
        {U::ConfigVHFRadio, 110, 0, "BoxMaximumFreq", "139 MHz", "Maximum frequency"},
        {U::ConfigVHFRadio, 110, 0, "BoxMinimumFreq", "99,000", "Minimum frequency"},   // 16 bits
        {U::ConfigVHFRadio, 110, 0, "boxUpperKnobDelta", "128", "Delta F upper/lower knob"},
        {U::ConfigVHFRadio, 110, 0, "boxClicksLower", "40000", "Clicks"},
        {U::ConfigCL30Radio, 111, 2, "BoxDefaultFreq", "7000", "Default frequency"},
        {U::ConfigBKradio, 120, 0, "boxMaximumFreqNav", "", "NAV Maximum frequency"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.box);
        ScriptedBoxes boxes;
        ASSERT_NE(openRadio(k.dialog, k.type, k.model, 5), nullptr);
        const GaugeEntry held = T.GaugeRecord[Id];
        type(k.box, QString::fromUtf8(k.typed));
        const QString message = RadioWords::refusedMessage(QString::fromUtf8(k.named));
        click("cmdWriteSettings");
        c<QComboBox>("NewGaugeID")->setEditText(QStringLiteral("40"));
        applyButton()->click();
        drain();
        EXPECT_EQ(boxes.texts(), (QStringList{message, message}));
        EXPECT_TRUE(bus.frames().isEmpty());
        EXPECT_TRUE(dlg->isFormLoaded());
        EXPECT_TRUE(sameRecord(T.GaugeRecord[Id], held));
        EXPECT_EQ(T.GaugeRecord[40].GaugeType, 0);
        Forms::destroyAll();
        resetTables();
        InitConstants();
    }
}

// The four members with both light pairs, day/night where they have it.
struct Member {
    U dialog;
    uint8_t type, model;
    bool dayNight;
    bool backlight;
};
const Member Members[] = {
    {U::ConfigVHFRadio, 110, 0, false, false},
    {U::ConfigCL30Radio, 111, 0, true, true},
    {U::ConfigBKradio, 120, 0, true, true},
    {U::ConfigBKADF, 121, 3, true, true},
    {U::ConfigDME, 113, 0, true, false},
    {U::ConfigBKDME, 123, 0, true, true},
    {U::configCL30Transponder, 112, 0, true, true},
    {U::ConfigTransponder737, 114, 0, true, false},
    {U::ConfigBKtransponder, 122, 0, true, true},
    {U::ConfigBKAP, 124, 0, true, true},
};

TEST_F(RadioModules, LightsAndDayNightFollowBothPairs)
{
    for (const Member& m : Members) {
        SCOPED_TRACE(qPrintable(unitDialogName(m.dialog)));
        ASSERT_NE(openRadio(m.dialog, m.type, m.model, 5), nullptr);
        EXPECT_TRUE(c<QRadioButton>("LightOff")->isChecked());
        EXPECT_TRUE(c<QRadioButton>("DisplaysOn")->isChecked());
        click("LightOn");
        click("DisplaysOff");
        click("LightOff");
        click("DisplaysOn");
        drain();
        EXPECT_EQ(commandsTo(Id), (Frames{{8, 192}, {8, 64}, {8, 0}, {8, 128}}));
        bus.clearFrames();
        if (m.dayNight) {
            // Night at 1 switches the backlight on; night again only sets the intensity;
            // day at 15 switches it off.
            click("cmdSetNight");
            click("cmdSetNight");
            c<QSlider>("SliderLightIntensity")->setValue(15);
            click("cmdSetDaymode");
            click("DisplaysOff");
            click("cmdSetNight");
            drain();
            EXPECT_EQ(commandsTo(Id),
                      (Frames{{13, 33}, {8, 192}, {13, 33}, {13, 15}, {8, 128}, {8, 0}, {13, 47}, {8, 64}}));
        }
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }
}

TEST_F(RadioModules, BacklightWordAndVersionGates)
{
    struct Case {
        U dialog;
        uint8_t type, model, version;
        bool lightModeShown;   // FrameLightMode, and CheckSetDefault free
    };
    const Case cases[] = {
        {U::ConfigCL30Radio, 111, 0, 1, true},   // no gates on the CTL30
        {U::ConfigBKradio, 120, 0, 4, false},
        {U::ConfigBKradio, 120, 0, 5, true},
        {U::ConfigBKADF, 121, 3, 4, false},
        {U::ConfigBKADF, 121, 3, 5, true},
        {U::configCL30Transponder, 112, 0, 1, true},   // nor on the CTL30 transponder
        {U::ConfigBKDME, 123, 0, 4, false},
        {U::ConfigBKtransponder, 122, 0, 5, true},
        {U::ConfigBKAP, 124, 0, 4, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 version %2").arg(unitDialogName(k.dialog)).arg(k.version).toStdString());
        ASSERT_NE(openRadio(k.dialog, k.type, k.model, k.version), nullptr);
        auto* setDefault = c<QCheckBox>("CheckSetDefault");
        EXPECT_TRUE(c<QGroupBox>("FrameBacklight")->isVisibleTo(dlg));
        EXPECT_EQ(c<QGroupBox>("FrameLightMode")->isVisibleTo(dlg), k.lightModeShown);
        EXPECT_EQ(setDefault->isEnabled(), k.lightModeShown);
        EXPECT_EQ(setDefault->isChecked(), !k.lightModeShown);
        c<QSlider>("SliderBacklight")->setValue(0);
        click("DisplaysOff");
        click("CmdSetBacklight");
        click("DisplaysOn");
        click("CmdSetBacklight");
        c<QSlider>("SliderBacklight")->setValue(7);
        if (k.lightModeShown) {
            setDefault->setChecked(true);
            click("OptionOffAtPowerOn");
        }
        click("CmdSetBacklight");
        drain();
        const int d = k.lightModeShown ? 0 : 0x20;
        const int last = k.lightModeShown ? 0x477 | 0x80 : 0x57 | 0x20 | 0x80;
        EXPECT_EQ(commandsTo(Id), (Frames{{8, 0}, {8, 0x50 | d}, {8, 128}, {8, 0xD0 | d}, {8, last}}));
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }
}

TEST_F(RadioModules, ReadBacksShowWhatTheUnitReports)
{
    struct Case {
        const char* what;
        U dialog;
        uint8_t type, model;
        QByteArray payload;   // empty: the unit stays silent
        std::map<QString, QString> shown;
    };
    const Case cases[] = {
        {"generic COMM", U::ConfigVHFRadio, 110, 0, payload({{4, 0}, {7, 70}, {8, 80}, {10, 83}, {11, 252}}),
         {{"boxActiveFrequency", "118,000"}, {"boxStandbyFrequency", "121,500"}}},
        {"generic ADF", U::ConfigVHFRadio, 110, 0, payload({{4, 2}, {7, 39}, {8, 15}, {10, 3}, {11, 232}}),
         {{"boxActiveFrequency", "999.9"}, {"boxStandbyFrequency", "100.0"}}},
        {"generic, unknown type", U::ConfigVHFRadio, 110, 0, payload({{4, 5}, {7, 70}, {8, 80}}),
         {{"boxActiveFrequency", ""}, {"boxStandbyFrequency", ""}}},
        {"CTL30 NAV and switch", U::ConfigCL30Radio, 111, 0, payload({{4, 1}, {7, 70}, {8, 80}, {24, 3}}),
         {{"boxActiveFrequency", "118,000"}, {"RotarySwitchPosition", "3"}}},
        {"CTL30 unknown type still shows the switch", U::ConfigCL30Radio, 111, 0,
         payload({{4, 9}, {7, 70}, {8, 80}, {24, 7}}), {{"boxActiveFrequency", ""}, {"RotarySwitchPosition", "7"}}},
        {"COM/NAV", U::ConfigBKradio, 120, 0,
         payload({{7, 70}, {8, 80}, {10, 70}, {11, 80}, {13, 50}, {14, 200}, {16, 70}, {17, 30}}),
         {{"boxActiveFrequency", "118,000"},
          {"boxStandbyFrequency", "118,000"},
          {"boxActiveFrequencyNAV", "113,000"},
          {"boxStandbyFrequencyNAV", "117,950"}}},
        {"ADF radio in ANT mode", U::ConfigBKADF, 121, 3, payload({{7, 13}, {8, 177}, {10, 66}, {11, 104}, {15, 2}}),
         {{"boxActiveFrequency", "0350.5"}, {"boxStandbyFrequency", "1700.0"}, {"BFOswitch", "2"}}},
        {"silent generic", U::ConfigVHFRadio, 110, 0, {}, {{"boxActiveFrequency", ""}}},
        {"silent ADF radio", U::ConfigBKADF, 121, 3, {}, {{"BFOswitch", "--"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        ASSERT_NE(openRadio(k.dialog, k.type, k.model, 5), nullptr);
        if (k.payload.isEmpty()) {
            ReplyWaitMs = 400;
            bus.unit(Id).silent = true;
        } else {
            bus.unit(Id).payloads = {k.payload};
        }
        click("CmdReadRadio");
        EXPECT_EQ(boxes.texts(), k.payload.isEmpty() ? QStringList{noResponseMessage(Id)} : QStringList{});
        for (const auto& [box, shown] : k.shown)
            EXPECT_EQ(c<QLineEdit>(box.toLatin1().constData())->text(), shown) << box.toStdString();
        drain();
        EXPECT_EQ(commandsTo(Id), (Frames{{7, 0}}));
        ReplyWaitMs = 3000;
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }
}

TEST_F(RadioModules, AdfModeAndBfoFromTheReply)
{
    for (const int mode : {0, 1, 255}) {
        SCOPED_TRACE(mode);
        ASSERT_NE(openRadio(U::ConfigBKADF, 121, 3, 5), nullptr);
        bus.unit(Id).payloads = {payload({{13, mode}, {15, 9}})};
        click("CmdReadRadio");
        EXPECT_EQ(c<QRadioButton>("OptionANT")->isChecked(), mode == 0);
        EXPECT_EQ(c<QRadioButton>("OptionADF")->isChecked(), mode != 0);
        EXPECT_EQ(text("boxActiveFrequency"), QStringLiteral("0000.0"));
        EXPECT_EQ(text("BFOswitch"), QStringLiteral("9"));
        Forms::destroyAll();
    }
}

TEST_F(RadioModules, OpeningShowsTheStoredRecordAndApplyStoresIt)
{
    struct Case {
        const char* what;
        U dialog;
        uint8_t type, model;
        std::function<void(GaugeEntry&)> stored;
        std::function<void(RadioModules&)> check;
        // Model, functions, sequence numbers and plates Apply stores.
        std::array<int, 7> applied;
    };
    const Case cases[] = {
        {"generic type 7, number 3", U::ConfigVHFRadio, 110, 7,
         [](GaugeEntry& g) {
             g.GaugeSeqNr1 = 3;
             g.GaugePlate2 = 0;
         },
         [](RadioModules& t) {
             for (const char* o : {"OptionRadioComm", "OptionRadioNav", "OptionRadioAdf1", "OptionRadioAdf2",
                                   "OptionRadio1", "OptionRadio2"})
                 EXPECT_FALSE(t.c<QRadioButton>(o)->isChecked()) << o;
             EXPECT_EQ(t.text("BoxMinimumFreq"), QStringLiteral("118,000"));
             EXPECT_EQ(t.text("boxUpperKnobDelta"), QStringLiteral("50"));
             EXPECT_EQ(t.text("boxLowerKnobDelta"), QStringLiteral("1000"));
             EXPECT_FALSE(t.c<QCheckBox>("CheckSendStandby")->isChecked());
         },
         {0, 20, 21, 2, 2, 0, 0}},
        {"generic ADF 100-1700, number 2, standby", U::ConfigVHFRadio, 110, 3,
         [](GaugeEntry& g) {
             g.GaugeSeqNr1 = 2;
             g.GaugePlate2 = 5;
         },
         [](RadioModules& t) {
             EXPECT_TRUE(t.c<QRadioButton>("OptionRadioAdf2")->isChecked());
             EXPECT_TRUE(t.c<QRadioButton>("OptionRadio2")->isChecked());
             EXPECT_EQ(t.text("BoxMaximumFreq"), QStringLiteral("1700.0"));
             EXPECT_EQ(t.text("boxUpperKnobDelta"), QStringLiteral("0.1"));
             EXPECT_EQ(t.c<QSlider>("SliderFastRotate")->value(), 8);
             EXPECT_EQ(t.c<QComboBox>("ComboBrightness")->currentText(), QStringLiteral("Minimum"));
         },
         {3, 24, 25, 2, 2, 0, 1}},
        {"CTL30 NAV, number 0", U::ConfigCL30Radio, 111, 1, [](GaugeEntry& g) { g.GaugeSeqNr1 = 0; },
         [](RadioModules& t) {
             EXPECT_TRUE(t.c<QRadioButton>("OptionRadioNav")->isChecked());
             EXPECT_TRUE(t.c<QRadioButton>("OptionRadio1")->isChecked());
             EXPECT_EQ(t.text("BoxDefaultFreq"), QStringLiteral("113,000"));
         },
         {1, 22, 23, 1, 1, 0, 0}},
        {"COM/NAV number 2 with standby", U::ConfigBKradio, 120, 4,
         [](GaugeEntry& g) {
             g.GaugeSeqNr1 = 2;
             g.GaugePlate2 = 1;
         },
         [](RadioModules& t) {
             EXPECT_EQ(t.text("boxMaximumFreqNav"), QStringLiteral("117,950"));
             EXPECT_TRUE(t.c<QCheckBox>("CheckSendStandby")->isChecked());
         },
         {0, 20, 22, 2, 2, 0, 1}},
        {"ADF radio, fraction in its third state", U::ConfigBKADF, 121, 0, [](GaugeEntry& g) { g.GaugePlate1 = 2; },
         [](RadioModules& t) {
             EXPECT_EQ(t.c<QCheckBox>("CheckUseFraction")->checkState(), Qt::PartiallyChecked);
         },
         {3, 24, 25, 1, 1, 2, 0}},
        {"ADF radio, fraction beyond a state", U::ConfigBKADF, 121, 0,
         [](GaugeEntry& g) {
             g.GaugePlate1 = 7;
             g.GaugeSeqNr1 = 3;
         },
         [](RadioModules& t) { EXPECT_EQ(t.c<QCheckBox>("CheckUseFraction")->checkState(), Qt::Unchecked); },
         {3, 24, 25, 2, 2, 0, 0}},
        {"ADF radio, fraction on", U::ConfigBKADF, 121, 0, [](GaugeEntry& g) { g.GaugePlate1 = 1; },
         [](RadioModules& t) { EXPECT_TRUE(t.c<QCheckBox>("CheckUseFraction")->isChecked()); },
         {3, 24, 25, 1, 1, 1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        ASSERT_NE(openRadio(k.dialog, k.type, k.model, 5, k.stored), nullptr);
        T.GaugeRecord[Id].GaugeClass2 = 6;
        k.check(*this);
        applyButton()->click();
        drain();
        const GaugeEntry& g = T.GaugeRecord[Id];
        EXPECT_EQ((std::array<int, 7>{g.GaugeModel, g.GaugeFunction1, g.GaugeFunction2, g.GaugeSeqNr1, g.GaugeSeqNr2,
                                      g.GaugePlate1, g.GaugePlate2}),
                  k.applied);
        EXPECT_EQ(g.GaugeType, k.type);
        EXPECT_EQ(g.GaugeVersion, 5);
        EXPECT_EQ(g.GaugeClass1, 8);
        EXPECT_EQ(g.GaugeClass2, 6);
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }
}

TEST_F(RadioModules, GenericKnobDefaultsResetClicksByVersionAndIndicatorsOnlyOnAdf)
{
    for (const int version : {5, 6}) {
        SCOPED_TRACE(version);
        ScriptedBoxes boxes;
        ASSERT_NE(openRadio(U::ConfigVHFRadio, 110, 0, uint8_t(version)), nullptr);
        const QString clicks = version > 5 ? QStringLiteral("2") : QStringLiteral("12");
        EXPECT_EQ(text("boxClicksUpper"), clicks);
        type("boxClicksUpper", QStringLiteral("9"));
        c<QComboBox>("ComboBrightness")->setCurrentIndex(3);
        click("CmdSetKnobs");
        EXPECT_EQ(text("boxClicksUpper"), clicks);
        EXPECT_EQ(c<QComboBox>("ComboBrightness")->currentIndex(), 0);

        c<QCheckBox>("ADFindicatorLeftUp")->setChecked(true);
        click("CmdSetIndicators");
        EXPECT_EQ(boxes.texts(), QStringList{ConfigVHFRadio::IndicatorsAdfOnly});
        EXPECT_FALSE(c<QCheckBox>("ADFindicatorLeftUp")->isChecked());
        click("OptionRadioAdf1");
        c<QCheckBox>("ADFindicatorLeftUp")->setChecked(true);
        c<QCheckBox>("ADFindicatorRightUp")->setChecked(true);
        click("CmdSetIndicators");
        for (const char* b : {"ADFindicatorLeftDown", "ADFindicatorRightDown"})
            c<QCheckBox>(b)->setChecked(true);
        click("CmdSetIndicators");
        drain();
        EXPECT_EQ(commandsTo(Id), (Frames{{6, 0x101}, {6, 0x1111}}));
        Forms::destroyAll();
        bus.clearFrames();
    }
}

} // namespace

namespace {

TEST_F(RadioModules, EachDialogFitsTheScreenWithItsTextsWhole)
{
    std::vector<Member> all(std::begin(Members), std::end(Members));
    all.push_back({U::ConfigBKaudioPanel, 125, 0, false, false});
    for (const Member& m : all) {
        for (const uint8_t version : {4, 5}) {
            ASSERT_NE(openRadio(m.dialog, m.type, m.model, version), nullptr);
            layout::expectWholeAndOnScreen(dlg, unitDialogName(m.dialog) + QString::number(version));
            Forms::destroyAll();
        }
    }
}

} // namespace
