// The digital and the three-needle altimeter dialogs against a simulated unit.
#include "../DialogTestKit.h"

#include "dialogs/needle/AltimeterDialog.h"
#include "dialogs/needle/ConfigAnalogueAltimeter.h"
#include "dialogs/needle/ConfigGaugeAD.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace {

using Sends = QList<std::pair<int, int>>;

// Bytes 4..24 of a reply with the given (1-based position, value) bytes.
QByteArray payload(std::initializer_list<std::pair<int, int>> bytes)
{
    QByteArray p(21, '\0');
    for (auto [at, v] : bytes)
        p[at - 4] = char(v);
    return p;
}

struct Stored {
    uint8_t model = 1;
    uint8_t version = 4;
    int16_t plate1 = 0;
    int16_t function2 = 0;
    uint8_t seqNr2 = 0;
};

class AltimeterDialogs : public UnitDialogFixture {
public:
    static constexpr int Id = 6;
    static constexpr int Neighbour = 9;
    using UnitDialogFixture::bus;
    using UnitDialogFixture::drain;

    LongerReplyWait longerWait;

    template <class D>
    D* openAltimeter(const Stored& s)
    {
        install(Id, 101, s.model, s.version);
        install(Neighbour, 101, 1, 4);
        GaugeEntry& g = T.GaugeRecord[Id];
        g.GaugePlate1 = s.plate1;
        g.GaugeFunction2 = s.function2;
        g.GaugeSeqNr2 = s.seqNr2;
        clickUnit(Id);
        D* d = Forms::existing<D>();
        EXPECT_NE(d, nullptr);
        dlg = d;
        drain();
        return d;
    }
    ConfigGaugeAD* openDigital(const Stored& s = {})
    {
        auto* d = openAltimeter<ConfigGaugeAD>(s);
        bus.clearFrames();
        return d;
    }
    ConfigAnalogueAltimeter* openAnalogue(Stored s = {})
    {
        s.version = 5;
        auto* d = openAltimeter<ConfigAnalogueAltimeter>(s);
        bus.clearFrames();
        return d;
    }

    // Commands to the edited unit, without the status polls.
    Sends sends() const
    {
        Sends l;
        for (const BusUnits::Frame& f : bus.frames())
            if (f.kind == BusUnits::Frame::Command && f.id == Id && f.command != 7)
                l.append({f.command, f.value});
        return l;
    }
    void forget()
    {
        drain();
        bus.clearFrames();
    }
    QList<int> polls() const
    {
        QList<int> l;
        for (const BusUnits::Frame& f : bus.frames())
            if (f.kind == BusUnits::Frame::Command && f.command == 7)
                l.append(f.value);
        return l;
    }
    // What an action sends, after everything sent before has been drained away.
    Sends after(const std::function<void()>& act)
    {
        forget();
        act();
        drain();
        return sends();
    }

    // A click on a needle offset button with Needledelta holding box (nullptr: as left), what
    // it sends and what the box then shows.
    struct OffsetStep {
        const char* box;
        const char* button;
        Sends sent;
        const char* shown;
    };
    template <size_t N>
    void offsetSteps(const OffsetStep (&steps)[N])
    {
        for (const OffsetStep& s : steps) {
            SCOPED_TRACE(s.button);
            if (s.box)
                c<QLineEdit>("Needledelta")->setText(QString::fromLatin1(s.box));
            EXPECT_EQ(after([&] { click(s.button); }), s.sent);
            EXPECT_EQ(text("Needledelta"), QString::fromLatin1(s.shown));
        }
    }

    template <class W>
    W* c(const char* name)
    {
        return findControl<W>(dlg, name);
    }
    void click(const char* name) { c<QAbstractButton>(name)->click(); }
    QString text(const char* name) { return c<QLineEdit>(name)->text(); }

    KForm* dlg = nullptr;
};

