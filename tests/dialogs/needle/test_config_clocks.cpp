// The airliner and light-aircraft clock dialogs, with the PC clock set by the test.
#include "../DialogTestKit.h"
#include "LayoutChecks.h"

#include "dialogs/needle/ConfigBoeingClock.h"
#include "dialogs/needle/ConfigCessnaClock.h"
#include "platform/Num.h"
#include "platform/PcClock.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using Commands = QList<std::pair<int, int>>;

class ClockDialogs : public UnitDialogFixture {
public:
    static constexpr int Id = 5;
    static constexpr int OtherClock = 6;
    static constexpr int Needle = 8;   // a unit of another type

    void SetUp() override
    {
        UnitDialogFixture::SetUp();
        ReplyWaitMs = 3000;   // sanitized processes share the machine
        setSystemNumberLocale(QLocale::c());
    }
    void TearDown() override
    {
        setPcClock({});
        ReplyWaitMs = 400;
        UnitDialogFixture::TearDown();
    }

    static void setClock(const QDateTime& at)
    {
        setPcClock([at] { return at; });
    }

    // Opens the clock at the ID from the configuration window; the opening's frames are
    // cleared unless asked to keep them.
    KForm* openClock(UnitDialog d, uint8_t type, int plate1, int plate2 = 0, int id = Id, bool keepFrames = false)
    {
        if (T.GaugeRecord[size_t(id)].GaugeType == 0)
            install(id, type);
        T.GaugeRecord[size_t(id)].GaugePlate1 = int16_t(plate1);
        T.GaugeRecord[size_t(id)].GaugePlate2 = int16_t(plate2);
        clickUnit(id);
        dlg = existingUnitDialog(d);
        EXPECT_NE(dlg, nullptr);
        drain();
        if (!keepFrames)
            bus.clearFrames();
        return dlg;
    }
    KForm* openBoeing(int plate1 = 0, int plate2 = 0, int id = Id, bool keepFrames = false)
    {
        return openClock(UnitDialog::ConfigBoeingClock, 104, plate1, plate2, id, keepFrames);
    }
    KForm* openCessna(int plate1 = 0, int id = Id)
    {
        return openClock(UnitDialog::ConfigCessnaClock, 109, plate1, 0, id);
    }

    template <class W>
    W* c(const char* name)
    {
        return findControl<W>(dlg, name);
    }
    void click(const char* name) { c<QAbstractButton>(name)->click(); }
    void type(const char* name, const QString& text) { c<QLineEdit>(name)->setText(text); }
    QString text(const char* name) { return c<QLineEdit>(name)->text(); }
    int mode() { return c<QComboBox>("ComboClockSyncMode")->currentIndex(); }
    bool checked(const char* name) { return c<QRadioButton>(name)->isChecked(); }

    // A poll reply's payload (block positions 4..24) with codes at block positions.
    static QByteArray payloadAt(std::initializer_list<std::pair<int, int>> codes)
    {
        QByteArray p(21, '\0');
        for (const auto& [position, code] : codes)
            p[position - 4] = char(code);
        return p;
    }

    KForm* dlg = nullptr;
};

// ---------------------------------------------------------------------------------------
// Airliner clock

