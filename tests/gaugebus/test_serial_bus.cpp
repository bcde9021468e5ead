#include "SerialTestKit.h"

#include "gaugebus/BusClock.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/ui/frmStatus.h"
#include "peers/BusUnits.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class GaugebusSerial : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        ASSERT_TRUE(bus.isValid());
        mapPort(1, bus.slavePath());
        T.ComPortBus = 1;
        status = Forms::get<frmStatus>();
        status->enterConfigMode();
    }

    void TearDown() override
    {
        status->enterConfigMode();
        DecodeReplyBlock = {};
        SerialLinesFixture::TearDown();
    }

    QByteArray lineBytes() { bus.line().poll(); return bus.line().received(); }

    BusUnits bus;
    ScriptedBoxes boxes;
    frmStatus* status = nullptr;
};

TEST_F(GaugebusSerial, ConfigurationFramesLeaveOnePerSenderTickWithoutPrefix)
{
    OpenSerialPorts();
    EXPECT_EQ(OutString, QByteArray(40, ' '));

    ComposeGaugeCmd(5, 5, 1079);
    EXPECT_EQ(SendPending, 1);
    // The second waits for the sender to take the first.
    ComposeGaugeCmd(12, 8, -2);
    EXPECT_EQ(SendPending, 1);
    EXPECT_EQ(OutString, hexBytes("000c8c0302ff"));
    int16_t newId = 20;
    ComposeSetIdCmd(12, newId);
    EXPECT_EQ(newId, 20);

    const QByteArray expected = hexBytes("0005593706ff" "000c8c0302ff" "000c2c14aaff20");
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= expected.size(); }));
    EXPECT_EQ(lineBytes().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(SendPending, 0);
    ASSERT_EQ(bus.frames().size(), 3);
    for (const BusUnits::Frame& f : bus.frames())
        EXPECT_FALSE(f.prefixed);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_F(GaugebusSerial, NestedComposesReachTheLineInTheOrderComposed)
{
    OpenSerialPorts();
    busClock().configSender().stop();   // 99 waits for the sender
    ASSERT_TRUE(ComposeGaugeCmd(6, 4, 99));
    QList<bool> results;
    composeNested([](int v) { return ComposeGaugeCmd(6, 4, v); }, {100, 101, 102},
                  [&] { busClock().configSender().start(); }, results);
    EXPECT_EQ(results, QList<bool>(3, true));
    ASSERT_TRUE(waitFor([&] { return bus.frames().size() >= 4; }));
    QList<int> values;
    for (const BusUnits::Frame& f : bus.frames())
        values.append(f.value);
    EXPECT_EQ(values, (QList<int>{99, 100, 101, 102}));   // the needle ends where the slider is
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_F(GaugebusSerial, AFrameThatCouldNotBeWrittenStaysPending)
{
    mapPort(1, QStringLiteral("/nonexistent/kavix-tty"));
    ASSERT_TRUE(ComposeGaugeCmd(6, 4, 100));
    const QByteArray frame = OutString;
    settle(40);   // several sender ticks that cannot open the port
    EXPECT_EQ(SendPending, 1);
    EXPECT_EQ(OutString, frame);
    EXPECT_TRUE(boxes.texts().isEmpty());

    mapPort(1, bus.slavePath());
    ASSERT_TRUE(waitFor([&] { return lineBytes() == frame; }));
    EXPECT_EQ(SendPending, 0);
}

TEST_F(GaugebusSerial, IdsOutsideTheBusSendNothingAndModuleIdsGoToTheModules)
{
    OpenSerialPorts();
    for (int id : {256, 300, 999, -1, 1001, 65535})
        ComposeGaugeCmd(id, 5, 10);
    EXPECT_EQ(SendPending, 0);
    EXPECT_EQ(OutString, QByteArray(40, ' '));

    ComposeGaugeCmd(1000, 10, 5 * 256 + 1);
    ComposeGaugeCmd(2000, 13, -3);
    EXPECT_EQ(SendPending, 0);
    EXPECT_EQ(OutString, QByteArray(40, ' '));
    EXPECT_EQ(IomLinkOf(1).OutBuf, hexBytes("000aa90107ff"));
    EXPECT_EQ(IomLinkOf(1).CmdPending, 1);
    EXPECT_EQ(IomLinkOf(2).OutBuf, hexBytes("000add0302ff"));

    settle(30);
    EXPECT_TRUE(lineBytes().isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(GaugebusSerial, SetIdRefusesWhatIsNoId)
{
    OpenSerialPorts();
    ComposeSetIdCmd(QStringLiteral("12"), QStringLiteral("abc"));
    int16_t newId = 300;
    ComposeSetIdCmd(12, newId);
    int16_t typed = 5;
    ComposeSetIdCmd(QStringLiteral("12"), QStringLiteral("-4"), &typed);
    EXPECT_EQ(boxes.texts(), QStringList(3, WrongGaugeIdMessage));
    EXPECT_EQ(newId, -1);
    EXPECT_EQ(typed, -1);
    EXPECT_EQ(SendPending, 0);

    ComposeSetIdCmd(QStringLiteral(" 12"), QStringLiteral("7"));
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= 7; }));
    EXPECT_EQ(lineBytes(), hexBytes("000c2c07aaff20"));
}

TEST_F(GaugebusSerial, RunModeWritesEveryGroupBehindA255ThePollLast)
{
    OpenSerialPorts();
    status->enterRunMode();
    EXPECT_FALSE(busClock().configSender().isActive());

    BeginBusTick();
    QueueGaugeCmd(3, 8, 128);
    SetPollCmd(4, 7, 0);
    QueueGaugeCmd(5, 5, 1079);
    SetPollCmd(7, 7, 0);   // the last one wins
    // A dialog command during the run waits for nothing and rides with the tick.
    QElapsedTimer t;
    t.start();
    ComposeGaugeCmd(9, 2, 3);
    ComposeGaugeCmd(9, 3, 4);
    EXPECT_LT(t.elapsed(), ComposeWaitMs / 2);
    EXPECT_EQ(SendPending, 0);
    AppendPollCmd();
    SendOutString();

    const QByteArray expected = hexBytes("ff" "0003888102ff" "ff" "0005593706ff" "ff" "0009290302ff"
                                         "ff" "0009380502ff" "ff" "0007780102ff");
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= expected.size(); }));
    EXPECT_EQ(lineBytes().toHex(' '), expected.toHex(' '));
    for (const BusUnits::Frame& f : bus.frames())
        EXPECT_TRUE(f.prefixed);

    // The next tick carries only its own frames.
    bus.line().clearReceived();
    BeginBusTick();
    QueueGaugeCmd(3, 8, 0);
    SendOutString();
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= 7; }));
    settle(20);
    EXPECT_EQ(lineBytes(), QByteArray(1, char(255)) + *GaugeFrames::commandFrame(3, 8, 0));
}

TEST_F(GaugebusSerial, FramesPendingAtRunAndLeftAtStopAreNotLost)
{
    OpenSerialPorts();
    busClock().configSender().stop();   // the sender hasn't come round yet
    ComposeGaugeCmd(6, 4, 100);
    ASSERT_EQ(SendPending, 1);
    status->enterRunMode();
    EXPECT_EQ(SendPending, 0);

    BeginBusTick();
    SendOutString();   // a tick with nothing of its own
    const QByteArray moved = hexBytes("ff" "0006486502ff");
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= moved.size(); }));
    EXPECT_EQ(lineBytes(), moved);

    // Composed after the last tick: written when the run stops.
    bus.line().clearReceived();
    ComposeGaugeCmd(6, 4, 0);
    status->enterConfigMode();
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= 7; }));
    EXPECT_EQ(lineBytes(), hexBytes("ff" "0006480102ff"));
    EXPECT_TRUE(busClock().configSender().isActive());
}

TEST_F(GaugebusSerial, SendOutStringFlushesAndWritesNothingWhenEmpty)
{
    OpenSerialPorts();
    status->enterRunMode();
    bus.line().write(QByteArray("\x01\x02\x03", 3));
    CommPort& p = SerialControl(SerialDevice::Bus);
    ASSERT_TRUE(waitFor([&] { return p.InBufferCount() == 3; }));
    BeginBusTick();
    SendOutString();
    EXPECT_EQ(p.InBufferCount(), 0);
    settle(20);
    EXPECT_TRUE(lineBytes().isEmpty());
}

TEST_F(GaugebusSerial, CheckGaugeRespondsGetsTheReplyOfASimulatedUnit)
{
    bus.addUnit(9, BusUnits::Unit{101, 2, 5, QByteArray(20, 'x')});
    OpenSerialPorts();
    EXPECT_TRUE(CheckGaugeResponds(9));
    EXPECT_EQ(ReplyReceived, 1);
    EXPECT_EQ(InString, BusUnits::pollReply(9, bus.units().at(9)));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    ASSERT_EQ(bus.frames().size(), 1);
    EXPECT_EQ(bus.frames()[0].command, 7);
}

TEST_F(GaugebusSerial, CheckGaugeRespondsGivesUpAtItsDeadlineWithoutTheConfigurationWindow)
{
    OpenSerialPorts();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(CheckGaugeResponds(9));
    const qint64 ms = t.elapsed();
    EXPECT_EQ(ReplyReceived, 0);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Gauge with ID: 9 doesn't respond.")});
    EXPECT_GE(ms, ReplyWaitMs - 20);
    EXPECT_LT(ms, 2 * ReplyWaitMs) << "waited past its deadline";
    // The poll did go out.
    ASSERT_TRUE(waitFor([&] { return bus.frames().size() == 1; }));
}

TEST_F(GaugebusSerial, CheckGaugeRespondsEndsAtItsCounter)
{
    OpenSerialPorts();
    QTimer countdown;   // stands in for the configuration window's timer, faster
    countdown.setInterval(1);
    QObject::connect(&countdown, &QTimer::timeout, [] { if (ReplyTimeout > 0) --ReplyTimeout; });
    countdown.start();
    // A deadline far beyond the counter's 20 ticks, so the end can only be the counter's.
    const int savedWait = ReplyWaitMs;
    ReplyWaitMs = 30000;
    QElapsedTimer t;
    t.start();
    CheckGaugeResponds(9);
    const qint64 ms = t.elapsed();
    ReplyWaitMs = savedWait;
    EXPECT_LT(ms, 15000);
    EXPECT_EQ(boxes.texts(), QStringList{noResponseMessage(9)});
}

TEST_F(GaugebusSerial, ReadBackWaitsForTheBlockOfItsOwnUnit)
{
    // Another unit's block arrives just before the asked unit's (a second open
    // dialog's poll, a late reply): it ends CheckGaugeResponds but not a read-back.
    const BusUnits::Unit other{102, 1, 1, QByteArray(20, 'o')};
    bus.onFrame = [&](const BusUnits::Frame& f) {
        if (f.command == 7)
            bus.line().write(BusUnits::pollReply(4, other));
    };
    OpenSerialPorts();

    struct Case {
        bool unitPresent;
        bool answered;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.unitPresent);
        boxes.clear();
        if (c.unitPresent)
            bus.addUnit(9, BusUnits::Unit{101, 2, 5, QByteArray(20, 'x')});
        else
            bus.removeUnit(9);
        const std::optional<QByteArray> block = ReadBackFor(9);
        EXPECT_EQ(block.has_value(), c.answered);
        if (c.answered) {
            EXPECT_EQ(*block, BusUnits::pollReply(9, bus.units().at(9)));
            EXPECT_EQ(InString, *block);
            EXPECT_EQ(ReplyReceived, 1);
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{noResponseMessage(9)});
            EXPECT_EQ(InString, BusUnits::pollReply(4, other));   // the last block that came
        }
        settle(30);   // let the other unit's block of this round go by
    }
    // The same silence with only another unit talking counts as an answer for the plain check.
    boxes.clear();
    EXPECT_TRUE(CheckGaugeResponds(9));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(GaugebusSerial, ComposeTellsWhetherTheFrameWasQueued)
{
    OpenSerialPorts();
    busClock().configSender().stop();
    struct Case {
        int id;
        bool queued;
    };
    for (const Case c : {Case{300, false}, Case{-1, false}, Case{1000, true}, Case{2000, true}, Case{6, true}})
        EXPECT_EQ(ComposeGaugeCmd(c.id, 4, 100), c.queued) << c.id;
    int16_t bad = 300;
    EXPECT_FALSE(ComposeSetIdCmd(6, bad));
    EXPECT_FALSE(ComposeSetIdCmd(QStringLiteral("6"), QStringLiteral("x")));
    EXPECT_EQ(boxes.texts(), QStringList(2, WrongGaugeIdMessage));
    // The sender is off and a frame waits: the next one is not queued.
    EXPECT_FALSE(ComposeSetIdCmd(6, 7));
    boxes.clear();
    busClock().configSender().start();
    EXPECT_TRUE(ComposeSetIdCmd(QStringLiteral("6"), QStringLiteral("7")));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(GaugebusSerial, ComposeWaitEndsAtItsDeadlineWhileTheSenderIsOff)
{
    OpenSerialPorts();
    busClock().configSender().stop();
    ComposeGaugeCmd(6, 4, 100);
    const QByteArray pending = OutString;

    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(ComposeGaugeCmd(6, 4, 200));
    int16_t id = 8;
    EXPECT_FALSE(ComposeSetIdCmd(6, id));
    const qint64 ms = t.elapsed();
    EXPECT_GE(ms, 2 * ComposeWaitMs - 40);
    EXPECT_LT(ms, 4 * ComposeWaitMs) << "waited past the deadlines";
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("Command 4 for gauge ID 6 was not sent."))) << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[1].contains(QStringLiteral("New ID 8 for gauge ID 6 was not sent.")));
    // The frame that was waiting is still the one to go.
    EXPECT_EQ(OutString, pending);
    EXPECT_EQ(SendPending, 1);

    busClock().configSender().start();
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= 6; }));
    settle(30);
    EXPECT_EQ(lineBytes(), pending);
}

