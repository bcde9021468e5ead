#include "../DialogTestKit.h"

#include "dialogs/needle/ConfigDG.h"
#include "dialogs/needle/ConfigGaugeSN.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using Sends = QList<std::pair<int, int>>;

class HeadingDialog : public MemberDialogFixture<ConfigDG> {
public:
    static constexpr int Id = 5;

    LongerReplyWait longerWait;

    // Opens the dialog for a heading indicator whose record holds the preference word.
    ConfigDG* openDG(int16_t preferences = 0, uint8_t model = 1, uint8_t version = 1, int id = Id)
    {
        if (T.GaugeRecord[size_t(id)].GaugeType == 0)
            install(id, 105, model, version);
        T.GaugeRecord[size_t(id)].GaugePlate2 = preferences;
        return openUnit(id, true);
    }
    void reopen()
    {
        Forms::destroyAll();
        bus.clearFrames();
    }
};

TEST_F(HeadingDialog, TestSlidersSendTwelveStepsADegreeTheHeadingReversedOnRequest)
{
    struct Case {
        bool reversed;
        int heading, bug;
        Sends sent;
    };
    const Case cases[] = {
        {false, 90, 90, {{5, 1080}, {6, 1080}}},
        {true, 90, 90, {{5, 3240}, {6, 1080}}},
        {false, 359, 359, {{5, 4308}, {6, 4308}}},
        {true, 359, 1, {{5, 12}, {6, 12}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.reversed << " " << k.heading);
        ScriptedBoxes boxes;
        openDG(k.reversed ? 16 : 0);
        bus.clearFrames();
        c<QSlider>("SliderValue1")->setValue(k.heading);
        c<QSlider>("SliderValue2")->setValue(k.bug);
        drain();
        EXPECT_EQ(commands(), k.sent);
        EXPECT_EQ(c<QLineEdit>("BoxtestValue1")->text(), QString::number(k.heading));
        EXPECT_EQ(c<QLineEdit>("BoxTestValue2")->text(), QString::number(k.bug));
        EXPECT_TRUE(boxes.texts().isEmpty());
        reopen();
    }

    // Reversed, the slider's 0 is a full turn.
    ScriptedBoxes boxes;
    openDG(16);
    bus.clearFrames();
    c<QSlider>("SliderValue1")->setValue(10);
    c<QSlider>("SliderValue1")->setValue(0);
    drain();
    EXPECT_EQ(commands(), (Sends{{5, 4200}, {5, 4320}}));
}

TEST_F(HeadingDialog, NudgesMoveTheOffsetsWithWrapsAndSetSendsThem)
{
    struct Case {
        const char* what;
        int16_t disk, bug;               // offsets before
        std::vector<const char*> press;  // then SetDisk and SetBug
        Sends sent;
    };
    const Case cases[] = {
        {"disk small left past 0", 3, 0, {"DL1"}, {{10, -5}, {12, 4319}, {13, 0}}},
        {"disk small right past the turn", 4317, 0, {"DR1"}, {{10, 5}, {12, 0}, {13, 0}}},
        {"disk large both ways", 100, 0, {"DL10", "DR10", "DR10"}, {{10, -50}, {10, 50}, {10, 50}, {12, 150}, {13, 0}}},
        {"disk large left past 0", 20, 0, {"DL10"}, {{10, -50}, {12, 4319}, {13, 0}}},
        {"bug runs opposite", 0, 100, {"BL1", "BR1", "BR1", "BL10", "BR10"},
         {{11, 2}, {11, -2}, {11, -2}, {11, 50}, {11, -50}, {12, 0}, {13, 98}}},
        {"bug right past 0", 0, 1, {"BR1"}, {{11, -2}, {12, 0}, {13, 4319}}},
        {"bug left past the turn", 0, 4300, {"BL10"}, {{11, 50}, {12, 0}, {13, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openDG();
        dlg->diskOffset = k.disk;
        dlg->bugOffset = k.bug;
        bus.clearFrames();
        for (const char* b : k.press)
            click(b);
        click("SetDisk");
        click("SetBug");
        drain();
        EXPECT_EQ(commands(), k.sent);
        reopen();
    }
}

TEST_F(HeadingDialog, ResetSetsBothOffsetsTo1080AndTheyOutliveTheDialog)
{
    ScriptedBoxes boxes;
    openDG();
    bus.clearFrames();
    click("DR10");
    click("ResetCalibration");
    click("SetDisk");
    click("BR1");
    click("CmdClose");
    // A new loading keeps the offsets, but not the controls.
    openDG();
    click("SetBug");
    click("SetDisk");
    click("cmdRecalibrate");
    drain();
    EXPECT_EQ(commands(), (Sends{{10, 50}, {14, 0}, {12, 1080}, {11, -2}, {13, 1078}, {12, 1080}, {1, 0}}));
}

TEST_F(HeadingDialog, OpeningShowsThePreferenceWordAndSendsTheKnobTicks)
{
    struct Case {
        int16_t word;
        Sends sent;
        bool knob1, knob2, drift, compass, reversed;
        const char *left, *right;
    };
    const Case cases[] = {
        {0, {}, false, false, false, false, false, "E", "W"},
        {1, {{9, 8}}, true, false, false, false, false, "E", "W"},
        {2, {{9, 32}}, false, true, false, false, false, "E", "W"},
        {3, {{9, 8}, {9, 40}}, true, true, false, false, false, "E", "W"},
        {16, {}, false, false, false, false, true, "W", "E"},
        {12, {}, false, false, true, true, false, "E", "W"},
        {0x7F, {{9, 8}, {9, 40}}, true, true, true, true, true, "W", "E"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.word);
        ScriptedBoxes boxes;
        openDG(k.word, 3);
        EXPECT_EQ(commands(), k.sent);
        EXPECT_EQ(T.GaugeRecord[Id].GaugePlate2, k.word);
        EXPECT_EQ(c<QCheckBox>("UseSwitch1")->isChecked(), k.knob1);
        EXPECT_EQ(c<QCheckBox>("UseSwitch2")->isChecked(), k.knob2);
        EXPECT_EQ(c<QCheckBox>("CheckUseGyroDrift")->isChecked(), k.drift);
        EXPECT_EQ(c<QRadioButton>("OptionShowCompass")->isChecked(), k.compass);
        EXPECT_EQ(c<QRadioButton>("OptionShowHeading")->isChecked(), !k.compass);
        EXPECT_EQ(c<QCheckBox>("CheckReversCompassDirection")->isChecked(), k.reversed);
        EXPECT_EQ(c<QLabel>("LabelHeadingLeft")->text(), QString::fromLatin1(k.left));
        EXPECT_EQ(c<QLabel>("LabelHeadingRight")->text(), QString::fromLatin1(k.right));
        EXPECT_TRUE(boxes.texts().isEmpty());
        reopen();
    }
}

TEST_F(HeadingDialog, ModelAndVersionDecideWhatIsShown)
{
    struct Case {
        uint8_t model, version;
        bool drift, backlight;
    };
    for (const Case& k : {Case{1, 1, false, false}, Case{2, 2, false, true}, Case{3, 1, true, false}, Case{4, 5, true, true}}) {
        SCOPED_TRACE(testing::Message() << int(k.model) << "/" << int(k.version));
        ScriptedBoxes boxes;
        openDG(0, k.model, k.version);
        EXPECT_EQ(c<QCheckBox>("CheckUseGyroDrift")->isVisible(), k.drift);
        EXPECT_EQ(c<QGroupBox>("FrameBacklight")->isVisible(), k.backlight);
        reopen();
        resetTables();
        InitConstants();
    }
}

TEST_F(HeadingDialog, KnobTicksRewriteTheStoredKnobBitsAtOnceAndStayAfterCancel)
{
    ScriptedBoxes boxes;
    openDG(28, 3);   // gyro drift, compass, reversed
    bus.clearFrames();
    c<QCheckBox>("UseSwitch2")->click();
    EXPECT_EQ(T.GaugeRecord[Id].GaugePlate2, 30);
    c<QCheckBox>("UseSwitch1")->click();
    EXPECT_EQ(T.GaugeRecord[Id].GaugePlate2, 31);
    c<QCheckBox>("UseSwitch2")->click();
    EXPECT_EQ(T.GaugeRecord[Id].GaugePlate2, 29);
    // The other preferences are only stored by Apply; the letters change nothing stored.
    c<QCheckBox>("CheckReversCompassDirection")->click();
    c<QCheckBox>("CheckUseGyroDrift")->click();
    click("CmdClose");
    drain();
    EXPECT_EQ(commands(), (Sends{{9, 32}, {9, 40}, {9, 8}}));
    EXPECT_EQ(T.GaugeRecord[Id].GaugePlate2, 29);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(HeadingDialog, ReadShowsDiskAndBugFromTheUnitsReply)
{
    auto payload = [](int disk, int bug) {
        QByteArray p(21, '\0');
        p[3] = char(disk >> 8);
        p[4] = char(disk & 0xFF);
        p[6] = char(bug >> 8);
        p[7] = char(bug & 0xFF);
        return p;
    };
    struct Case {
        int disk, bug;
        const char *heading, *bugText;
    };
    const Case cases[] = {
        {1080, 0, "090.0", "000.0"},
        {4319, 2160, "359.9", "180.0"},
        {3, 6, "000.3", "000.5"},
        {1, 7, "000.1", "000.6"},
    };
    ScriptedBoxes boxes;
    openDG();
    // A reply the unit gives by itself: disk 90, bug 180.
    click("cmdReadStatus");
    EXPECT_EQ(c<QLineEdit>("boxCurrentHeading")->text(), QStringLiteral("090.0"));
    EXPECT_EQ(c<QLineEdit>("boxCurrentBug")->text(), QStringLiteral("180.0"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.disk);
        bus.unit(Id).payloads = {payload(k.disk, k.bug)};
        click("cmdReadStatus");
        EXPECT_EQ(c<QLineEdit>("boxCurrentHeading")->text(), QString::fromLatin1(k.heading));
        EXPECT_EQ(c<QLineEdit>("boxCurrentBug")->text(), QString::fromLatin1(k.bugText));
    }
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A silent unit: its message, and the boxes keep what they showed.
    bus.unit(Id).silent = true;
    click("cmdReadStatus");
    EXPECT_EQ(boxes.texts(), QStringList{noResponseMessage(Id)});
    EXPECT_EQ(c<QLineEdit>("boxCurrentHeading")->text(), QStringLiteral("000.1"));
}

TEST_F(HeadingDialog, ApplyWritesTheFixedFunctionsAndPreferencesThenSendsTheKnobWord)
{
    struct Case {
        const char* what;
        bool bug;
        const char* newId;
        int at;
        int16_t word;
    };
    const Case cases[] = {
        {"bug for the autopilot", true, "", Id, 1 + 16},
        {"no bug", false, "", Id, 1 + 16},
        {"moved", true, "40", 40, 1 + 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        install(Id, 105, 3, 2);
        GaugeEntry& g = T.GaugeRecord[Id];
        g.GaugeClass2 = 6;
        g.GaugeFunction2 = 99;
        openDG(1);
        if (c<QCheckBox>("CheckUseHeadingBug")->isChecked() != k.bug)
            click("CheckUseHeadingBug");
        click("CheckReversCompassDirection");
        c<QComboBox>("NewGaugeID")->setEditText(QString::fromLatin1(k.newId));
        bus.clearFrames();
        click("CmdApply");
        drain();
        EXPECT_FALSE(dlg->isFormLoaded());
        const GaugeEntry& w = T.GaugeRecord[size_t(k.at)];
        EXPECT_EQ(std::make_tuple(w.GaugeType, w.GaugeModel, w.GaugeVersion),
                  std::make_tuple(uint8_t(105), uint8_t(3), uint8_t(2)));
        EXPECT_EQ(std::make_tuple(w.GaugeClass1, w.GaugeFunction1, w.GaugeSeqNr1, w.GaugePlate1),
                  std::make_tuple(uint8_t(8), int16_t(7), uint8_t(1), int16_t(0)));
        EXPECT_EQ(std::make_tuple(w.GaugeFunction2, w.GaugeSeqNr2, w.GaugePlate2),
                  std::make_tuple(int16_t(k.bug ? 11 : 0), uint8_t(1), k.word));
        Sends knob{{9, 8}};
        if (k.at != Id) {
            ASSERT_EQ(bus.frames().size(), 2);
            EXPECT_EQ(bus.frames()[0].kind, BusUnits::Frame::SetId);
            EXPECT_EQ(bus.frames()[1].id, k.at);
            EXPECT_EQ(T.GaugeRecord[Id].GaugeType, 0);
            EXPECT_EQ(T.GaugeRecord[Id].GaugeStatus, 1);
            EXPECT_EQ(w.GaugeStatus, 2);
        } else {
            EXPECT_EQ(w.GaugeClass2, 6);   // not written
            ASSERT_EQ(bus.frames().size(), 1);
            EXPECT_EQ(bus.frames()[0].id, Id);
        }
        EXPECT_EQ(commands(), knob);
        EXPECT_TRUE(boxes.texts().isEmpty());

        // Reopened, the heading bug box shows what was stored.
        reopen();
        openDG(w.GaugePlate2, 3, 2, k.at);
        EXPECT_EQ(c<QCheckBox>("CheckUseHeadingBug")->isChecked(), k.bug);
        reopen();
        resetTables();
        InitConstants();
        bus.removeUnit(40);
    }
}

TEST_F(HeadingDialog, ActivationFollowsOnlyAnotherHeadingIndicator)
{
    ScriptedBoxes boxes;
    install(6, 105, 1, 1);
    install(7, 1);
    openDG();
    EXPECT_EQ(c<QLineEdit>("GaugeID")->text(), QStringLiteral("5"));

    // Another type's dialog opened meanwhile: coming back keeps editing unit 5.
    clickUnit(7);
    T.GaugeRecord[9].GaugeType = 1;
    Forms::activate(dlg);
    EXPECT_EQ(c<QLineEdit>("GaugeID")->text(), QStringLiteral("5"));
    EXPECT_EQ(c<QComboBox>("NewGaugeID")->findText(QStringLiteral("9")), -1);   // refilled

    // Another heading indicator opened: the dialog switches to it, the preferences as loaded.
    c<QCheckBox>("CheckUseHeadingBug")->click();
    bus.clearFrames();
    clickUnit(6);
    EXPECT_EQ(Forms::existing<ConfigDG>(), dlg);
    EXPECT_EQ(c<QLineEdit>("GaugeID")->text(), QStringLiteral("6"));
    EXPECT_EQ(c<QLineEdit>("BoxGaugename")->text(), T.CurrentGaugeTypeName);
    click("CmdApply");
    drain();
    EXPECT_EQ(T.GaugeRecord[6].GaugeFunction1, 7);
    EXPECT_EQ(T.GaugeRecord[6].GaugeFunction2, 11);
    EXPECT_EQ(T.GaugeRecord[5].GaugeFunction1, 0);
    EXPECT_EQ(T.GaugeRecord[7].GaugeFunction1, 0);
    EXPECT_EQ(commands(), (Sends{{9, 0}}));
    EXPECT_EQ(bus.frames().last().id, 6);
}

TEST_F(HeadingDialog, SpeedLightsAndBacklightSendTheirWords)
{
    ScriptedBoxes boxes;
    openDG(0, 1, 2);
    bus.clearFrames();
    c<QSlider>("SliderSpeed")->setValue(0);
    c<QSlider>("SliderSpeed")->setValue(100);
    click("LightOn");
    click("LightOff");
    c<QSlider>("SliderBacklight")->setValue(15);
    c<QCheckBox>("CheckSetDefault")->setChecked(true);
    click("OptionAlwaysOn");
    click("CmdSetBacklight");
    drain();
    EXPECT_EQ(commands(), (Sends{{3, 4240}, {3, 240}, {8, 64}, {8, 15}, {8, 0x17F}}));
}

} // namespace
