// The gauge test tool: typed commands, the poll with its reply display, and forcing a unit
// into the configuration, against simulated units on a pseudo-terminal.
#include "gaugebus/SerialTestKit.h"
#include "peers/BusUnits.h"

#include "config/Constants.h"
#include "configui/ui/FrmMainConfigure.h"
#include "configui/GaugeTestCmd.h"
#include "gaugebus/BusClock.h"
#include "configui/ui/frmTestGauges.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/ui/frmStatus.h"
#include "simlink/ui/frmTestXplaneInterface.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <limits>
#include <optional>

namespace {

using GaugeTestCmd::SendRefusal;

TEST(GaugeTestParsing, SendPlans)
{
    struct Case {
        const char* id;
        const char* command;
        const char* value;
        SendRefusal refusal;
        int busID, cmd, val;
    };
    const Case cases[] = {
        {"255", "7", "0", SendRefusal::None, 255, 7, 0},
        {"5", "14.6", "1", SendRefusal::None, 5, 15, 1},
        {"5", "16", "1", SendRefusal::CommandRange, 0, 0, 0},
        {"5", "-1", "1", SendRefusal::CommandRange, 0, 0, 0},
        {"5", "15.5", "1", SendRefusal::CommandRange, 0, 0, 0},
        {"5", "abc", "1", SendRefusal::CommandNoNumber, 0, 0, 0},
        {"5", "", "1", SendRefusal::CommandNoNumber, 0, 0, 0},
        {"5", "3", "2.5", SendRefusal::None, 5, 3, 2},
        {"5", "3", "3.5", SendRefusal::None, 5, 3, 4},
        {"5", "3", "-3", SendRefusal::None, 5, 3, -3},
        {"5", "3", "1 2x", SendRefusal::None, 5, 3, 12},
        {"5", "3", "letters", SendRefusal::ValueNoNumber, 0, 0, 0},
        {"5", "3", "-", SendRefusal::ValueNoNumber, 0, 0, 0},
        {"5", "3", "", SendRefusal::None, 5, 3, 0},
        {"5", "3", "3000000000", SendRefusal::OutOfLimits, 0, 0, 0},
        {"abc", "3", "1", SendRefusal::IdNoNumber, 0, 0, 0},
        {"-2", "3", "1", SendRefusal::IdNoNumber, 0, 0, 0},
        {"1000", "3", "1", SendRefusal::None, 1000, 3, 1},
        {"300", "3", "1", SendRefusal::None, 300, 3, 1},
        {"0", "3", "1", SendRefusal::None, 0, 3, 1},
        // Beyond an int: an ID of no unit, as 300 is.
        {"99999999999", "3", "1", SendRefusal::None, std::numeric_limits<int>::max(), 3, 1},
    };
    for (const Case& c : cases) {
        const auto plan = GaugeTestCmd::planSend(QString::fromLatin1(c.id), QString::fromLatin1(c.command),
                                                 QString::fromLatin1(c.value));
        SCOPED_TRACE(std::string(c.id) + " " + c.command + " " + c.value);
        EXPECT_EQ(plan.refusal, c.refusal);
        if (c.refusal == SendRefusal::None) {
            EXPECT_EQ(plan.cmd.busID, c.busID);
            EXPECT_EQ(plan.cmd.command, c.cmd);
            EXPECT_EQ(plan.cmd.value, c.val);
        }
    }
    EXPECT_EQ(GaugeTestCmd::steppedValue(QStringLiteral("0"), 10), QStringLiteral("10"));
    EXPECT_EQ(GaugeTestCmd::steppedValue(QStringLiteral("3.5"), -1), QStringLiteral("2.5"));
    EXPECT_FALSE(GaugeTestCmd::steppedValue(QStringLiteral("x"), 1));
}

TEST(GaugeTestParsing, ReplyDisplay)
{
    resetTables();
    InitConstants();
    QByteArray block(25, '\0');
    block[1] = 5;
    block[2] = char(101);
    block[10] = 10;
    block[24] = char(255);
    const QString hex = *GaugeTestCmd::replyHex(block);
    EXPECT_TRUE(hex.startsWith(QStringLiteral("0.5.65.0.")));
    EXPECT_TRUE(hex.endsWith(QStringLiteral(".FF.")));
    EXPECT_TRUE(hex.contains(QStringLiteral(".A.")));
    EXPECT_FALSE(GaugeTestCmd::replyHex(block.left(24)));

    EXPECT_EQ(GaugeTestCmd::replyTypeName(140), QStringLiteral("Motorized Trimwheel"));
    EXPECT_EQ(GaugeTestCmd::replyTypeName(222), QStringLiteral(" Unknown "));
    T.GaugeTypeTable[60] = {222, QStringLiteral("Beyond 50")};
    EXPECT_EQ(GaugeTestCmd::replyTypeName(222), QStringLiteral(" Unknown "));
    EXPECT_EQ(GaugeTestCmd::typeLine(10, QStringLiteral("X")), QStringLiteral("010: X"));
    EXPECT_EQ(GaugeTestCmd::spinner(1), QStringLiteral(" \\"));
    resetTables();
}

class GaugeTestWindow : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        InitConstants();
        ASSERT_TRUE(bus.isValid());
        mapPort(1, bus.slavePath());
        T.ComPortBus = 1;
        status = Forms::get<frmStatus>();
        OpenSerialPorts();
        w = Forms::show<frmTestGauges>();
    }
    void TearDown() override
    {
        Forms::destroy<frmTestGauges>();
        Forms::destroy<frmStatus>();
        SerialLinesFixture::TearDown();
        resetTables();
    }

    QList<BusUnits::Frame> framesAfter(const std::function<void()>& action, int expected)
    {
        bus.clearFrames();
        action();
        if (expected > 0)
            EXPECT_TRUE(waitFor([&] { return bus.frames().size() >= expected; }));
        else
            settle(40);
        return bus.frames();
    }
    void click(const char* name) { w->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }

    BusUnits bus;
    ScriptedBoxes boxes;
    frmStatus* status = nullptr;
    frmTestGauges* w = nullptr;
};

