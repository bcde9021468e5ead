// The DME, audio panel, transponder and autopilot dialogs against simulated units.
#include "RadioTestKit.h"

#include "dialogs/radio/ConfigBKAP.h"
#include "dialogs/radio/DmeDialog.h"

#include <QComboBox>
#include <QLabel>

namespace {

using U = UnitDialog;
using Frames = RadioDialogFixture::Frames;

class AvionicsDialogs : public RadioDialogFixture {
protected:
    void reset()
    {
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }
    bool checked(const char* name) { return c<QAbstractButton>(name)->isChecked(); }
    QColor background(const char* name) { return c<QLineEdit>(name)->palette().color(QPalette::Base); }
};

const QColor Red(255, 0, 0);
const QColor Grey(192, 192, 192);

TEST_F(AvionicsDialogs, DmeDisplayRowsSendTheDisplayWord)
{
    struct Case {
        const char* row;   // its Write button
        const char* box;
        const char* show;
        QString text;
        bool shown;
        std::pair<int, int> frame;
    };
    const Case cases[] = {
        {"ComdSetMiles", "boxDistance", "CheckShowDistance", "12.3", true, {4, 0x2123}},
        {"ComdSetMiles", "boxDistance", "CheckShowDistance", "12.3", false, {4, 0x3123}},
        {"cmdWriteKnots", "BoxSpeed", "CheckShowSpeed", "456", true, {3, 0x0456}},
        {"cmdWriteKnots", "BoxSpeed", "CheckShowSpeed", "8123", true, {3, -32477}},
        {"cmdsetMinutes", "boxTime", "CheckShowTime", "", false, {5, 0x3000}},
        {"cmdsetMinutes", "boxTime", "CheckShowTime", "999.9", true, {5, -26215}},
    };
    for (const U dialog : {U::ConfigDME, U::ConfigBKDME}) {
        ASSERT_NE(openRadio(dialog, dialog == U::ConfigDME ? 113 : 123, 0, 5), nullptr);
        EXPECT_EQ(text("boxDistance"), QStringLiteral("12.3"));
        EXPECT_EQ(text("BoxSpeed"), QStringLiteral("456"));
        EXPECT_EQ(text("boxTime"), QStringLiteral("78"));
        Frames expected;
        for (const Case& k : cases) {
            type(k.box, k.text);
            c<QCheckBox>(k.show)->setChecked(k.shown);
            click(k.row);
            expected << k.frame;
        }
        ScriptedBoxes boxes;
        type("boxTime", QString::fromUtf8("1\u20AC"));
        click("cmdsetMinutes");
        EXPECT_EQ(boxes.texts(), QStringList{DmeDialog::DisplayTextMessage});
        click("CmdTestOn");
        click("CmdTestOff");
        expected << std::pair{10, 1} << std::pair{10, 0};
        drain();
        EXPECT_EQ(commandsTo(Id), expected);
        reset();
    }
}

TEST_F(AvionicsDialogs, DmeTestModeGoesOffOnEveryWayOut)
{
    struct Way {
        const char* what;
        std::function<void(AvionicsDialogs&)> leave;
        int lastId;
    };
    const Way ways[] = {
        {"Cancel", [](AvionicsDialogs& t) { t.click("CmdClose"); }, Id},
        {"close box", [](AvionicsDialogs& t) { t.dlg->close(); }, Id},
        {"Uninstall", [](AvionicsDialogs& t) { t.click("CmdUninstall"); }, Id},
        {"Apply", [](AvionicsDialogs& t) { t.applyButton()->click(); }, Id},
        {"Apply to a new ID",
         [](AvionicsDialogs& t) {
             t.c<QComboBox>("NewGaugeID")->setEditText(QStringLiteral("40"));
             t.applyButton()->click();
         },
         40},
    };
    for (const U dialog : {U::ConfigDME, U::ConfigBKDME}) {
        for (const Way& w : ways) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(unitDialogName(dialog), QLatin1String(w.what)).toStdString());
            ScriptedBoxes boxes;
            ASSERT_NE(openRadio(dialog, dialog == U::ConfigDME ? 113 : 123, 0, 5), nullptr);
            click("CmdTestOn");
            w.leave(*this);
            drain();
            EXPECT_FALSE(dlg->isFormLoaded());
            ASSERT_FALSE(bus.frames().isEmpty());
            const BusUnits::Frame last = bus.frames().last();
            EXPECT_EQ(last.kind, BusUnits::Frame::Command);
            EXPECT_EQ(std::make_tuple(last.id, last.command, last.value), std::make_tuple(w.lastId, 10, 0));
            reset();
        }
    }
}