TEST_F(AltimeterDialogs, OpeningSendsWhatTheStoredSelectionsTrigger)
{
    struct Case {
        const char* what;
        bool analogue;
        Stored stored;
        Sends sent;
        bool newerFrames;   // intensity, pressure control and knob read-back shown
        const char* selected[4];
    };
    const Case cases[] = {
        {"version 3, mBar, three digits", false, {2, 3, 1, 0, 0}, {{5, 1}, {14, 1}}, false,
         {"Option2", "Master", "OptionAltDigits3", nullptr}},
        {"version 4, inHg, via simulator, five digits", false, {1, 4, 0, 0, 1}, {{5, 0x100}, {14, 0}}, true,
         {"Option1", "Master", "OptionAltDigits5", nullptr}},
        {"version 4, mBar, via simulator, slave", false, {2, 4, 0, -1, 1}, {{5, 1}, {5, 0x111}, {14, 0}}, true,
         {"Option2", "Slave", "OptionAltDigits5", nullptr}},
        {"model 0 opens as inHg and keeps its model", false, {0, 7, 5, 3, 0}, {{14, 1}}, true,
         {"Option1", "Slave", "OptionAltDigits3", nullptr}},
        {"three needles, mBar, via simulator", true, {2, 5, 0, 0, 1}, {{5, 1}, {5, 0x111}}, true,
         {"Option2", "Master", "Option100Feet", nullptr}},
        {"three needles, inHg", true, {1, 5, 0, -1, 0}, {}, true, {"Option1", "Slave", nullptr, nullptr}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        const uint8_t model = k.stored.model;
        if (k.analogue)
            openAltimeter<ConfigAnalogueAltimeter>(k.stored);
        else
            openAltimeter<ConfigGaugeAD>(k.stored);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(sends(), k.sent);
        EXPECT_EQ(T.GaugeRecord[Id].GaugeModel, model);
        for (const char* name : k.selected) {
            if (name) {
                EXPECT_TRUE(c<QAbstractButton>(name)->isChecked()) << name;
            }
        }
        EXPECT_EQ(c<QCheckBox>("PressEffectsAlt")->isChecked(), k.stored.seqNr2 != 0);
        EXPECT_EQ(c<QGroupBox>("FramePressureControl")->isVisible(), k.newerFrames);
        EXPECT_EQ(c<QGroupBox>("FrameTestKnob")->isVisible(), k.newerFrames);
        if (!k.analogue) {
            EXPECT_EQ(c<QGroupBox>("FrameIntensity")->isVisible(), k.newerFrames);
            EXPECT_EQ(c<QGroupBox>("FrameBacklight")->isVisible(), k.newerFrames);
            EXPECT_EQ(text("Text2"), QStringLiteral("Digital Altimeter (range -5000  to +50000 feet)"));
        } else {
            EXPECT_EQ(dlg->findChild<QGroupBox*>(QStringLiteral("FrameBacklight")), nullptr);
            EXPECT_EQ(text("Text2"), QStringLiteral("Analogue Altimeter (range -2000  to +40000 feet)"));
        }
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(AltimeterDialogs, ModeOptionsSendTheirWordAndWriteTheModelAtOnce)
{
    struct Case {
        uint8_t version;
        bool viaSim;
        int inHgWord, mbarWord;
    };
    const Case cases[] = {{4, true, 0x100, 0x101}, {3, true, 0, 1}, {4, false, 0, 1}, {5, true, 0x100, 0x101}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        ScriptedBoxes boxes;
        if (k.version == 5)
            openAnalogue({.seqNr2 = uint8_t(k.viaSim ? 1 : 0)});
        else
            openDigital({.version = k.version, .seqNr2 = uint8_t(k.viaSim ? 1 : 0)});
        EXPECT_EQ(after([&] { click("Option2"); }), (Sends{{5, k.mbarWord}}));
        EXPECT_EQ(T.GaugeRecord[Id].GaugeModel, 2);
        EXPECT_EQ(after([&] { click("Option1"); }), (Sends{{5, k.inHgWord}}));
        EXPECT_EQ(T.GaugeRecord[Id].GaugeModel, 1);
        click("CmdClose");
        EXPECT_EQ(T.GaugeRecord[Id].GaugeModel, 1);   // written at once, kept on Cancel
        Forms::destroyAll();
    }
}

TEST_F(AltimeterDialogs, KnobCheckBoxWordHasNoVersionTest)
{
    ScriptedBoxes boxes;
    openDigital({.model = 2, .version = 4});
    EXPECT_EQ(after([&] { click("PressEffectsAlt"); }), (Sends{{5, 0x111}}));
    EXPECT_EQ(after([&] { click("PressEffectsAlt"); }), (Sends{{5, 0x11}}));
    click("Option1");
    EXPECT_EQ(after([&] { click("PressEffectsAlt"); }), (Sends{{5, 0x100}}));
    EXPECT_EQ(after([&] { click("PressEffectsAlt"); }), (Sends{{5, 0}}));
}

TEST_F(AltimeterDialogs, PressureWriteInBothUnits)
{
    struct Case {
        bool analogue;
        bool mbar;
        const char* typed;
        Sends sent;
        bool refused;
    };
    const Case cases[] = {
        {false, false, "29.92", {{12, 2992}}, false},
        {false, true, "1013", {{12, 1013}}, false},
        {false, false, "99.99", {{12, 9999}}, false},
        {false, false, "100", {}, true},
        {false, false, "0.29", {{12, 29}}, false},
        {false, true, "-5", {}, true},
        {false, false, "QNH", {{12, 0}}, false},
        {true, false, "30.01", {{12, 3001}}, false},
        {true, true, "10000", {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        ScriptedBoxes boxes;
        if (k.analogue)
            openAnalogue();
        else
            openDigital();
        if (k.mbar)
            click("Option2");
        c<QLineEdit>("boxAirPress")->setText(QString::fromLatin1(k.typed));
        EXPECT_EQ(after([&] { click("cmdWriteAirPress"); }), k.sent);
        EXPECT_EQ(boxes.texts(), k.refused ? QStringList{AltimeterDialog::PressureMessage} : QStringList{});
        Forms::destroyAll();
    }
    EXPECT_TRUE(AltimeterDialog::PressureMessage.endsWith(QStringLiteral("Hg mode ")));
}

TEST_F(AltimeterDialogs, DigitalReadBackShowsPressureKnobModeAndRotation)
{
    struct Case {
        const char* what;
        bool mbar;
        QByteArray reply;
        QString pressure;
        bool viaSim;
        QString rotation;
    };
    const Case cases[] = {
        {"inHg", false, payload({{7, 11}, {8, 176}, {12, 125}}), QStringLiteral("29.92"), false, QStringLiteral("-3")},
        {"mBar", true, payload({{7, 3}, {8, 245}, {10, 1}, {12, 128}}), QStringLiteral("1013"), true,
         QStringLiteral("0")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openDigital();
        if (k.mbar)
            click("Option2");
        bus.unit(Id).payloads = {k.reply};
        click("CmdReadAirPress");
        EXPECT_EQ(text("boxAirPress"), k.pressure);
        EXPECT_EQ(c<QCheckBox>("CheckPressViaFS")->isChecked(), k.viaSim);
        EXPECT_EQ(text("BoxPressRotation"), k.rotation);
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
    }
    // A silent unit: its message, and the boxes keep their text.
    ScriptedBoxes boxes;
    ReplyWaitMs = 300;
    openDigital();
    bus.unit(Id).silent = true;
    click("CmdReadAirPress");
    EXPECT_EQ(boxes.texts(), QStringList{noResponseMessage(Id)});
    EXPECT_EQ(text("boxAirPress"), QStringLiteral("----------"));
    EXPECT_EQ(text("BoxPressRotation"), QString());
}

TEST_F(AltimeterDialogs, DigitalLightsIntensityAndBacklight)
{
    ScriptedBoxes boxes;
    openDigital();
    struct Step {
        const char* what;
        std::function<void()> act;
        Sends sent;
    };
    const Step steps[] = {
        {"day with the light already off", [&] { click("cmdSetDay"); }, {{10, 0x1010}, {8, 143}}},
        {"night switches the light on", [&] { click("cmdSetNight"); }, {{10, 0x5050}, {8, 192}, {8, 192}}},
        {"displays off", [&] { click("DisplayOff"); }, {{8, 64}}},
        {"light off", [&] { click("LightOff"); }, {{8, 15}}},
        {"displays on", [&] { click("DisplayOn"); }, {{8, 143}}},
        {"day after night changes the light",
         [&] {
             c<QSlider>("SliderIntensityAlt")->setValue(1);
             c<QSlider>("SliderPressIntensity")->setValue(31);
             click("LightOn");
             forget();
             click("cmdSetDay");
         },
         {{10, 0x1F01}, {8, 143}, {8, 143}}},
        {"backlight with the display bit", [&] { click("CmdSetBacklight"); }, {{8, 0xDF}}},
        {"backlight with the displays off",
         [&] {
             click("DisplayOff");
             c<QCheckBox>("CheckSetDefault")->setChecked(true);
             click("OptionAlwaysOn");
             forget();
             click("CmdSetBacklight");
         },
         {{8, 0x17F}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(after(s.act), s.sent);
    }
}

TEST_F(AltimeterDialogs, DigitalNudgesSetAndReset)
{
    ScriptedBoxes boxes;
    openDigital();
    const OffsetStep steps[] = {
        {"0", "NL1", {{11, 33}}, "1"},
        {nullptr, "NL1", {{11, 33}}, "2"},
        {"1060", "NL10", {{11, 42}}, "0"},
        {"0", "NR1", {{11, 31}}, "1067"},
        {"15", "NR10", {{11, 22}}, "5"},
        {"5", "NR10", {{11, 22}}, "1067"},
        {"junk", "NL1", {{11, 33}}, "1"},
        {"250.5", "Command1", {{6, 250}}, "250.5"},
        {"251.5", "Command1", {{6, 252}}, "251.5"},
        {"abc", "Command1", {{6, 0}}, "abc"},
        {"77", "Command2", {{6, 0}}, "0"},
    };
    offsetSteps(steps);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(AltimeterDialogs, TestAltitudeSpeedAndDigitsControls)
{
    ScriptedBoxes boxes;
    openDigital();
    auto* slider = c<QSlider>("SliderValue1");
    EXPECT_EQ(std::make_pair(slider->minimum(), slider->maximum()), std::make_pair(-5000, 50000));
    EXPECT_EQ(after([&] { slider->setValue(-5000); }), (Sends{{4, -5000}}));
    EXPECT_EQ(text("BoxtestValue1"), QStringLiteral("-5000"));
    EXPECT_EQ(after([&] { click("CmdMin"); }), Sends{});   // at the end of the range
    EXPECT_EQ(after([&] { click("CmdPlus"); }), (Sends{{4, -4999}}));
    EXPECT_EQ(after([&] { slider->setValue(50000); }), (Sends{{4, 50000}}));
    EXPECT_EQ(after([&] { click("CmdMin"); }), (Sends{{4, 49999}}));
    EXPECT_EQ(after([&] { click("cmdsetzero"); }), (Sends{{4, 0}}));
    EXPECT_EQ(text("BoxtestValue1"), QStringLiteral("0"));
    auto* speed = c<QSlider>("SliderSpeed");
    EXPECT_EQ(speed->value(), 80);
    EXPECT_EQ(after([&] { speed->setValue(0); }), (Sends{{3, 210}}));
    EXPECT_EQ(after([&] { speed->setValue(100); }), (Sends{{3, 10}}));
    EXPECT_EQ(after([&] { click("OptionAltDigits3"); }), (Sends{{14, 1}}));
    EXPECT_EQ(after([&] { click("OptionAltDigits5"); }), (Sends{{14, 0}}));
    EXPECT_TRUE(c<QLineEdit>("GaugeID")->toolTip().isEmpty());
    EXPECT_TRUE(c<QPushButton>("CmdUninstall")->toolTip().isEmpty());
    EXPECT_TRUE(c<QPushButton>("Command6")->toolTip().isEmpty());
    EXPECT_TRUE(c<QComboBox>("NewGaugeID")->toolTip().isEmpty());
}

TEST_F(AltimeterDialogs, ApplyWritesTheSettingsAndSendsTheUnitWord)
{
    struct Case {
        const char* what;
        bool analogue;
        uint8_t version;
        std::function<void(AltimeterDialogs&)> choose;
        const char* newId;
        int target;
        int plate1, function2, seqNr2, model;
        int unitWord;
    };
    const Case cases[] = {
        {"digital mBar, three digits, slave, via simulator", false, 4,
         [](AltimeterDialogs& t) {
             t.click("Option2");
             t.click("OptionAltDigits3");
             t.click("Slave");
             t.click("PressEffectsAlt");
         },
         "", Id, 1, -1, 1, 2, 0x402},
        {"digital inHg at a new ID", false, 4, [](AltimeterDialogs&) {}, "40", 40, 0, 0, 0, 1, 0x401},
        {"three needles mBar", true, 5, [](AltimeterDialogs& t) { t.click("Option2"); }, "", Id, 0, 0, 0, 2, 1282},
        {"three needles inHg, slave", true, 5, [](AltimeterDialogs& t) { t.click("Slave"); }, "", Id, 0, -1, 0, 1,
         1281},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        if (k.analogue)
            openAnalogue({.plate1 = 3});
        else
            openDigital({.version = k.version});
        GaugeEntry& old = T.GaugeRecord[Id];
        old.GaugeClass2 = 5;
        old.GaugePlate2 = 7;
        k.choose(*this);
        c<QComboBox>("NewGaugeID")->setEditText(QString::fromLatin1(k.newId));
        bus.clearFrames();
        click("Command6");
        drain();
        EXPECT_FALSE(dlg->isFormLoaded());
        const GaugeEntry& g = T.GaugeRecord[size_t(k.target)];
        EXPECT_EQ(g.GaugeType, 101);
        EXPECT_EQ(g.GaugeVersion, k.version);
        EXPECT_EQ(std::make_tuple(int(g.GaugeClass1), int(g.GaugeFunction1), int(g.GaugeSeqNr1)),
                  std::make_tuple(8, 4, 1));
        EXPECT_EQ(std::make_tuple(int(g.GaugePlate1), int(g.GaugeFunction2), int(g.GaugeSeqNr2), int(g.GaugeModel)),
                  std::make_tuple(k.plate1, k.function2, k.seqNr2, k.model));
        // The needle-2 class and plate are neither cleared nor written.
        EXPECT_EQ(std::make_pair(int(old.GaugeClass2), int(old.GaugePlate2)), std::make_pair(5, 7));
        QList<BusUnits::Frame> last;
        for (const BusUnits::Frame& f : bus.frames())
            if (f.kind == BusUnits::Frame::Command && f.command != 7)
                last << f;
        ASSERT_FALSE(last.isEmpty());
        EXPECT_EQ(std::make_tuple(last.back().id, last.back().command, last.back().value),
                  std::make_tuple(k.target, 9, k.unitWord));
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
        bus.removeUnit(40);
        T.GaugeRecord[40] = {};
    }
}

// ---------------------------------------------------------------------------------------
// Three needles

TEST_F(AltimeterDialogs, AnalogueSpeedNudgesSetResetAndBlockReset)
{
    ScriptedBoxes boxes;
    openAnalogue();
    auto* speed = c<QSlider>("SliderSpeed");
    EXPECT_EQ(speed->value(), 50);
    const std::pair<int, int> speeds[] = {{5, 16}, {15, 14}, {25, 14}, {35, 12}, {100, 6}, {50, 11}};
    for (auto [s, v] : speeds)
        EXPECT_EQ(after([&, s = s] { speed->setValue(s); }), (Sends{{3, v}})) << s;

    const OffsetStep steps[] = {
        {"0", "NL1", {{11, 4319}}, "4319"},
        {"4300", "NR10", {{11, 0}}, "0"},
        {"0", "NR1", {{11, 10}}, "10"},
        {nullptr, "NR10", {{11, 110}}, "110"},
        {"50", "NL10", {{11, 4319}}, "4319"},
        {"250.5", "NR1", {{11, 260}}, "260.5"},
        {"250.5", "Command1", {{6, 250}, {10, 0}}, "250.5"},
        {"33", "Command2", {{10, 1}}, "0"},
    };
    offsetSteps(steps);
    click("Option1000Feet");
    EXPECT_EQ(after([&] { click("Command2"); }), (Sends{{10, 2}}));
    click("Option10000feet");
    EXPECT_EQ(after([&] { click("Command2"); }), (Sends{{10, 3}}));
    EXPECT_EQ(after([&] { click("CheckBlockReset"); }), (Sends{{13, 1}}));
    EXPECT_EQ(after([&] { click("CheckBlockReset"); }), (Sends{{13, 0}}));
    EXPECT_EQ(after([&] { click("cmdRecalibrate"); }), (Sends{{1, 0}}));
    EXPECT_EQ(after([&] { click("LightOn"); }), (Sends{{8, 64}}));
    EXPECT_EQ(after([&] { click("LightOff"); }), (Sends{{8, 15}}));
    auto* slider = c<QSlider>("SliderValue1");
    EXPECT_EQ(std::make_pair(slider->minimum(), slider->maximum()), std::make_pair(-2000, 40000));
    EXPECT_EQ(after([&] { slider->setValue(40000); }), (Sends{{4, 40000}}));
    EXPECT_EQ(after([&] { click("CmdPlus"); }), Sends{});
    EXPECT_EQ(after([&] { click("cmdsetzero"); }), (Sends{{4, 0}}));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(AltimeterDialogs, StatusPollFollowsOnlyTheUnitsOwnFreshAnswers)
{
    ScriptedBoxes boxes;
    auto* d = openAnalogue();
    ASSERT_NE(d, nullptr);
    // The poll runs by itself and carries the test altitude.
    c<QSlider>("SliderValue1")->setValue(1200);
    ASSERT_TRUE(waitFor([&] { return polls().contains(1200); }));
    EXPECT_TRUE(d->TimerScan->isActive());
    EXPECT_EQ(d->TimerScan->interval(), 200);

    // From here the test drives the ticks itself.
    d->TimerScan->stop();
    auto* status = c<QLineEdit>("boxStatus");
    auto colour = [status] { return status->palette().color(QPalette::Text); };
    const QByteArray busy = payload({{16, 1}});
    const QByteArray ready = payload({{16, 0}});
    auto tick = [&] {
        const uint64_t before = ReplyBlockNumber();
        d->TimerScan_Timer();
        drain();
        return before;
    };
    auto tickAndAnswer = [&](bool answered) {
        const uint64_t before = tick();
        if (answered)
            EXPECT_TRUE(waitFor([&] { return ReplyBlockNumber() > before; }));
        else
            settle(60);
        d->TimerScan_Timer();   // looks at what came, asks again
        drain();
    };

    bus.unit(Id).silent = true;
    // Another unit's busy answers.
    bus.unit(Neighbour).payloads = {busy};
    bus.onFrame = [this](const BusUnits::Frame& f) {
        if (f.kind == BusUnits::Frame::Command && f.command == 7)
            bus.line().write(BusUnits::pollReply(Neighbour, bus.unit(Neighbour)));
    };
    tickAndAnswer(true);
    tickAndAnswer(true);
    EXPECT_EQ(status->text(), ConfigAnalogueAltimeter::ReadyText);
    bus.onFrame = {};

    // The unit's own answers decide, in red while busy.
    bus.unit(Id).silent = false;
    bus.unit(Id).payloads = {busy};
    tickAndAnswer(true);
    EXPECT_EQ(status->text(), ConfigAnalogueAltimeter::BusyText);
    EXPECT_EQ(colour(), QColor(255, 0, 0));
    bus.unit(Id).payloads = {ready};
    tickAndAnswer(true);
    EXPECT_EQ(status->text(), ConfigAnalogueAltimeter::ReadyText);
    EXPECT_EQ(colour(), QColor(0, 0, 0));
    bus.unit(Id).payloads = {busy};
    tickAndAnswer(true);
    EXPECT_EQ(status->text(), ConfigAnalogueAltimeter::BusyText);
    // A unit gone silent: the last state stays.
    bus.unit(Id).silent = true;
    tickAndAnswer(false);
    tickAndAnswer(false);
    EXPECT_EQ(status->text(), ConfigAnalogueAltimeter::BusyText);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(AltimeterDialogs, AnalogueReadShowsOnlyTheUnitsAnswerAndNeverWaits)
{
    struct Case {
        const char* what;
        std::function<void(AltimeterDialogs&)> setup;
        bool shown;
    };
    const Case cases[] = {
        {"the unit answers", [](AltimeterDialogs&) {}, true},
        {"the unit is silent", [](AltimeterDialogs& t) { t.bus.unit(Id).silent = true; }, false},
        {"the unit answered only before the request",
         [](AltimeterDialogs& t) {
             const uint64_t before = ReplyBlockNumber();
             EXPECT_TRUE(waitFor([&] { return ReplyBlockNumber() > before; }));
             t.bus.unit(Id).silent = true;
             t.drain();
         },
         false},
        {"another unit answers",
         [](AltimeterDialogs& t) {
             t.bus.unit(Id).silent = true;
             t.bus.unit(Neighbour).payloads = {payload({{7, 3}, {8, 245}, {10, 1}, {12, 100}})};
             t.bus.onFrame = [&t](const BusUnits::Frame& f) {
                 if (f.kind == BusUnits::Frame::Command && f.command == 7)
                     t.bus.line().write(BusUnits::pollReply(Neighbour, t.bus.unit(Neighbour)));
             };
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        auto* d = openAnalogue();
        ASSERT_NE(d, nullptr);
        bus.unit(Id).payloads = {payload({{7, 11}, {8, 176}, {10, 1}, {12, 131}})};
        k.setup(*this);
        c<QSlider>("SliderValue1")->setValue(-1500);
        forget();
        click("CmdReadAirPress");
        // Nothing waited: the request has not even left yet.
        EXPECT_EQ(text("boxAirPress"), QStringLiteral("----------"));
        if (k.shown) {
            EXPECT_TRUE(waitFor([&] { return text("boxAirPress") == QStringLiteral("29.92"); }));
            EXPECT_TRUE(c<QCheckBox>("CheckPressViaFS")->isChecked());
            EXPECT_EQ(text("BoxPressRotation"), QStringLiteral("3"));
        } else {
            ASSERT_TRUE(waitFor([&] { return polls().size() >= 4; }));
            EXPECT_EQ(text("boxAirPress"), QStringLiteral("----------"));
            EXPECT_FALSE(c<QCheckBox>("CheckPressViaFS")->isChecked());
        }
        drain();
        EXPECT_FALSE(polls().isEmpty());
        EXPECT_FALSE(polls().contains(0));   // every request carries the test altitude
        EXPECT_TRUE(boxes.texts().isEmpty());
        bus.onFrame = {};
        Forms::destroyAll();
    }
}

TEST_F(AltimeterDialogs, AStatusPollThatCannotBeSentIsToldOnceAndStopsUntilTheDialogOpensAgain)
{
    ScriptedBoxes boxes;
    auto* d = openAnalogue();
    ASSERT_TRUE(waitFor([&] { return !polls().isEmpty(); }));
    unplugBus();
    ASSERT_TRUE(waitFor([&] { return !d->TimerScan->isActive(); }, 10000)) << boxes.count() << " boxes";
    settle(1500);
    ASSERT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Gauge bus busy")));
    EXPECT_TRUE(d->isFormLoaded());

    // Opened again on a working bus, it polls again.
    Forms::destroyAll();
    plugBusBackIn();
    bus.clearFrames();
    openAnalogue();
    EXPECT_TRUE(waitFor([&] { return !polls().isEmpty(); }));
    Forms::destroyAll();
}

TEST_F(AltimeterDialogs, ThePollStopsOnEveryWayOutButAnUninstallAnsweredNo)
{
    struct Case {
        const char* what;
        std::function<void(AltimeterDialogs&, ScriptedBoxes&)> leave;
        bool closed;
    };
    const Case cases[] = {
        {"Cancel", [](AltimeterDialogs& t, ScriptedBoxes&) { t.click("CmdClose"); }, true},
        {"close box", [](AltimeterDialogs& t, ScriptedBoxes&) { t.dlg->close(); }, true},
        {"Apply", [](AltimeterDialogs& t, ScriptedBoxes&) { t.click("Command6"); }, true},
        {"Uninstall", [](AltimeterDialogs& t, ScriptedBoxes&) { t.click("CmdUninstall"); }, true},
        {"Uninstall answered No",
         [](AltimeterDialogs& t, ScriptedBoxes& b) {
             b.queueYesNo(false);
             t.click("CmdUninstall");
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openAnalogue();
        ASSERT_TRUE(waitFor([&] { return !polls().isEmpty(); }));
        k.leave(*this, boxes);
        EXPECT_EQ(dlg->isFormLoaded(), !k.closed);
        drain();
        bus.clearFrames();
        if (k.closed) {
            settle(500);
            EXPECT_TRUE(polls().isEmpty());
        } else {
            EXPECT_TRUE(waitFor([&] { return polls().size() >= 2; }));
            EXPECT_EQ(T.GaugeRecord[Id].GaugeType, 101);
        }
        Forms::destroyAll();
    }
}

} // namespace