TEST_F(ClockDialogs, AirlinerActivationShowsTheStoredSettingsAndTellsTheSecondsSource)
{
    struct Case {
        int plate1, plate2;
        int mode;
        const char* seconds;
        const char* timeMode;
        Commands opening;
    };
    const Case cases[] = {
        {33, 1, 1, "OptionSecondsRealTime", "OptionShowUTC", {{14, 1}}},
        {2, 0, 2, "OptionSecondsElapsedTime", "OptionShowLocalTime", {{14, 0}}},
        {3 + 32, 7, 3, "OptionSecondsRealTime", "OptionShowUTC", {{14, 1}}},
        {5, 0, -1, "OptionSecondsElapsedTime", "OptionShowLocalTime", {{14, 0}}},   // no such mode
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.plate1);
        openBoeing(k.plate1, k.plate2, Id, true);
        EXPECT_EQ(mode(), k.mode);
        EXPECT_TRUE(checked(k.seconds));
        EXPECT_TRUE(checked(k.timeMode));
        EXPECT_EQ(text("BoxGaugename"), QStringLiteral("Boeing Clock "));
        EXPECT_EQ(commands(), k.opening);
        Forms::destroyAll();
        bus.clearFrames();
    }

    // Unapplied changes give way to the stored settings at the next activation; the
    // seconds source goes to the unit each time it changes.
    openBoeing(33, 1);
    c<QComboBox>("ComboClockSyncMode")->setCurrentIndex(3);
    click("OptionSecondsElapsedTime");
    click("OptionShowLocalTime");
    Forms::activate(dlg);
    drain();
    EXPECT_EQ(mode(), 1);
    EXPECT_TRUE(checked("OptionSecondsRealTime"));
    EXPECT_TRUE(checked("OptionShowUTC"));
    EXPECT_EQ(commands(), (Commands{{14, 0}, {14, 1}}));
    // No change, nothing sent.
    bus.clearFrames();
    Forms::activate(dlg);
    drain();
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(ClockDialogs, AirlinerSetDateTimeSendsOneReadingOfThePcClock)
{
    struct Case {
        QDateTime at;
        int seconds;
        int date;
    };
    const Case cases[] = {
        {QDateTime(QDate(2024, 5, 17), QTime(18, 12, 15)), 65535, 24913},
        {QDateTime(QDate(2024, 5, 17), QTime(18, 12, 16)), -1, 24913},
        {QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59)), -20864, 31 * 1024 + 12 * 64 + 31},
        {QDateTime(QDate(2032, 1, 1), QTime(0, 0, 0)), 0, -32703},
        {QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)), 34200, 26 * 1024 + 12 * 64 + 14},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(qPrintable(k.at.toString()));
        ScriptedBoxes boxes;
        openBoeing();
        int reads = 0;
        setPcClock([&reads, at = k.at] {
            ++reads;
            return at;
        });
        click("cmdSetTime");
        drain();
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(commands(), (Commands{{15, 0}, {5, k.seconds}, {4, k.date}}));
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(ClockDialogs, AirlinerControlsSendTheirCommands)
{
    struct Case {
        const char* what;
        std::function<void(ClockDialogs&)> act;
        Commands sent;
        QString needledelta;   // afterwards; empty: not checked
        QStringList messages;
    };
    auto delta = [](const char* v) {
        return [v](ClockDialogs& t) { t.type("Needledelta", QString::fromLatin1(v)); };
    };
    auto press = [](const char* name) { return [name](ClockDialogs& t) { t.click(name); }; };
    auto seq = [](std::initializer_list<std::function<void(ClockDialogs&)>> steps) {
        return [v = std::vector<std::function<void(ClockDialogs&)>>(steps)](ClockDialogs& t) {
            for (const auto& s : v)
                s(t);
        };
    };
    const Case cases[] = {
        {"<< counts up", seq({delta("5"), press("NL10")}), {{11, 42}}, QStringLiteral("15"), {}},
        {"< from 1079 wraps to 0", seq({delta("1079"), press("NL1")}), {{11, 33}}, QStringLiteral("0"), {}},
        {"> from 0 wraps to 1079", seq({delta("0"), press("NR1")}), {{11, 31}}, QStringLiteral("1079"), {}},
        {"<< from 1075 gives 0", seq({delta("1075"), press("NL10")}), {{11, 42}}, QStringLiteral("0"), {}},
        {">> counts down", seq({delta("30"), press("NR10")}), {{11, 22}}, QStringLiteral("20"), {}},
        {"nudge without a number", seq({delta("x"), press("NL1")}), {}, QStringLiteral("x"),
         {ClockDialog::NotANumberMessage}},
        {"set calibration", seq({delta("12abc"), press("cmdSetCalibration")}), {{12, 12}}, {}, {}},
        {"set calibration out of range", seq({delta("70000"), press("cmdSetCalibration")}), {}, {},
         {ClockDialog::OutOfRangeMessage}},
        // The reset sends 0 whatever the lights or the date were last.
        {"reset after lights", seq({press("LightOn"), delta("17"), press("cmdResetCalibration")}),
         {{8, 192}, {10, 0}}, QStringLiteral("0"), {}},
        {"lights and displays",
         seq({press("LightOn"), press("DisplayOff"), press("LightOff"), press("DisplayOn")}),
         {{8, 192}, {8, 64}, {8, 0}, {8, 128}}, {}, {}},
        {"day mode switches the backlight off only when it was on",
         seq({press("cmdBrightnessDay"), press("CmdBrightnessNight"), press("cmdBrightnessDay")}),
         {{13, 7}, {13, 39}, {8, 192}, {13, 7}, {8, 128}}, {}, {}},
        {"brightness follows the slider",
         [](ClockDialogs& t) {
             t.c<QSlider>("Slider2")->setValue(15);
             EXPECT_EQ(t.text("boxDisplayBrightness"), QStringLiteral("15"));
             t.click("CmdBrightnessNight");
         },
         {{13, 47}, {8, 192}}, {}, {}},
        {"backlight word with the display bit",
         [](ClockDialogs& t) {
             t.c<QSlider>("SliderBacklight")->setValue(7);
             t.c<QCheckBox>("CheckSetDefault")->setChecked(true);
             t.click("OptionOffAtPowerOn");
             t.click("CmdSetBacklight");
             t.click("DisplayOff");
             t.click("CmdSetBacklight");
         },
         {{8, 0x4F7}, {8, 0}, {8, 0x477}}, {}, {}},
        {"needle speed",
         [](ClockDialogs& t) {
             t.c<QSlider>("Slider1")->setValue(100);
             t.c<QSlider>("Slider1")->setValue(400);
         },
         {{3, 350}, {3, 50}}, {}, {}},
        // A drag sends while moving and the final position once more at the release.
        {"needle speed dragged",
         [](ClockDialogs& t) {
             auto* s = t.c<QSlider>("Slider1");
             s->setSliderDown(true);
             s->setValue(250);
             s->setValue(200);
             s->setSliderDown(false);
         },
         {{3, 200}, {3, 250}, {3, 250}}, {}, {}},
        {"seconds source", seq({press("OptionSecondsRealTime"), press("OptionSecondsElapsedTime")}),
         {{14, 1}, {14, 0}}, {}, {}},
        {"time mode sends nothing", seq({press("OptionShowUTC"), press("OptionShowLocalTime")}), {}, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openBoeing();
        k.act(*this);
        drain();
        EXPECT_EQ(commands(), k.sent);
        if (!k.needledelta.isEmpty()) {
            EXPECT_EQ(text("Needledelta"), k.needledelta);
        }
        EXPECT_EQ(boxes.texts(), k.messages);
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(ClockDialogs, AirlinerCalibrationButtonsColourTheOffsetBox)
{
    openBoeing();
    auto base = [this] { return c<QLineEdit>("Needledelta")->palette().color(QPalette::Base); };
    type("Needledelta", QStringLiteral("40"));
    click("cmdResetCalibration");
    EXPECT_EQ(base(), QColor(0xFF, 0xC0, 0xC0));
    EXPECT_EQ(text("Needledelta"), QStringLiteral("0"));
    click("NL10");
    click("cmdSetCalibration");
    EXPECT_EQ(base(), QColor(Qt::white));
    drain();
    EXPECT_EQ(commands(), (Commands{{10, 0}, {11, 42}, {12, 10}}));
}

TEST_F(ClockDialogs, AirlinerReadShowsTheClocksDateAndTimes)
{
    ScriptedBoxes boxes;
    openBoeing();
    // The simulated clock reports 2024-5-17, 14:30:05 and elapsed 0:12:40.
    click("CmdReadAirPress");
    EXPECT_EQ(text("boxdate"), QStringLiteral("2024-5-17"));
    EXPECT_EQ(text("boxRealTime"), QStringLiteral("14:30:5"));
    EXPECT_EQ(text("boxElapsedTime"), QStringLiteral("0:12:40"));
    EXPECT_TRUE(boxes.texts().isEmpty());

    bus.unit(Id).payloads = {payloadAt({{7, 31}, {8, 12}, {9, 31}, {11, 23}, {12, 59}, {13, 59}, {15, 1}, {16, 2}, {17, 3}})};
    click("CmdReadAirPress");
    EXPECT_EQ(text("boxdate"), QStringLiteral("2031-12-31"));
    EXPECT_EQ(text("boxRealTime"), QStringLiteral("23:59:59"));
    EXPECT_EQ(text("boxElapsedTime"), QStringLiteral("1:2:3"));

    // A silent clock: the message, the boxes keep what they showed.
    ReplyWaitMs = 300;
    bus.unit(Id).silent = true;
    click("CmdReadAirPress");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Gauge with ID: 5 doesn't respond.")});
    EXPECT_EQ(text("boxdate"), QStringLiteral("2031-12-31"));
}

TEST_F(ClockDialogs, AirlinerApplyStoresTheSettingsAndReopeningShowsThem)
{
    struct Case {
        int mode;   // -1: none selected
        const char* seconds;
        const char* timeMode;
        int plate1, plate2;
    };
    const Case cases[] = {
        {1, "OptionSecondsRealTime", "OptionShowLocalTime", 33, 0},
        {3, "OptionSecondsElapsedTime", "OptionShowUTC", 3, 1},
        {-1, "OptionSecondsRealTime", "OptionShowUTC", 32, 1},
        {0, "OptionSecondsElapsedTime", "OptionShowLocalTime", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.plate1);
        openBoeing(9, 5);   // a stored mode the list does not have
        GaugeEntry& g = T.GaugeRecord[Id];
        g.GaugeClass2 = 4;
        g.GaugeFunction2 = 44;
        g.GaugeSeqNr2 = 3;
        c<QComboBox>("ComboClockSyncMode")->setCurrentIndex(k.mode);
        click(k.seconds);
        click(k.timeMode);
        click("CmdApply");
        EXPECT_FALSE(dlg->isFormLoaded());
        EXPECT_EQ(g.GaugeType, 104);
        EXPECT_EQ(std::make_tuple(g.GaugeClass1, g.GaugeFunction1, g.GaugeSeqNr1), std::make_tuple(8, 10, 1));
        EXPECT_EQ(g.GaugePlate1, k.plate1);
        EXPECT_EQ(g.GaugePlate2, k.plate2);
        // The second needle's fields are the clock's to leave alone.
        EXPECT_EQ(std::make_tuple(g.GaugeClass2, g.GaugeFunction2, g.GaugeSeqNr2), std::make_tuple(4, 44, 3));

        clickUnit(Id);
        EXPECT_EQ(mode(), std::max(k.mode, 0));
        EXPECT_TRUE(checked(k.seconds));
        EXPECT_TRUE(checked(k.timeMode));
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(ClockDialogs, AirlinerReAddressLeavesTheStatusesSoASecondOneIsRefused)
{
    ScriptedBoxes boxes;
    openBoeing(1);
    c<QComboBox>("NewGaugeID")->setEditText(QStringLiteral("40"));
    click("CmdApply");
    drain();
    EXPECT_TRUE(boxes.texts().isEmpty());
    ASSERT_EQ(sent().size(), 1);
    EXPECT_EQ(sent()[0].kind, BusUnits::Frame::SetId);
    EXPECT_EQ(std::make_pair(sent()[0].id, sent()[0].newId), std::make_pair(Id, 40));
    EXPECT_EQ(T.GaugeRecord[40].GaugeType, 104);
    EXPECT_EQ(T.GaugeRecord[40].GaugePlate1, 1);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeType, 0);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeStatus, 2);
    EXPECT_EQ(T.GaugeRecord[40].GaugeStatus, 0);

    // Until a bus search finds it at 40, the clock cannot move again.
    bus.clearFrames();
    clickUnit(40);
    dlg = existingUnitDialog(UnitDialog::ConfigBoeingClock);
    c<QComboBox>("NewGaugeID")->setEditText(QStringLiteral("41"));
    click("CmdApply");
    drain();
    EXPECT_EQ(boxes.texts(), QStringList{FrameText::NotConnected});
    EXPECT_EQ(T.GaugeRecord[40].GaugeType, 104);
    EXPECT_EQ(T.GaugeRecord[41].GaugeType, 0);
    for (const BusUnits::Frame& f : sent())
        EXPECT_NE(f.kind, BusUnits::Frame::SetId);
}

// ---------------------------------------------------------------------------------------
// Both clocks: an activation follows the configuration window only to a clock of its type.

TEST_F(ClockDialogs, AnActivationTakesOverOnlyAClockOfItsOwnType)
{
    struct Case {
        UnitDialog dialog;
        uint8_t type;
    };
    for (const Case& k : {Case{UnitDialog::ConfigBoeingClock, 104}, Case{UnitDialog::ConfigCessnaClock, 109}}) {
        SCOPED_TRACE(qPrintable(unitDialogName(k.dialog)));
        install(Needle, 1);
        T.GaugeRecord[Needle].GaugePlate1 = 2;
        install(OtherClock, k.type);
        T.GaugeRecord[OtherClock].GaugePlate1 = 2;
        openClock(k.dialog, k.type, 1);
        EXPECT_EQ(text("GaugeID"), QStringLiteral("5"));

        // Another clock of its type: the open dialog follows it.
        clickUnit(OtherClock);
        EXPECT_EQ(existingUnitDialog(k.dialog), dlg);
        EXPECT_EQ(text("GaugeID"), QStringLiteral("6"));
        EXPECT_EQ(mode(), 2);

        // A needle gauge opened meanwhile: coming back keeps the clock.
        c<QComboBox>("ComboClockSyncMode")->setCurrentIndex(0);
        clickUnit(Needle);
        Forms::activate(dlg);
        EXPECT_EQ(text("GaugeID"), QStringLiteral("6"));
        EXPECT_EQ(mode(), 2);
        click("CmdApply");
        EXPECT_EQ(T.GaugeRecord[OtherClock].GaugePlate1 & 15, 2);
        EXPECT_EQ(T.GaugeRecord[Needle].GaugeType, 1);
        EXPECT_EQ(T.GaugeRecord[Needle].GaugePlate1, 2);
        EXPECT_EQ(T.GaugeRecord[Needle].GaugeFunction1, 0);
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }
}

// ---------------------------------------------------------------------------------------
// Light-aircraft clock

TEST_F(ClockDialogs, LightAircraftCopyPcTimeFillsTheBoxesAndSendsTheSeconds)
{
    struct Case {
        QTime at;
        QStringList universal;
        int value;
    };
    const Case cases[] = {
        {QTime(19, 5, 7), {QStringLiteral("19"), QStringLiteral("5"), QStringLiteral("7")}, -3172},
        {QTime(0, 0, 0), {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}, 0},
        {QTime(18, 12, 15), {QStringLiteral("18"), QStringLiteral("12"), QStringLiteral("15")}, 65535},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(qPrintable(k.at.toString()));
        openCessna();
        setClock(QDateTime(QDate(2026, 12, 14), k.at));
        click("CmdSetUT");
        drain();
        EXPECT_EQ((QStringList{text("UniversalTimeHours"), text("UniversalTimeMinutes"), text("UniversalTimeSeconds")}),
                  k.universal);
        // Local time differs only in its hours.
        EXPECT_EQ(text("LocalTimeMinutes"), k.universal[1]);
        EXPECT_EQ(text("LocalTimeSeconds"), k.universal[2]);
        EXPECT_EQ(text("LocalTimeHours"), QStringLiteral("00"));
        EXPECT_EQ(commands(), (Commands{{5, k.value}}));
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(ClockDialogs, LightAircraftTestBoxesSendTheirValuesOrAMessage)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> boxes;
        const char* button;
        Commands sent;
        QString message;
    };
    const QString nan = ClockDialog::NotANumberMessage;
    const QString range = ClockDialog::OutOfRangeMessage;
    const Case cases[] = {
        {"flight time 18:12:15", {{"FThrs", "18"}, {"FTmin", "12"}, {"FTsec", "15"}}, "Command1", {{6, 65535}}, {}},
        {"flight time 18:12:16", {{"FThrs", "18"}, {"FTmin", "12"}, {"FTsec", "16"}}, "Command1", {{6, -1}}, {}},
        {"flight time halves to even", {{"FThrs", "1.5"}, {"FTmin", "2.5"}, {"FTsec", " 0 "}}, "Command1",
         {{6, 2 * 3600 + 2 * 60}}, {}},
        {"flight time of the design", {}, "Command1", {{6, 0}}, {}},
        {"flight time without a number", {{"FTmin", "ten"}}, "Command1", {}, nan},
        {"flight time too long", {{"FThrs", "40"}}, "Command1", {}, range},
        {"local hours", {{"LocalTimeHours", "14h"}}, "cmdSetLT", {{4, 14}}, {}},
        {"local hours half to even", {{"LocalTimeHours", "12.5"}}, "cmdSetLT", {{4, 12}}, {}},
        {"local hours without a number", {{"LocalTimeHours", "h"}}, "cmdSetLT", {}, nan},
        {"celsius of the design", {}, "cmdSetCelcius", {{11, 20}}, {}},
        {"celsius rounded down", {{"boxCelcius", "-0.5"}}, "cmdSetCelcius", {{11, -1}}, {}},
        {"celsius without a number", {{"boxCelcius", ""}}, "cmdSetCelcius", {}, nan},
        {"fahrenheit rounded down", {{"boxFahrenheit", "98.9"}}, "cmdSetFahrenheit", {{12, 98}}, {}},
        {"fahrenheit out of range", {{"boxFahrenheit", "40000"}}, "cmdSetFahrenheit", {}, range},
        {"voltage of the design", {}, "cmdSetVoltage", {{9, 6144}}, {}},
        {"voltage 12 and 128", {{"boxVoltHigh", "12"}, {"boxVoltLow", "128"}}, "cmdSetVoltage", {{9, 3200}}, {}},
        {"voltage halves", {{"boxVoltHigh", "0.5"}, {"boxVoltLow", "0.5"}}, "cmdSetVoltage", {{9, 128}}, {}},
        {"voltage word too large", {{"boxVoltHigh", "128"}}, "cmdSetVoltage", {}, range},
        {"voltage word negative", {{"boxVoltHigh", "-1"}}, "cmdSetVoltage", {{9, -256}}, {}},
        {"voltage without a number", {{"boxVoltLow", "low"}}, "cmdSetVoltage", {}, nan},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openCessna();
        for (const auto& [name, value] : k.boxes)
            type(name, QString::fromLatin1(value));
        click(k.button);
        drain();
        EXPECT_EQ(commands(), k.sent);
        EXPECT_EQ(boxes.texts(), k.message.isEmpty() ? QStringList{} : QStringList{k.message});
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(ClockDialogs, LightAircraftOptionsSendTheirCommands)
{
    struct Case {
        std::vector<const char*> clicks;
        Commands sent;
    };
    const Case cases[] = {
        {{"OptionSecondsBlinkerDot", "OptionSecondsBlinkerdisabled", "OptionSecondsBlinkerSpace"},
         {{13, 165}, {13, 0}, {13, 32}}},
        {{"OptionSecondsBlinkerSpace"}, {}},   // already selected
        {{"OptionSounderDisable", "OptionSounderEnable"}, {{10, 0}, {10, 1}}},
        {{"LightOn", "DisplayOff", "LightOff", "DisplayOn"}, {{8, 192}, {8, 64}, {8, 0}, {8, 128}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.clicks.front());
        openCessna();
        for (const char* name : k.clicks)
            click(name);
        drain();
        EXPECT_EQ(commands(), k.sent);
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(ClockDialogs, LightAircraftReadTimeFillsUniversalFlightAndLocalHours)
{
    ScriptedBoxes boxes;
    openCessna();
    // Local hours at 7, universal time at 11..13, flight time at 15..17.
    bus.unit(Id).payloads = {payloadAt({{7, 14}, {11, 12}, {12, 30}, {13, 5}, {15, 1}, {16, 0}, {17, 59}})};
    click("CmdReadAirPress");
    EXPECT_TRUE(boxes.texts().isEmpty());
    const QStringList shown{text("LocalTimeHours"), text("LocalTimeMinutes"), text("LocalTimeSeconds"),
                            text("UniversalTimeHours"), text("UniversalTimeMinutes"), text("UniversalTimeSeconds"),
                            text("FThrs"), text("FTmin"), text("FTsec")};
    EXPECT_EQ(shown, (QStringList{"14", "30", "5", "12", "30", "5", "1", "0", "59"}));

    ReplyWaitMs = 300;
    bus.unit(Id).silent = true;
    click("CmdReadAirPress");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Gauge with ID: 5 doesn't respond.")});
    EXPECT_EQ(text("FTsec"), QStringLiteral("59"));
}

TEST_F(ClockDialogs, LightAircraftApplyStoresTheModeAndReopeningShowsIt)
{
    struct Case {
        int stored;
        int shown;   // -1: none
        int picked;  // -1: none
        int plate1;
    };
    const Case cases[] = {{2, 2, 1, 1}, {0, 0, 2, 2}, {3, -1, -1, 0}, {16 + 1, 1, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        openCessna(k.stored);
        GaugeEntry& g = T.GaugeRecord[Id];
        g.GaugePlate2 = 77;
        EXPECT_EQ(mode(), k.shown);
        c<QComboBox>("ComboClockSyncMode")->setCurrentIndex(k.picked);
        click("CmdApply");
        EXPECT_FALSE(dlg->isFormLoaded());
        EXPECT_EQ(std::make_tuple(g.GaugeType, g.GaugeClass1, g.GaugeFunction1, g.GaugeSeqNr1, g.GaugePlate1),
                  std::make_tuple(109, 8, 10, 1, k.plate1));
        EXPECT_EQ(g.GaugePlate2, 77);
        clickUnit(Id);
        EXPECT_EQ(mode(), k.plate1);
        Forms::destroyAll();
    }
}

TEST_F(ClockDialogs, LightAircraftReAddressMovesTheClockItEditsNotTheCurrentUnit)
{
    ScriptedBoxes boxes;
    install(Needle, 1);
    openCessna(1);
    // Another unit's dialog comes up and goes; this one comes back to the front.
    clickUnit(Needle);
    ASSERT_EQ(T.CurrentGaugeID, Needle);
    Forms::activate(dlg);
    // A frame still waits for the sender: the set-ID frame queues behind it.
    click("OptionSounderDisable");
    c<QComboBox>("NewGaugeID")->setEditText(QStringLiteral("40"));
    click("CmdApply");
    drain();
    EXPECT_TRUE(boxes.texts().isEmpty());
    ASSERT_EQ(sent().size(), 2);
    EXPECT_EQ(sent()[0].kind, BusUnits::Frame::Command);
    EXPECT_EQ(sent()[1].kind, BusUnits::Frame::SetId);
    EXPECT_EQ(std::make_pair(sent()[1].id, sent()[1].newId), std::make_pair(Id, 40));
    EXPECT_EQ(T.GaugeRecord[40].GaugeType, 109);
    EXPECT_EQ(T.GaugeRecord[40].GaugePlate1, 1);
    EXPECT_EQ(T.GaugeRecord[40].GaugeStatus, 2);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeType, 0);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeStatus, 1);
    EXPECT_EQ(T.GaugeRecord[Needle].GaugeType, 1);
    EXPECT_EQ(T.GaugeRecord[Needle].GaugeStatus, 2);
}

TEST_F(ClockDialogs, BothClocksFitTheScreenWithTheirTextsWhole)
{
    openBoeing(1 + 32);
    click("CmdReadAirPress");
    layout::expectWholeAndOnScreen(dlg, QStringLiteral("ConfigBoeingClock"));
    openCessna(1, OtherClock);
    layout::expectWholeAndOnScreen(dlg, QStringLiteral("ConfigCessnaClock"));
}

} // namespace
