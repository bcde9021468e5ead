#include "../DialogTestKit.h"

#include "dialogs/needle/ConfigMTW.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <vector>

namespace {

using Commands = QList<std::pair<int, int>>;

class TrimWheelDialog : public MemberDialogFixture<ConfigMTW> {
public:
    static constexpr int Id = 6;

    ConfigMTW* openMTW(int16_t function1 = 17, int16_t function2 = 0)
    {
        install(Id, 140);
        T.GaugeRecord[Id].GaugeFunction1 = function1;
        T.GaugeRecord[Id].GaugeFunction2 = function2;
        return openUnit(Id);
    }

    int polls() const
    {
        int n = 0;
        for (const BusUnits::Frame& f : bus.frames())
            n += f.kind == BusUnits::Frame::Command && f.command == 7;
        return n;
    }
    static QByteArray position(int high, int low)
    {
        QByteArray p(21, '\0');
        p[3] = char(high);   // reply character 7
        p[4] = char(low);    // reply character 8
        return p;
    }

    LongerReplyWait longerWait;
};

TEST_F(TrimWheelDialog, ControlsSendTheirCommands)
{
    struct Case {
        const char* what;
        std::function<void(TrimWheelDialog&)> act;
        Commands sent;
        QString speedBox;   // afterwards
    };
    auto press = [](const char* name) { return [name](TrimWheelDialog& t) { t.click(name); }; };
    auto speedThen = [](int s, const char* button) {
        return [s, button](TrimWheelDialog& t) {
            t.c<QSlider>("SliderSpeed")->setValue(s);
            if (button)
                t.click(button);
        };
    };
    auto deadband = [](const char* typed) {
        return [typed](TrimWheelDialog& t) {
            t.c<QLineEdit>("boxDeadBand")->setText(QString::fromLatin1(typed));
            t.click("cmdSetDeadband");
        };
    };
    // The list's own array ends with the call: the step keeps a copy.
    auto wheel = [](std::initializer_list<int> positions) {
        return [positions = std::vector<int>(positions)](TrimWheelDialog& t) {
            for (int s : positions)
                t.c<QSlider>("SliderWheelPosition")->setValue(s);
        };
    };
    const Case cases[] = {
        {"AP speed at design", press("Command1"), {{3, 1100}}, QStringLiteral("75")},
        {"manual speed at design", press("CmdSetManal"), {{4, 1100}}, QStringLiteral("75")},
        {"slow", speedThen(0, "Command1"), {{3, 4100}}, QStringLiteral("0")},
        {"fast manual", speedThen(100, "CmdSetManal"), {{4, 100}}, QStringLiteral("100")},
        {"moving the slider alone", speedThen(30, nullptr), {}, QStringLiteral("75")},
        {"deadband", deadband("2"), {{13, 2}}, {}},
        {"deadband half down to even", deadband("2.5"), {{13, 2}}, {}},
        {"deadband half up to even", deadband("3.5"), {{13, 4}}, {}},
        {"deadband leading number", deadband("7 steps"), {{13, 7}}, {}},
        {"deadband without a number", deadband("none"), {{13, 0}}, {}},
        {"motor modes",
         [press](TrimWheelDialog& t) {
             for (const char* o : {"OptionUpSwitch", "OptionDownSwitch", "OptionValue", "OptionOff"})
                 press(o)(t);
         },
         {{9, 1}, {9, 2}, {9, 4}, {9, 0}}, {}},
        {"wheel positions", wheel({-100, 100, 50, -50}), {{5, 0}, {5, 1023}, {5, 767}, {5, 256}}, {}},
        {"neutral", [wheel, press](TrimWheelDialog& t) { wheel({40})(t); press("cmdCentre")(t); },
         {{5, 716}, {5, 512}}, {}},
        {"neutral at neutral", press("cmdCentre"), {}, {}},
        {"trim options only choose", [press](TrimWheelDialog& t) { press("OptionRudderTrim")(t); press("OptionElevatorTrim")(t); },
         {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openMTW();
        k.act(*this);
        drain();
        EXPECT_EQ(commands(), k.sent);
        if (!k.speedBox.isEmpty()) {
            EXPECT_EQ(c<QLineEdit>("BoxSpeed")->text(), k.speedBox);
        }
        EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QLatin1Char('|')));
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(TrimWheelDialog, WheelEchoesItsPositionAndADeadbandTooLargeIsNotSent)
{
    ScriptedBoxes boxes;
    openMTW();
    c<QSlider>("SliderWheelPosition")->setValue(-37);
    EXPECT_EQ(c<QLineEdit>("BoxtestValue1")->text(), QStringLiteral("-37"));
    drain();
    bus.clearFrames();
    c<QLineEdit>("boxDeadBand")->setText(QStringLiteral("70000"));
    click("cmdSetDeadband");
    drain();
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{ConfigMTW::DeadbandTooLargeMessage});
}

TEST_F(TrimWheelDialog, ReadShowsThePositionTheUnitReportsUntilStop)
{
    struct Case {
        int high, low;
        QString shown;
    };
    const Case cases[] = {
        {2, 0, QStringLiteral("0")},   {3, 255, QStringLiteral("100")}, {0, 0, QStringLiteral("-100")},
        {3, 0, QStringLiteral("50")},  {2, 64, QStringLiteral("12")},   {1, 192, QStringLiteral("-12")},
    };
    ScriptedBoxes boxes;
    openMTW();
    auto* box = c<QLineEdit>("boxActualPosition");
    click("CmdReadPosition");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shown.toStdString());
        bus.unit(Id).payloads = {position(k.high, k.low)};
        EXPECT_TRUE(waitFor([&] { return box->text() == k.shown; })) << qPrintable(box->text());
    }
    // The default reply of a trim wheel is the wheel at half travel up.
    bus.unit(Id).payloads.clear();
    EXPECT_TRUE(waitFor([&] { return box->text() == QStringLiteral("50"); }));
    click("CmdStopRead");
    settle(200);   // a read that was under way ends
    const int n = polls();
    settle(300);
    EXPECT_EQ(polls(), n);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(TrimWheelDialog, ASilentWheelIsReportedOnceAndThePollStops)
{
    ScriptedBoxes boxes;
    openMTW();
    ReplyWaitMs = 150;
    bus.unit(Id).silent = true;
    auto* box = c<QLineEdit>("boxActualPosition");
    click("CmdReadPosition");
    ASSERT_TRUE(waitFor([&] { return !boxes.texts().isEmpty(); }));
    settle(400);
    EXPECT_EQ(boxes.texts(), QStringList{noResponseMessage(Id)});
    EXPECT_EQ(polls(), 1);
    EXPECT_EQ(box->text(), QStringLiteral("0"));

    // "Read" starts it again; once the wheel answers, the box follows it.
    bus.unit(Id).silent = false;
    bus.unit(Id).payloads = {position(3, 255)};
    click("CmdReadPosition");
    EXPECT_TRUE(waitFor([&] { return box->text() == QStringLiteral("100"); }));
    // Cancel ends the poll for good.
    click("CmdClose");
    settle(200);
    const int n = polls();
    settle(300);
    EXPECT_EQ(polls(), n);
    EXPECT_EQ(boxes.texts().size(), 1);

    // A new loading reads with a poll of its own.
    bus.unit(Id).payloads = {position(3, 0)};
    openUnit(Id);
    click("CmdReadPosition");
    EXPECT_TRUE(waitFor([&] { return text("boxActualPosition") == QStringLiteral("50"); }));
    click("CmdStopRead");
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(TrimWheelDialog, TrimOptionFollowsTheRecordAtOpeningAndActivation)
{
    struct Case {
        int16_t function1, function2;
        bool rudderAtOpening;
        bool rudderAfterActivation;   // the user picked the other option meanwhile
    };
    const Case cases[] = {
        {19, 0, true, true},
        {17, 0, false, false},
        {19, 255, true, false},   // a second function of 255 leaves the choice alone
        {0, 0, false, true},      // any other function: the design choice, then what the user picked
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.function1 << "/" << k.function2);
        openMTW(k.function1, k.function2);
        EXPECT_EQ(c<QRadioButton>("OptionRudderTrim")->isChecked(), k.rudderAtOpening);
        click(k.rudderAtOpening ? "OptionElevatorTrim" : "OptionRudderTrim");
        Forms::activate(dlg);
        EXPECT_EQ(c<QRadioButton>("OptionRudderTrim")->isChecked(), k.rudderAfterActivation);
        Forms::destroyAll();
    }
}

TEST_F(TrimWheelDialog, ApplyStoresTheTrimChoiceAndClearsTheRest)
{
    ScriptedBoxes boxes;
    openMTW(19, 44);
    GaugeEntry& g = T.GaugeRecord[Id];
    g.GaugeClass1 = 3;
    g.GaugeSeqNr1 = 4;
    g.GaugePlate1 = 5;
    g.GaugeClass2 = 6;
    g.GaugeSeqNr2 = 2;
    g.GaugePlate2 = 9;
    EXPECT_TRUE(c<QRadioButton>("OptionRudderTrim")->isChecked());
    click("CmdApply");
    EXPECT_FALSE(dlg->isFormLoaded());
    EXPECT_EQ(g.GaugeType, 140);
    EXPECT_EQ(g.GaugeFunction1, 19);
    EXPECT_EQ(g.GaugeSeqNr1, 1);
    for (int v : {int(g.GaugeClass1), int(g.GaugePlate1), int(g.GaugeClass2), int(g.GaugeFunction2),
                  int(g.GaugeSeqNr2), int(g.GaugePlate2)})
        EXPECT_EQ(v, 0);

    openMTW(19);
    click("OptionElevatorTrim");
    click("CmdApply");
    EXPECT_EQ(g.GaugeFunction1, 17);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace
