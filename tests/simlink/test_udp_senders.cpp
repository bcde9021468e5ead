#include "SimlinkFixture.h"

#include "HeldResolver.h"

#include <QElapsedTimer>
#include <functional>

namespace {

QByteArray repeatHex(const char* h, int times) { return hex(h).repeated(times); }

QByteArray rrefExpected(const char* headerHex, const QByteArray& path)
{
    QByteArray d = hex(headerHex) + path;
    d.append(413 - d.size(), '\0');
    return d;
}

struct SendCase {
    const char* name;
    std::function<void()> send;
    QByteArray expected;
};

}  // namespace

class SimlinkSenders : public SimlinkFixture {};

TEST_F(SimlinkSenders, EveryDatagramByteExactFromTheLocalPort)
{
    open();
    const QByteArray adf = "sim/cockpit/radios/adf1_freq_hz";
    const QString cmnd = QStringLiteral("#0:sim/A/first\r\n#1:sim/B/second\r\n");
    const std::vector<SendCase> cases = {
        {"DATA float", [] { SendDataFloat(115, 1, 110.5f); },
         hex("444154413073000000") + hex("00C079C4") + hex("0000DD42") + repeatHex("00C079C4", 6)},
        {"DATA float value 7", [] { SendDataFloat(0, 7, -1.0f); },
         hex("444154413000000000") + repeatHex("00C079C4", 7) + hex("000080BF")},
        {"DATA int", [] { SendDataInt(3, 0, 1); },
         hex("444154413003000000") + hex("00000001") + repeatHex("FFFFFC19", 7)},
        {"DATA int negative", [] { SendDataInt(255, 2, -2); },
         hex("4441544130FF000000") + repeatHex("FFFFFC19", 2) + hex("FFFFFFFE") + repeatHex("FFFFFC19", 5)},
        {"USEL", [] { SendUSEL(20); }, hex("5553454C3014000000")},
        {"DSEL", [] { SendDSEL(135); }, hex("4453454C3087000000")},
        {"RREF id 384", [] { SendXplaneRREF(QStringLiteral("sim/x[2]"), 5, 384, 0); },
         rrefExpected("52524546000500000080010000", "sim/x[2]")},
        {"RREF id 129", [] { SendXplaneRREF(QStringLiteral("a"), 1, 129, 0); },
         rrefExpected("52524546000100000081000000", "a")},
        {"RREF id 300 frequency 300", [] { SendXplaneRREF(QStringLiteral("b"), 300, 300, 0); },
         rrefExpected("52524546002C0000002C010000", "b")},
        {"DREF", [] { SendXplaneDREF(QStringLiteral("sim/cockpit/radios/adf1_freq_hz"), 350.5f); },
         hex("4452454630") + hex("0040AF43") + adf + QByteArray(469, '\0')},
        {"CMND line 1", [cmnd] { SendXplaneCommand(cmnd, 1); }, QByteArray("CMND0sim/B/second")},
        {"CMND line 0", [cmnd] { SendXplaneCommand(cmnd, 0); }, QByteArray("CMND0sim/A/first")},
        {"CHAR", [] { SendDataChar(65); }, QByteArray("CHAR0A127.0.0.1000000")},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        const int before = seen;
        const QByteArray got = nextDatagram();
        EXPECT_EQ(got.toHex(' '), c.expected.toHex(' '));
        ASSERT_GT(xp->datagrams().size(), before);
        EXPECT_EQ(xp->datagrams().at(before).senderPort, localPort);
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SimlinkSenders, WhileTheLinkIsHeldClosedOnlyWhatEndsASubscriptionGoesOut)
{
    // A yoke calibration holds the link closed; Configuration and the run window's
    // activation meanwhile unsubscribe, and X-Plane must hear it or it streams on.
    open();
    SendXplaneRREF(QStringLiteral("sim/a"), 10, 3, 0);
    ASSERT_EQ(nextDatagram(), rrefExpected("52524546000A00000003000000", "sim/a"));
    holdUdpClosed();
    ASSERT_FALSE(WinsockUDP().isBound());
    const int before = int(xp->datagrams().size());
    SendDSEL(4);                                        // opens an output: held back
    SendXplaneRREF(QStringLiteral("sim/b"), 5, 4, 0);   // a new subscription: held back
    SendXplaneRREF(QStringLiteral("sim/a"), 0, 3, 0);   // ends one: goes out
    SendUSEL(4);                                        // ends an output: goes out
    EXPECT_EQ(nextDatagram(), rrefExpected("52524546000000000003000000", "sim/a"));
    EXPECT_EQ(nextDatagram(), hex("5553454C3004000000"));
    ASSERT_EQ(int(xp->datagrams().size()), before + 2);
    for (int i = before; i < before + 2; ++i)
        EXPECT_EQ(xp->datagrams().at(i).senderPort, localPort) << "from the port X-Plane knows";
    EXPECT_FALSE(WinsockUDP().isBound()) << "the hold keeps the link closed";
    releaseUdpHold(false);
    EXPECT_TRUE(WinsockUDP().isBound()) << "open before the hold, open after it";
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SimlinkSenders, InvalidRequestsSendNothing)
{
    open();
    const QString cmnd = QStringLiteral("#0:sim/A\r\n#1:sim/B\r\n");
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"DATA value number 8", [] { SendDataFloat(3, 8, 1.0f); }},
        {"DATA int value number 8", [] { SendDataInt(3, 8, 1); }},
        {"DATA index 256", [] { SendDataFloat(256, 0, 1.0f); }},
        {"DATA index -1", [] { SendDataInt(-1, 0, 1); }},
        {"USEL 256", [] { SendUSEL(256); }},
        {"DSEL -1", [] { SendDSEL(-1); }},
        {"CHAR 256", [] { SendDataChar(256); }},
        {"CMND no marker", [cmnd] { SendXplaneCommand(cmnd, 2); }},
        {"CMND no CR LF", [] { SendXplaneCommand(QStringLiteral("#0:sim/A"), 0); }},
        {"CMND two-digit line", [] { SendXplaneCommand(QStringLiteral("#10:sim/A\r\n"), 10); }},
        {"DREF 501", [] { SendXplaneDREF(QString(501, QLatin1Char('p')), 1.0f); }},
    };
    for (const auto& [name, send] : refused) {
        SCOPED_TRACE(name);
        send();
        SendUSEL(7);  // the next thing on the wire must be this
        EXPECT_EQ(nextDatagram(), hex("5553454C3007000000"));
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SimlinkSenders, LongPathsKeepTheirLength)
{
    open();
    SendXplaneDREF(QString(500, QLatin1Char('p')), 0.0f);
    EXPECT_EQ(nextDatagram().size(), 509);
    // An RREF longer than 413 bytes goes out unchanged.
    SendXplaneRREF(QString(401, QLatin1Char('q')), 1, 1, 0);
    EXPECT_EQ(nextDatagram().size(), 414);
    // A short host name fills only its own characters of the CHAR template.
    T.RemoteHostText = QStringLiteral("localhost");
    SendDataChar(0x67);
    EXPECT_EQ(nextDatagram(), QByteArray("CHAR0glocalhost000000"));
}