TEST_F(AvionicsDialogs, DmeBindingAtOpeningAndApply)
{
    struct Case {
        U dialog;
        uint8_t type;
        int plate1, seqNr1;
        std::vector<const char*> selected;
        std::function<void(AvionicsDialogs&)> edit;
        int storedPlate1, storedSeqNr1;
    };
    const Case cases[] = {
        {U::ConfigDME, 113, 5, 0, {"OptionDualDME", "OptionDME2"}, {}, 1, 2},
        {U::ConfigDME, 113, 0, 1, {"OptionSingleDME", "OptionDME1"}, {}, 0, 1},
        {U::ConfigDME, 113, 0, 1, {"OptionSingleDME", "OptionDME1"},
         [](AvionicsDialogs& t) { t.click("OptionDME2"); }, 0, 2},
        {U::ConfigBKDME, 123, 6, 3, {"OptionNAV1", "OptionRMTNav2"}, {}, 6, 0},
        {U::ConfigBKDME, 123, 6, 0, {"OptionNAV1", "OptionRMTNav2"},
         [](AvionicsDialogs& t) {
             t.click("OptionLocalDME2");
             t.click("OptionRMTNav1");
         },
         1, 0},
        {U::ConfigBKDME, 123, 3, 0, {"OptionNav2", "OptionRMTNav1"}, {}, 3, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.storedPlate1);
        ScriptedBoxes boxes;
        ASSERT_NE(openRadio(k.dialog, k.type, 0, 5,
                            [&k](GaugeEntry& g) {
                                g.GaugePlate1 = int16_t(k.plate1);
                                g.GaugeSeqNr1 = uint8_t(k.seqNr1);
                                g.GaugeClass2 = 3;
                                g.GaugePlate2 = 4;
                            }),
                  nullptr);
        for (const char* o : k.selected)
            EXPECT_TRUE(checked(o)) << o;
        if (k.edit)
            k.edit(*this);
        applyButton()->click();
        drain();
        const GaugeEntry& g = T.GaugeRecord[Id];
        EXPECT_EQ(std::make_tuple(int(g.GaugeClass1), int(g.GaugeFunction1), int(g.GaugePlate1), int(g.GaugeSeqNr1)),
                  std::make_tuple(8, 27, k.storedPlate1, k.storedSeqNr1));
        EXPECT_EQ(std::make_tuple(int(g.GaugeModel), int(g.GaugeClass2), int(g.GaugePlate2)), std::make_tuple(0, 3, 4));
        reset();
    }
}