TEST_F(GaugeTestWindow, OpensWithPresetsAndSendsThePoll)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Test & Diagnostics connected gauges"));
    EXPECT_EQ(w->ManualGaugeID->currentText(), QStringLiteral("255"));
    EXPECT_EQ(w->ManualGaugeID->count(), 255);
    EXPECT_EQ(w->CommandNumber->text(), QStringLiteral("7"));
    EXPECT_EQ(w->CommandValue->text(), QStringLiteral("0"));
    const int types = w->ComboGaugeType->count();
    EXPECT_EQ(types, 29);
    EXPECT_EQ(w->ComboGaugeType->currentIndex(), -1);
    Forms::activate(w);
    EXPECT_EQ(w->ComboGaugeType->count(), types);

    const auto f = framesAfter([&] { click("SendGaugeCommand"); }, 1);
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].raw.toHex(' '), QByteArray("00 ff 78 01 02 ff"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(GaugeTestWindow, TypedCommandsAndTheirChecks)
{
    w->ManualGaugeID->setEditText(QStringLiteral("9"));
    w->CommandNumber->setText(QStringLiteral("14.6"));
    w->CommandValue->setText(QStringLiteral("-3"));
    auto f = framesAfter([&] { click("SendGaugeCommand"); }, 1);
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].raw, *GaugeFrames::commandFrame(9, 15, -3));

    for (const char* bad : {"16", "-1", "15.5"}) {
        boxes.clear();
        w->CommandNumber->setText(QString::fromLatin1(bad));
        EXPECT_TRUE(framesAfter([&] { click("SendGaugeCommand"); }, 0).isEmpty()) << bad;
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Commands must be 0 <-> 15")}) << bad;
    }
    boxes.clear();
    w->CommandNumber->setText(QStringLiteral("abc"));
    EXPECT_TRUE(framesAfter([&] { click("SendGaugeCommand"); }, 0).isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("commandvalue out of limits\nCommand # must be a number from 0 to 15.")});
    // A value beyond 32 bits keeps the tool's own word.
    boxes.clear();
    w->CommandNumber->setText(QStringLiteral("7"));
    w->CommandValue->setText(QStringLiteral("3000000000"));
    EXPECT_TRUE(framesAfter([&] { click("SendGaugeCommand"); }, 0).isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("commandvalue out of limits")});

    // "+10" on 0: the box shows 10 and the command in the command box goes out with it.
    boxes.clear();
    w->CommandNumber->setText(QStringLiteral("7"));
    w->CommandValue->setText(QStringLiteral("0"));
    f = framesAfter([&] { click("CmdPlusTen"); }, 1);
    EXPECT_EQ(w->CommandValue->text(), QStringLiteral("10"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].command, 7);
    EXPECT_EQ(f[0].value, 10);
    w->CommandValue->setText(QStringLiteral("2.5"));
    f = framesAfter([&] { click("SendGaugeCommand"); }, 1);
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].value, 2);

    // A value box without a number: the step says so and sends nothing.
    boxes.clear();
    w->CommandValue->setText(QStringLiteral("x"));
    EXPECT_TRUE(framesAfter([&] { click("cmdMinusOne"); }, 0).isEmpty());
    EXPECT_EQ(w->CommandValue->text(), QStringLiteral("x"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Command Value must be a number; nothing was sent.")});
    boxes.clear();

    // ID 300: nothing sent, nothing said. Empty ID: its message.
    w->CommandValue->setText(QStringLiteral("1"));
    w->ManualGaugeID->setEditText(QStringLiteral("300"));
    EXPECT_TRUE(framesAfter([&] { click("SendGaugeCommand"); }, 0).isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty());
    w->ManualGaugeID->setEditText(QString());
    click("SendGaugeCommand");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("No Gauge ID defined")});
}

// The ID box takes what its message says: any whole number from 0, where only some IDs
// reach a unit; the rest is refused with that message, under the tool's own word.
TEST_F(GaugeTestWindow, TheIdMessageSaysWhatTheIdBoxTakes)
{
    const QString refused = QStringLiteral("commandvalue out of limits\nGaugeID must be a whole number from 0 up; "
                                           "1 to 255 reach a gauge, 1000 and 2000 an I/O module.");
    struct Case {
        const char* id;
        bool isRefused;
        int framesTo;   // the bus ID a frame goes to; -1 when none goes on the bus
    };
    const Case cases[] = {
        {"abc", true, -1},       {"-2", true, -1},      {"5x", true, -1},
        {"0", false, 0},         {"12", false, 12},     {"255", false, 255},  {"12.4", false, 12},
        {"300", false, -1},      {"65536", false, -1},  {"99999999999", false, -1},
    };
    w->CommandNumber->setText(QStringLiteral("3"));
    w->CommandValue->setText(QStringLiteral("1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        boxes.clear();
        w->ManualGaugeID->setEditText(QString::fromLatin1(c.id));
        const auto f = framesAfter([&] { click("SendGaugeCommand"); }, c.framesTo < 0 ? 0 : 1);
        EXPECT_EQ(boxes.texts(), c.isRefused ? QStringList{refused} : QStringList{});
        if (c.framesTo < 0) {
            EXPECT_TRUE(f.isEmpty());
        } else {
            ASSERT_EQ(f.size(), 1);
            EXPECT_EQ(f[0].raw, *GaugeFrames::commandFrame(c.framesTo, 3, 1));
        }
    }
}

// A letter in the value box once went to the unit as 0.
TEST_F(GaugeTestWindow, ValueThatIsNoNumberIsRefused)
{
    w->ManualGaugeID->setEditText(QStringLiteral("9"));
    w->CommandNumber->setText(QStringLiteral("5"));
    const struct {
        const char* value;
        std::optional<int> sent;
    } cases[] = {{"abc", {}}, {"x12", {}}, {"", 0}, {"12abc", 12}};
    for (const auto& c : cases) {
        boxes.clear();
        w->CommandValue->setText(QString::fromLatin1(c.value));
        const auto f = framesAfter([&] { click("SendGaugeCommand"); }, c.sent ? 1 : 0);
        if (c.sent) {
            ASSERT_EQ(f.size(), 1) << c.value;
            EXPECT_EQ(f[0].value, *c.sent) << c.value;
            EXPECT_TRUE(boxes.texts().isEmpty()) << c.value;
        } else {
            EXPECT_TRUE(f.isEmpty()) << c.value;
            EXPECT_EQ(boxes.texts(),
                      QStringList{QStringLiteral("commandvalue out of limits\nCommand Value must be a number; nothing was sent.")})
                << c.value;
        }
    }
}

TEST_F(GaugeTestWindow, PollShowsTheReplyAndTurnsTheSpinner)
{
    BusUnits::Unit u;
    u.type = 140;
    u.model = 3;
    u.version = 4;
    bus.addUnit(5, u);
    w->ManualGaugeID->setEditText(QStringLiteral("5"));
    const int16_t step0 = w->ProgressStep;
    click("cmdPollGauge");
    EXPECT_FALSE(w->ManualGaugeID->isEnabled());
    EXPECT_TRUE(w->PollTimer->isActive());
    ASSERT_TRUE(waitFor([&] { return w->BoxID->text() == QStringLiteral("5"); }));
    const QByteArray expected = BusUnits::pollReply(5, u);
    EXPECT_EQ(w->Text7->text(), *GaugeTestCmd::replyHex(expected));
    EXPECT_EQ(w->BoxType->text(), QStringLiteral("140"));
    EXPECT_EQ(w->boxName->text(), QStringLiteral("Motorized Trimwheel"));
    EXPECT_NE(w->ProgressStep, step0);
    for (const auto& f : bus.frames()) {
        EXPECT_EQ(f.id, 5);
        EXPECT_EQ(f.command, 7);
    }
    click("cmdStopPoll");
    EXPECT_FALSE(w->PollTimer->isActive());
    EXPECT_TRUE(w->ManualGaugeID->isEnabled());
}

TEST_F(GaugeTestWindow, TypedIdStaysAsTypedAndThePollGoesThere)
{
    BusUnits::Unit u;
    u.type = 140;
    u.model = 3;
    u.version = 4;
    bus.addUnit(3, u);
    bus.addUnit(30, u);
    for (const char* typed : {"3", "1"}) {
        QLineEdit* edit = w->ManualGaugeID->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, QLatin1String(typed));
        EXPECT_EQ(w->ManualGaugeID->currentText(), QLatin1String(typed));
    }
    w->ManualGaugeID->lineEdit()->clear();
    QTest::keyClicks(w->ManualGaugeID->lineEdit(), QStringLiteral("3"));
    click("cmdPollGauge");
    ASSERT_TRUE(waitFor([&] { return w->BoxID->text() == QStringLiteral("3"); }));
    click("cmdStopPoll");
    ASSERT_FALSE(bus.frames().isEmpty());
    for (const auto& f : bus.frames())
        EXPECT_EQ(f.id, 3);

    // The port number combos of the configuration window take typed text the same way.
    auto* cfg = Forms::show<FrmMainConfigure>();
    auto* port = cfg->findChild<QComboBox*>(QStringLiteral("ComboComKV"));
    ASSERT_NE(port, nullptr);
    port->addItem(QStringLiteral("10"));
    port->lineEdit()->clear();
    QTest::keyClicks(port->lineEdit(), QStringLiteral("1"));
    EXPECT_EQ(port->currentText(), QStringLiteral("1"));
}

TEST_F(GaugeTestWindow, PollNeverStartsWhileThePreviousWaits)
{
    // The sender stops: the first poll stays pending and the next tick's send waits for it.
    busClock().configSender().stop();
    ReplyReceived = 0;
    w->ManualGaugeID->setEditText(QStringLiteral("5"));
    boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) { w->PollTimer->stop(); };
    click("cmdPollGauge");
    ASSERT_TRUE(waitFor([&] { return boxes.count() >= 1; }));
    settle(150);
    // One waiting send gave up once; no tick started another inside its wait.
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Gauge bus busy")));
    EXPECT_EQ(w->Text7->text(), QStringLiteral("-- No reply --"));
    busClock().configSender().start();
}

TEST_F(GaugeTestWindow, IdListAndAddToConfig)
{
    T.GaugeRecord[1].GaugeType = 3;
    T.GaugeRecord[2].GaugeType = 3;
    QLineEdit* edit = w->ManualGaugeID->lineEdit();
    edit->selectAll();
    edit->insert(QStringLiteral("12"));   // typed by the user
    EXPECT_EQ(w->ManualGaugeID->currentText(), QStringLiteral("12"));
    EXPECT_EQ(w->ManualGaugeID->count(), 253);
    EXPECT_EQ(w->ManualGaugeID->itemText(0), QStringLiteral("3"));

    w->ComboGaugeType->setCurrentIndex(w->ComboGaugeType->findText(QStringLiteral("005: "), Qt::MatchStartsWith));
    EXPECT_TRUE(w->ComboGaugeType->currentText().startsWith(QStringLiteral("005: ")));
    T.GaugeRecord[12].GaugeStatus = 2;
    click("cmdAddToConfig");
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("You are forcing a gauge into the configuration.\r\n")));
    EXPECT_TRUE(boxes.texts().first().endsWith(QStringLiteral("when incorrect\r\nContinue anyway?")));
    EXPECT_EQ(T.GaugeRecord[12].GaugeStatus, 0);
    EXPECT_EQ(T.GaugeRecord[12].GaugeType, 5);
    EXPECT_EQ(T.GaugeRecord[12].GaugeModel, 1);
    EXPECT_EQ(T.GaugeRecord[12].GaugeVersion, 1);
    EXPECT_EQ(T.ConfigChanged, 0);

    // An empty type box: the message, only the status written.
    boxes.clear();
    T.GaugeRecord[12] = GaugeEntry{};
    T.GaugeRecord[12].GaugeStatus = 2;
    w->ComboGaugeType->setCurrentIndex(-1);
    w->ComboGaugeType->setEditText(QString());
    click("cmdAddToConfig");
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("GaugeID and/or Gaugetype incorrect"));
    EXPECT_EQ(T.GaugeRecord[12].GaugeStatus, 0);
    EXPECT_EQ(T.GaugeRecord[12].GaugeType, 0);

    // Answered No while polling: polling stopped, the ID box stays locked.
    boxes.clear();
    click("cmdPollGauge");
    boxes.queueYesNo(false);
    click("cmdAddToConfig");
    EXPECT_FALSE(w->PollTimer->isActive());
    EXPECT_FALSE(w->ManualGaugeID->isEnabled());

    // Close and open again: a fresh window.
    click("CmdClose");
    w = Forms::show<frmTestGauges>();
    EXPECT_TRUE(w->ManualGaugeID->isEnabled());
    EXPECT_EQ(w->CommandNumber->text(), QStringLiteral("7"));
}

TEST_F(GaugeTestWindow, ConfigurationWindowOpensTheTools)
{
    Forms::unload<frmTestGauges>();
    auto* config = Forms::show<FrmMainConfigure>();
    config->findChild<QPushButton*>(QStringLiteral("cmdStartTest"))->click();
    EXPECT_TRUE(Forms::isLoaded<frmTestGauges>());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(status->MSComm1.PortOpen());
    config->findChild<QPushButton*>(QStringLiteral("cmdTestXplaneInterface"))->click();
    EXPECT_TRUE(Forms::isLoaded<frmTestXplaneInterface>());
    Forms::destroy<frmTestXplaneInterface>();
    Forms::destroy<FrmMainConfigure>();
}

}  // namespace