TEST_F(SimlinkSenders, CommandStopAllSends136UselUnlessNoUsel)
{
    open();
    CommandStopAll();
    ASSERT_TRUE(xp->waitForDatagrams(136));
    const auto all = xp->datagrams();
    ASSERT_EQ(all.size(), 136);
    for (int i = 0; i < 136; ++i) {
        EXPECT_EQ(all[i].bytes, *buildSelPacket("USEL", i));
        EXPECT_EQ(all[i].senderPort, localPort);
    }
    xp->clear();
    seen = 0;
    T.NoUsel = 1;
    CommandStopAll();
    SendDSEL(1);
    EXPECT_EQ(nextDatagram(), hex("4453454C3001000000"));
    EXPECT_EQ(xp->datagrams().size(), 1);
}

TEST_F(SimlinkSenders, RebindingSendKeepsWaitingDatagrams)
{
    open();
    defineFunction(51, 4, 3, 0);
    int16_t port = openPort(51);
    EnableReadSimPort(port);
    nextDatagram();  // the DSEL
    // A value waits in the socket while a USEL goes out: it must still be read.
    xp->sendData(localPort, {{3, {12.5f, 0, 0, 0, 0, 0, 0, 0}}});
    SendUSEL(9);
    EXPECT_EQ(nextDatagram(), hex("5553454C3009000000"));
    ASSERT_TRUE(waitFor([] { return PortSingleValue[0] == 12.5f; }));
    EXPECT_EQ(PacketCounter, 1);
}