TEST_F(AvionicsDialogs, DmeSwitchesAndReadBacks)
{
    ScriptedBoxes boxes;
    ASSERT_NE(openRadio(U::ConfigDME, 113, 0, 5), nullptr);
    click("OptionExternalOnOff");
    click("OptionLocalOnOff");
    click("CmdReadRadio");
    drain();
    EXPECT_EQ(text("RotarySwitchPosition"), QStringLiteral("2"));   // the simulated unit's default
    EXPECT_EQ(commandsTo(Id), (Frames{{6, 1}, {6, 0}, {7, 0}}));
    reset();

    ASSERT_NE(openRadio(U::ConfigBKDME, 123, 0, 5), nullptr);
    click("OptionNav2");
    click("CmdSetFrequency");
    click("OptionRMTNav1");
    click("CmdSetRMTNav");
    drain();
    EXPECT_EQ(commandsTo(Id), (Frames{{12, 3}, {6, 0}}));
    struct Reply {
        QByteArray payload;
        QString mode, frequency;
        const char *source, *rmt;
    };
    const Reply replies[] = {
        {payload({{17, 2}, {20, 31}, {19, 64}, {24, 3}, {22, 1}}), "FREQ", "108.000", "OptionNav2", "OptionRMTNav2"},
        {payload({{17, 3}, {20, 70}, {19, 30}, {24, 0}, {22, 0}}), "GS/T", "117.950", "OptionLocalDME1",
         "OptionRMTNav1"},
        // Values outside the listed ones leave their controls as they were.
        {payload({{17, 9}, {24, 4}, {22, 2}}), "GS/T", "100.000", "OptionLocalDME1", "OptionRMTNav1"},
        {payload({{17, 1}, {24, 2}, {22, 1}}), "RMT", "100.000", "OptionNAV1", "OptionRMTNav2"},
    };
    for (const Reply& r : replies) {
        SCOPED_TRACE(r.mode.toStdString());
        bus.clearFrames();
        bus.unit(Id).payloads = {r.payload};
        click("CmdReadRadio");
        EXPECT_EQ(text("RotarySwitchPosition"), r.mode);
        EXPECT_EQ(text("boxFrequency"), r.frequency);
        EXPECT_TRUE(checked(r.source));
        EXPECT_TRUE(checked(r.rmt));
        drain();
        EXPECT_EQ(commandsTo(Id), (Frames{{7, 0}}));
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(AvionicsDialogs, AudioPanelMarkersLampsAndBinding)
{
    ScriptedBoxes boxes;
    ASSERT_NE(openRadio(U::ConfigBKaudioPanel, 125, 0, 5,
                        [](GaugeEntry& g) {
                            g.GaugeFunction1 = 99;
                            g.GaugeClass2 = 2;
                            g.GaugeSeqNr2 = 3;
                            g.GaugePlate2 = 4;
                        }),
              nullptr);
    c<QCheckBox>("CheckOuterMarker")->setChecked(true);
    c<QCheckBox>("CheckInnerMarker")->setChecked(true);
    click("CmdSetMarkers");
    for (const char* b : {"CheckOuterMarker", "CheckInnerMarker"})
        c<QCheckBox>(b)->setChecked(false);
    click("CmdSetMarkers");
    click("DisplaysOff");   // the power options send nothing
    click("DisplaysOn");
    drain();
    EXPECT_EQ(commandsTo(Id), (Frames{{6, 5}, {6, 0}}));

    const char* const all[] = {"boxCOM1", "boxCOM2", "boxNAV1", "boxNAV2", "boxICS",
                               "boxAUX",  "boxSPKR", "boxMKR",  "boxADF",  "boxDME"};
    struct Reply {
        QByteArray payload;
        QString rotary;
        std::vector<const char*> lit;
    };
    const Reply replies[] = {
        {payload({{10, 4}, {7, 33}, {8, 2}}), "COM12", {"boxCOM2", "boxCOM1", "boxMKR"}},
        {payload({{10, 7}, {7, 0xC0 | 4}, {8, 0xF0 | 8}}), "COM12", {"boxICS", "boxDME"}},
        {payload({{10, 0}, {7, 30}, {8, 5}}), "COM12", {"boxNAV2", "boxICS", "boxAUX", "boxSPKR", "boxNAV1", "boxADF"}},
        {payload({{10, 6}}), "TEL", {}},
    };
    for (const Reply& r : replies) {
        bus.unit(Id).payloads = {r.payload};
        click("CmdReadSwitches");
        EXPECT_EQ(text("boxRotary"), r.rotary);
        for (const char* lamp : all) {
            const bool lit = std::find(r.lit.begin(), r.lit.end(), std::string_view(lamp)) != r.lit.end();
            EXPECT_EQ(background(lamp), lit ? Red : Grey) << lamp;
        }
    }
    EXPECT_EQ(text("boxSPKR"), QStringLiteral("SPR"));
    applyButton()->click();
    drain();
    const GaugeEntry& g = T.GaugeRecord[Id];
    EXPECT_EQ(std::make_tuple(int(g.GaugeClass1), int(g.GaugeFunction1), int(g.GaugeFunction2), int(g.GaugePlate1),
                              int(g.GaugeModel), int(g.GaugeSeqNr1)),
              std::make_tuple(5, 38, 180, 0, 0, 0));
    EXPECT_EQ(std::make_tuple(int(g.GaugeClass2), int(g.GaugeSeqNr2), int(g.GaugePlate2)), std::make_tuple(2, 3, 4));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// The three transponders: gauge type, code packing and what Apply ends with.
struct Transponder {
    U dialog;
    uint8_t type;
    bool nibbles;
    Frames afterApply;
};
const Transponder Transponders[] = {
    {U::configCL30Transponder, 112, false, {{14, 2}}},
    {U::ConfigTransponder737, 114, false, {}},
    {U::ConfigBKtransponder, 122, true, {}},
};

TEST_F(AvionicsDialogs, TransponderDefaultCodesArePackedOrRefused)
{
    struct Case {
        const char* box;
        const char* button;
        QString code;
        Frames octal, nibbles;   // two-code units, Bendix/King unit
        QString message;
    };
    const Case cases[] = {
        {"BoxDefaultCode1", "cmdSetDefaultTransponder1", "7777", {{10, 4095}, {4, 4095}}, {{10, 30583}}, {}},
        {"BoxDefaultCode1", "cmdSetDefaultTransponder1", "1200", {{10, 640}, {4, 640}}, {{10, 4608}}, {}},
        {"BoxDefaultCode2", "cmdSetDefaultTransponder2", "7000", {{11, 3584}, {5, 3584}}, {}, {}},
        {"BoxDefaultCode1", "cmdSetDefaultTransponder1", "777", {}, {}, RadioWords::CodeLengthMessage},
        {"BoxDefaultCode1", "cmdSetDefaultTransponder1", "12345", {}, {}, RadioWords::CodeLengthMessage},
        {"BoxDefaultCode1", "cmdSetDefaultTransponder1", "7778", {}, {}, RadioWords::CodeDigitMessage},
        {"BoxDefaultCode2", "cmdSetDefaultTransponder2", "12a4", {}, {}, RadioWords::CodeDigitMessage},
    };
    for (const Transponder& t : Transponders) {
        SCOPED_TRACE(qPrintable(unitDialogName(t.dialog)));
        ASSERT_NE(openRadio(t.dialog, t.type, 0, 5), nullptr);
        EXPECT_EQ(text("BoxDefaultCode1"), t.nibbles ? QStringLiteral("1200") : QStringLiteral("7777"));
        for (const Case& k : cases) {
            if (t.nibbles && QByteArray(k.box) == "BoxDefaultCode2")
                continue;
            SCOPED_TRACE(k.code.toStdString());
            ScriptedBoxes boxes;
            bus.clearFrames();
            type(k.box, k.code);
            click(k.button);
            drain();
            EXPECT_EQ(commandsTo(Id), t.nibbles ? k.nibbles : k.octal);
            EXPECT_EQ(boxes.texts(), k.message.isEmpty() ? QStringList{} : QStringList{k.message});
            EXPECT_EQ(text(k.box), k.code);
        }
        reset();
    }
}

TEST_F(AvionicsDialogs, TransponderOptionWordFunctionListAndApply)
{
    struct Case {
        U dialog;
        uint8_t type;
        int stored;
        std::vector<const char*> checkedAtOpening;
        std::vector<const char*> clicks;
        int applied;
    };
    const Case cases[] = {
        {U::configCL30Transponder, 112, 2, {"CheckuseIDENT"}, {}, 2},
        {U::configCL30Transponder, 112, 0, {}, {"CheckUseStdby", "CheckuseIDENT"}, 3},
        {U::ConfigTransponder737, 114, 5, {"CheckUseStdby", "CheckShowATC"}, {}, 5},
        {U::ConfigTransponder737, 114, 5, {"CheckUseStdby", "CheckShowATC"}, {"CheckIdent"}, 7},
        {U::ConfigBKtransponder, 122, 1, {"CheckUseStdby"}, {"CheckUseStdby"}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(unitDialogName(k.dialog)).arg(k.stored).toStdString());
        ScriptedBoxes boxes;
        defineGaugeFunction(26, 5, 5, QStringLiteral("Transponder"));
        defineGaugeFunction(30, 5, 5, QStringLiteral("Other radio"));
        defineGaugeFunction(31, 5, 4, QStringLiteral("Radio gauge"));
        defineGaugeFunction(32, 4, 5, QStringLiteral("Autopilot"));
        ASSERT_NE(openRadio(k.dialog, k.type, 3, 5,
                            [&k](GaugeEntry& g) {
                                g.GaugeFunction1 = 26;
                                g.GaugeSeqNr1 = 4;
                                g.GaugeFunction2 = 9;
                                g.GaugeSeqNr2 = 9;
                                g.GaugePlate1 = int16_t(k.stored);
                                g.GaugeClass2 = 6;
                                g.GaugePlate2 = 7;
                            }),
                  nullptr);
        auto* list = c<QComboBox>("ComboCode");
        EXPECT_EQ(items(list), (QStringList{QStringLiteral("026.  Transponder"), QStringLiteral("030.  Other radio")}));
        EXPECT_EQ(list->currentIndex(), 0);
        for (const char* b : k.checkedAtOpening)
            EXPECT_TRUE(checked(b)) << b;
        for (const char* b : k.clicks)
            click(b);
        c<QComboBox>("NewGaugeID")->setEditText(QStringLiteral("40"));
        applyButton()->click();
        drain();
        const GaugeEntry& g = T.GaugeRecord[40];
        EXPECT_EQ(std::make_tuple(int(g.GaugeType), int(g.GaugeModel), int(g.GaugeVersion), int(g.GaugeClass1),
                                  int(g.GaugeFunction1), int(g.GaugeSeqNr1), int(g.GaugeFunction2),
                                  int(g.GaugeSeqNr2), int(g.GaugePlate1)),
                  std::make_tuple(int(k.type), 0, 5, 8, 26, 1, 0, 0, k.applied));
        EXPECT_EQ(T.GaugeRecord[Id].GaugeType, 0);
        for (const Transponder& t : Transponders) {
            if (t.dialog == k.dialog) {
                EXPECT_EQ(commandsTo(40), t.afterApply);
            }
        }
        EXPECT_TRUE(commandsTo(Id).isEmpty());
        EXPECT_TRUE(boxes.texts().isEmpty());
        reset();
    }
}

TEST_F(AvionicsDialogs, TransponderSwitchesIndicatorsAndFlightLevel)
{
    ScriptedBoxes boxes;
    ASSERT_NE(openRadio(U::configCL30Transponder, 112, 0, 5), nullptr);
    click("OptionExternalOnOff");
    click("OptionLocalOnOff");
    drain();
    EXPECT_EQ(commandsTo(Id), (Frames{{6, 1}, {6, 0}}));
    reset();

    ASSERT_NE(openRadio(U::ConfigTransponder737, 114, 0, 5), nullptr);
    click("CheckFail");
    click("CheckATC");
    click("CheckFail");
    click("CheckATC");
    drain();
    EXPECT_EQ(commandsTo(Id), (Frames{{12, 1}, {12, 257}, {12, 256}, {12, 0}}));
    reset();

    ASSERT_NE(openRadio(U::ConfigBKtransponder, 122, 0, 5), nullptr);
    click("OptionDashes");
    click("OptionZero");
    const std::pair<QString, std::optional<int>> levels[] = {
        {"0000", 0}, {"350", 350}, {"9999", 9999}, {"10000", {}}, {"-1", {}}, {"351.5", 352}, {"", 0}};
    Frames expected{{12, 1}, {12, 0}};
    QStringList messages;
    for (const auto& [typed, value] : levels) {
        type("boxFlightLevel", typed);
        click("cmdWriteFlightLevel");
        if (value)
            expected << std::pair{5, *value};
        else
            messages << RadioWords::FlightLevelMessage;
    }
    drain();
    EXPECT_EQ(commandsTo(Id), expected);
    EXPECT_EQ(boxes.texts(), messages);
}

TEST_F(AvionicsDialogs, TransponderReadBacks)
{
    struct Case {
        U dialog;
        uint8_t type;
        QByteArray payload;
        std::map<QString, QString> texts;
        std::map<QString, bool> checks;
    };
    const Case cases[] = {
        {U::configCL30Transponder, 112, payload({{7, 0x12}, {8, 0x00}, {10, 0x77}, {11, 0x77}, {15, 1}, {17, 4}, {13, 1}}),
         {{"boxTransponder1", "1200"}, {"boxTransponder2", "7777"}, {"RotarySwitchPosition", "4"}},
         {{"CheckTransponder1Activ", true}, {"CheckTransponder2Activ", false}, {"CheckIdentButton", true}}},
        {U::ConfigTransponder737, 114, payload({{7, 0x70}, {15, 2}, {17, 3}, {23, 2}}),
         {{"boxTransponder1", "7000"}, {"boxTransponder2", "0000"}, {"boxAltSource", "2"}},
         {{"CheckTransponder1Activ", false}, {"CheckTransponder2Activ", true}, {"CheckIdentButton", false}}},
        {U::ConfigBKtransponder, 122, payload({{7, 0x12}, {17, 3}, {13, 1}, {15, 0}}),
         {{"boxTransponder1", "1200"}, {"RotarySwitchPosition", "TST"}},
         {{"CheckIdentButton", true}, {"CheckVFR", false}}},
        {U::ConfigBKtransponder, 122, payload({{17, 6}, {15, 1}}), {{"RotarySwitchPosition", "UNKNOWN"}},
         {{"CheckIdentButton", false}, {"CheckVFR", true}}},
        {U::ConfigBKtransponder, 122, payload({{17, 0}}), {{"RotarySwitchPosition", "UNKNOWN"}}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(qPrintable(unitDialogName(k.dialog)));
        ASSERT_NE(openRadio(k.dialog, k.type, 0, 5), nullptr);
        bus.unit(Id).payloads = {k.payload};
        click("CmdReadRadio");
        for (const auto& [box, shown] : k.texts)
            EXPECT_EQ(text(box.toLatin1().constData()), shown) << box.toStdString();
        for (const auto& [box, on] : k.checks)
            EXPECT_EQ(checked(box.toLatin1().constData()), on) << box.toStdString();
        reset();
    }
}

TEST_F(AvionicsDialogs, AutopilotSendsAndRefusals)
{
    ScriptedBoxes boxes;
    ASSERT_NE(openRadio(U::ConfigBKAP, 124, 0, 5), nullptr);
    struct Step {
        std::function<void(AvionicsDialogs&)> act;
        std::optional<std::pair<int, int>> frame;
        QString message;
    };
    auto pick = [](const char* combo, const char* typed) {
        return [combo, typed](AvionicsDialogs& t) { t.c<QComboBox>(combo)->setEditText(QString::fromUtf8(typed)); };
    };
    const Step steps[] = {
        {[](AvionicsDialogs& t) { t.click("cmdWriteSettings"); }, std::pair{9, 0}, {}},
        {[](AvionicsDialogs& t) {
             t.click("OptionAirPressHPA");
             t.click("cmdWriteSettings");
         },
         std::pair{9, 1}, {}},
        {[](AvionicsDialogs& t) { t.click("CmdSetPressDelta"); }, {}, ConfigBKAP::IncorrectValue},   // empty
        {[&](AvionicsDialogs& t) {
             pick("ComboAltPress", "100 ")(t);
             t.click("CmdSetPressDelta");
         },
         std::pair{12, 100}, {}},
        {[&](AvionicsDialogs& t) {
             pick("ComboAltPress", "70000")(t);
             t.click("CmdSetPressDelta");
         },
         {}, ConfigBKAP::IncorrectValue},
        {[&](AvionicsDialogs& t) {
             pick("ComboRotaryUpperKnob", "10 ")(t);
             pick("ComboAltRotaryLowerKnob", "100 ")(t);
             t.click("cmdSetRotary");
         },
         std::pair{15, 2570}, {}},
        {[&](AvionicsDialogs& t) {
             t.c<QComboBox>("ComboAltRotaryLowerKnob")->setCurrentIndex(3);   // the blank item
             t.click("cmdSetRotary");
         },
         {}, ConfigBKAP::KnobsIncorrect},
        {[](AvionicsDialogs& t) { t.click("CmdInitialize"); }, std::pair{1, 0}, {}},
        {[](AvionicsDialogs& t) { t.click("CmdAlert"); }, std::pair{11, 16}, {}},
        {[](AvionicsDialogs& t) {
             t.click("CheckPTup");
             t.click("CheckPTdwn");
             t.click("CmdSetPT");
         },
         std::pair{11, 0x5000}, {}},
    };
    Frames expected;
    QStringList messages;
    for (const Step& s : steps) {
        s.act(*this);
        if (s.frame)
            expected << *s.frame;
        if (!s.message.isEmpty())
            messages << s.message;
    }
    drain();
    EXPECT_EQ(commandsTo(Id), expected);
    EXPECT_EQ(boxes.texts(), messages);
}

TEST_F(AvionicsDialogs, AutopilotOptionsSpeedAndReadBack)
{
    struct Case {
        int plate1, plate2;
        std::vector<const char*> checkedAtOpening;
        QString speed;   // typed before Apply; empty keeps the stored one
        int applied1, applied2;
        QStringList messages;
        bool stored;
    };
    const Case cases[] = {
        {0x11, 700, {"OptionAirPressHPA", "CheckCopyAltitude"}, {}, 0x11, 700, {}, true},
        {0x0E, 500, {"OptionAirPressINHG", "CheckUseAirpressure", "CheckFD", "CheckUseGS"}, {}, 0x0E, 500, {}, true},
        {0, 0, {"OptionAirPressINHG"}, {}, 0, 0, {ConfigBKAP::ZeroSpeedWarning}, true},
        {0, 700, {}, QStringLiteral("fast"), 0, 0, {ConfigBKAP::ZeroSpeedWarning}, true},
        {0, 700, {}, QStringLiteral("-1200.5"), 0, -1200, {}, true},
        {0, 700, {}, QStringLiteral("40000"), 0, 0, {ConfigBKAP::SpeedTooLarge}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.plate1);
        ScriptedBoxes boxes;
        ASSERT_NE(openRadio(U::ConfigBKAP, 124, 2, 5,
                            [&k](GaugeEntry& g) {
                                g.GaugePlate1 = int16_t(k.plate1);
                                g.GaugePlate2 = int16_t(k.plate2);
                                g.GaugeSeqNr2 = 3;
                            }),
                  nullptr);
        const GaugeEntry held = T.GaugeRecord[Id];
        for (const char* b : k.checkedAtOpening)
            EXPECT_TRUE(checked(b)) << b;
        EXPECT_EQ(text("DefaultVS"), QString::number(k.plate2));
        if (!k.speed.isEmpty())
            type("DefaultVS", k.speed);
        applyButton()->click();
        drain();
        EXPECT_EQ(boxes.texts(), k.messages);
        const GaugeEntry& g = T.GaugeRecord[Id];
        if (k.stored) {
            EXPECT_EQ(std::make_tuple(int(g.GaugeModel), int(g.GaugeClass1), int(g.GaugeFunction1),
                                      int(g.GaugeFunction2), int(g.GaugeSeqNr2), int(g.GaugePlate1), int(g.GaugePlate2)),
                      std::make_tuple(2, 8, 4, 7, 3, k.applied1, k.applied2));
            EXPECT_FALSE(dlg->isFormLoaded());
        } else {
            EXPECT_TRUE(sameRecord(g, held));
            EXPECT_TRUE(dlg->isFormLoaded());
        }
        EXPECT_TRUE(commandsTo(Id).isEmpty());
        reset();
    }

    struct Reply {
        QByteArray payload;
        QString altitude, speed, alert, pressure, unit;
        std::vector<const char*> lit;
    };
    const Reply replies[] = {
        {payload({{7, 0x13}, {8, 0x88}, {10, 0xFD}, {11, 0x44}, {13, 0x17}, {14, 0x70}, {19, 0x0B}, {20, 0xE1},
                  {22, 0x81}, {23, 0}}),
         "5000", "-700", "6000", "30.41", "INHG", {"boxAPMaster", "boxALT"}},
        {payload({{19, 0x0B}, {20, 0xE1}, {22, 0x40 | 2}, {23, 1}}), "0", "0", "0", "3041", "HPA", {"boxHDG"}},
    };
    ASSERT_NE(openRadio(U::ConfigBKAP, 124, 0, 5), nullptr);
    const char* const lamps[] = {"boxAPMaster", "boxHDG", "boxROL", "boxNAV", "boxAPR", "boxREV", "boxALT"};
    for (const Reply& r : replies) {
        bus.unit(Id).payloads = {r.payload};
        click("cmdReadAP");
        EXPECT_EQ(text("BoxAltitude"), r.altitude);
        EXPECT_EQ(text("boxVSValue"), r.speed);
        EXPECT_EQ(text("boxAltitudeAlert"), r.alert);
        EXPECT_EQ(text("boxAirPress"), r.pressure);
        EXPECT_EQ(c<QLabel>("LabelAirPress")->text(), r.unit);
        for (const char* lamp : lamps) {
            const bool lit = std::find(r.lit.begin(), r.lit.end(), std::string_view(lamp)) != r.lit.end();
            EXPECT_EQ(background(lamp), lit ? Red : Grey) << lamp;
        }
    }
}

} // namespace