TEST_F(GaugebusSerial, ReopeningThePortsKeepsAPendingFrame)
{
    OpenSerialPorts();
    busClock().configSender().stop();
    ComposeGaugeCmd(6, 4, 100);
    const QByteArray pending = OutString;
    OpenSerialPorts();
    EXPECT_EQ(OutString, pending);
    EXPECT_EQ(SendPending, 1);
    busClock().configSender().start();
    ASSERT_TRUE(waitFor([&] { return lineBytes() == pending; }));
}

TEST_F(GaugebusSerial, PortSettingsAndResets)
{
    InString = "old";
    OpenSerialPorts();
    CommPort& p = SerialControl(SerialDevice::Bus);
    EXPECT_TRUE(p.PortOpen());
    EXPECT_EQ(p.commPort(), 1);
    EXPECT_EQ(p.Settings(), QStringLiteral("38400,N,8,2"));
    EXPECT_EQ(p.RThreshold(), 25);
    EXPECT_EQ(p.InputLen(), 25);
    EXPECT_FALSE(p.NullDiscard());
    EXPECT_EQ(p.SThreshold(), 0);
    EXPECT_EQ(p.InputMode(), 0);
    EXPECT_TRUE(InString.isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty());   // no carrier on a pseudo-terminal

    CloseSerialPorts();
    EXPECT_FALSE(p.PortOpen());
}

TEST_F(GaugebusSerial, OnlyConfiguredDevicesAreOpened)
{
    BusUnits ec;
    mapPort(3, ec.slavePath());
    T.ComPortBus = 0;
    T.ComPortEC = 3;
    OutString = "keep";
    OpenSerialPorts();
    EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());
    EXPECT_EQ(OutString, QByteArray("keep"));
    CommPort& e = SerialControl(SerialDevice::EC);
    EXPECT_TRUE(e.PortOpen());
    EXPECT_EQ(e.RThreshold(), 16);
    EXPECT_EQ(e.InputLen(), 16);
    EXPECT_EQ(ECOutString, QByteArray(40, ' '));
    EXPECT_EQ(ECReplied, 0);
    for (SerialDevice d : {SerialDevice::IOM1, SerialDevice::IOM2, SerialDevice::Yoke1, SerialDevice::Yoke2})
        EXPECT_FALSE(SerialControl(d).PortOpen());

    T.ComPortEC = 0;
    CloseSerialPorts();
    OpenSerialPorts();   // nothing configured: nothing at all
    EXPECT_FALSE(e.PortOpen());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(GaugebusSerial, AMissingDeviceGivesTheCommunicationMessage)
{
    mapPort(7, QStringLiteral("/nonexistent/kavix-tty"));
    T.ComPortBus = 0;
    T.ComPortIOM1 = 7;
    OpenSerialPorts();
    ASSERT_GE(boxes.count(), 1);
    for (const QString& text : boxes.texts()) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("Commmunicaton error COM port nr: 7\r\n"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nCheck for correct portnumbers\r\n"
                                                 "Current ComPort does not exist or isn't operational")));
    }
    EXPECT_FALSE(SerialControl(SerialDevice::IOM1).PortOpen());
}

TEST_F(GaugebusSerial, ReceiveEventPassesWellFormedBlocksOnly)
{
    OpenSerialPorts();
    QList<QByteArray> decoded;
    DecodeReplyBlock = [&](const QByteArray& b) { decoded.append(b); };

    QByteArray bad = BusUnits::pollReply(4, BusUnits::Unit{});
    bad[0] = 1;
    bus.line().write(bad);
    settle(50);
    EXPECT_EQ(ReplyReceived, 0);
    EXPECT_EQ(InString, bad);

    const QByteArray good = BusUnits::pollReply(4, BusUnits::Unit{105, 1, 1, {}});
    bus.line().write(good);
    ASSERT_TRUE(waitFor([] { return ReplyReceived == 1; }));
    EXPECT_EQ(InString, good);
    EXPECT_TRUE(decoded.isEmpty());   // halted: the configuration users read InString

    ReplyReceived = 0;
    status->enterRunMode();
    bus.line().write(good);
    ASSERT_TRUE(waitFor([] { return ReplyReceived == 1; }));
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(decoded[0], good);
}

} // namespace