TEST_F(SimlinkSenders, ClosedSocketIsBoundByRebindingSendOnly)
{
    open();
    CloseUDP();
    EXPECT_FALSE(WinsockUDP().isBound());
    SendDataFloat(1, 0, 1.0f);  // a plain send on a closed socket sends nothing
    SendDSEL(4);                // a re-binding send binds first
    EXPECT_EQ(nextDatagram(), hex("4453454C3004000000"));
    EXPECT_EQ(xp->datagrams().at(0).senderPort, localPort);
    EXPECT_TRUE(WinsockUDP().isBound());
    EXPECT_EQ(WinsockUDP().LocalPort(), localPort);
}

TEST_F(SimlinkSenders, AddressWithLeadingZerosIsDecimal)
{
    T.RemoteHostText = QStringLiteral("127.000.000.001");
    open();
    EXPECT_EQ(SimulatorAddress, QHostAddress(QStringLiteral("127.0.0.1")));
    SendUSEL(1);
    EXPECT_EQ(nextDatagram(), hex("5553454C3001000000"));
    T.RemoteHostText = QStringLiteral("192.168.001.010");
    OpenUDP();
    EXPECT_EQ(SimulatorAddress, QHostAddress(QStringLiteral("192.168.1.10")));
}

TEST_F(SimlinkSenders, OpenFailuresAreReported)
{
    const std::vector<std::pair<QString, QString>> bad = {
        {QStringLiteral("LocalPortText"), QStringLiteral("abc")},
        {QStringLiteral("RemotePortText"), QStringLiteral("")},
        {QStringLiteral("LocalPortText"), QStringLiteral("70000")},
    };
    for (const auto& [field, text] : bad) {
        SCOPED_TRACE(field.toStdString() + "=" + text.toStdString());
        T.LocalPortText = QString::number(localPort);
        T.RemotePortText = QString::number(xp->port());
        (field == QLatin1String("LocalPortText") ? T.LocalPortText : T.RemotePortText) = text;
        boxes.clear();
        OpenUDP();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Error opening the LAN port: "))) << boxes.texts()[0].toStdString();
        EXPECT_FALSE(WinsockUDP().isBound());
    }
}

TEST_F(SimlinkSenders, RrefFailureReportsDumpsAndStops)
{
    open();
    CloseUDP();
    LocalPortNr = 70000;  // no socket can bind this
    SendXplaneRREF(QStringLiteral("sim/x"), 1, 300, 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Error sending RREF: ")));
    ASSERT_EQ(hooks.dumps.size(), 1);
    EXPECT_EQ(hooks.dumps[0].reason, QStringLiteral("UDP Sending RREF, Ident: "));
    EXPECT_EQ(hooks.dumps[0].code, 300);
    EXPECT_EQ(hooks.stops, 1);
    // USEL failing the same way stays silent.
    SendUSEL(1);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(hooks.stops, 1);
}

TEST(SimlinkBytes, ConversionsRoundTrip)
{
    uint8_t b[4];
    SingleToBytes(-999.0f, b[0], b[1], b[2], b[3]);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(b), 4), hex("00C079C4"));
    float v = 0;
    BytesToSingle(0x00, 0x00, 0xDD, 0x42, v);
    EXPECT_EQ(v, 110.5f);
    QByteArray t;
    LongToBytes4(-1, t);
    EXPECT_EQ(t, hex("FFFFFFFF"));
    LongToBytes4(0x01020304, t);
    EXPECT_EQ(t, hex("04030201"));
}

TEST_F(SimlinkSenders, AHostNameThatDoesNotResolveIsLookedUpOnceAndSendsEndSilently)
{
    HeldResolver resolver{QHostAddress()};
    T.RemoteHostText = QStringLiteral("no-such-host.invalid");
    OpenUDP();   // the set-up looks the name up and says so once it has the answer
    ASSERT_TRUE(waitFor([&] { return boxes.count() >= 1; }));
    EXPECT_EQ(boxes.texts()[0], QStringLiteral("Error opening the LAN port: Host not found: \"no-such-host.invalid\""));
    boxes.clear();

    // A close-down and every other sender: no lookup, no message, no datagram, no stop.
    SendXplaneRREF(QStringLiteral("sim/a"), 5, 1, 1);
    SendXplaneRREF(QStringLiteral("sim/b"), 5, 2, 1);
    ClearAllRREF();
    CommandStopAll();
    SendDSEL(3);
    SendDataFloat(3, 0, 1.0f);
    SendDataInt(3, 0, 1);
    SendDataChar(65);
    SendXplaneCommand(QStringLiteral("#0:sim/none\r\n"), 0);
    SendXplaneDREF(QStringLiteral("sim/none"), 1.0f);
    // The start window's wait cycle: the name is not looked up again, nor told again.
    retryOpenUDP();
    settle(50);
    EXPECT_EQ(resolver.names(), QStringList{QStringLiteral("no-such-host.invalid")});
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(hooks.dumps.isEmpty());
    EXPECT_EQ(hooks.stops, 0);
    EXPECT_TRUE(xp->datagrams().isEmpty());

    // With the name put right and set again, the link works.
    T.RemoteHostText = QStringLiteral("127.0.0.1");
    resolveSimulatorHost(true);
    SendUSEL(7);
    EXPECT_EQ(nextDatagram(), hex("5553454C3007000000"));
}

TEST_F(SimlinkSenders, ARetryThatFailsTheSameWaySaysNothingNew)
{
    T.LocalPortText = QStringLiteral("abc");
    for (int retry = 0; retry < 4; ++retry)
        retryOpenUDP();
    ASSERT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(boxes.texts()[0], QStringLiteral("Error opening the LAN port: Invalid local port number: \"abc\""));

    // Another cause is told.
    T.LocalPortText = QStringLiteral("70000");
    retryOpenUDP();
    retryOpenUDP();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.texts()[1].endsWith(QStringLiteral("\"70000\"")));

    // Each asked-for opening and each setting of the endpoint tells it once more.
    OpenUDP();
    retryOpenUDP();
    EXPECT_EQ(boxes.count(), 3);
    resolveSimulatorHost(true);
    retryOpenUDP();
    retryOpenUDP();
    EXPECT_EQ(boxes.count(), 4);

    // Once the link has opened, the same failure later is news again.
    T.LocalPortText = QString::number(localPort);
    retryOpenUDP();
    ASSERT_TRUE(WinsockUDP().isBound());
    T.LocalPortText = QStringLiteral("70000");
    retryOpenUDP();
    EXPECT_EQ(boxes.count(), 5) << boxes.texts().join(" | ").toStdString();
}

TEST_F(SimlinkSenders, AHostNameIsLookedUpWithoutHoldingTheProgramAndTheSubscriptionsFollowTheAnswer)
{
    HeldResolver resolver;   // a name server that says nothing until told
    T.RemoteHostText = QStringLiteral("xplane.lan");
    xp->setDataref(QStringLiteral("sim/a"), 42.0f);
    QElapsedTimer took;
    took.start();
    OpenUDP();
    SendXplaneRREF(QStringLiteral("sim/a"), 5, 1, 1);
    SendDSEL(3);
    SendUSEL(4);
    OpenUDP();
    // The held name server never answers here: a program that waited for it would stand
    // for its whole lookup deadline, seconds, not the moments of a busy machine.
    EXPECT_LT(took.elapsed(), 5000) << "the program waited for the name server";
    settle(50);
    EXPECT_TRUE(WinsockUDP().isBound());
    EXPECT_EQ(boxes.count(), 0) << "a lookup still under way is no failure";
    EXPECT_TRUE(xp->datagrams().isEmpty());
    EXPECT_EQ(resolver.names(), QStringList{QStringLiteral("xplane.lan")});

    // The answer: what was subscribed goes out now, and its value comes back.
    resolver.answerAll(QHostAddress(QHostAddress::LocalHost));
    ASSERT_TRUE(waitFor([&] { return xp->subscriptions().size() == 1; })) << "the subscription never reached X-Plane";
    EXPECT_EQ(xp->subscriptions()[0].name, QStringLiteral("sim/a"));
    EXPECT_EQ(xp->subscriptions()[0].frequency, 5);
    // Its value is taken as the simulator's.
    EXPECT_TRUE(waitFor([&] { return UdpRxBuffer == FakeXPlane::rrefDatagram({{1, 42.0f}}); }));
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(" | ").toStdString();
}
