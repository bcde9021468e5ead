#include "platform/UdpControl.h"

#include "support/HeldResolver.h"
#include "support/WaitFor.h"
#include "peers/FakeXPlane.h"
#include "peers/Stress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUdpSocket>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class PlatformUdp : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(xp.isBound()); }

    void aimAtSim(UdpControl& u, const QString& host = QStringLiteral("127.0.0.1"))
    {
        u.setRemoteHost(host);
        u.setRemotePort(xp.port());
    }

    FakeXPlane xp;
};

TEST_F(PlatformUdp, EveryDatagramLeavesFromTheBoundPort)
{
    for (const char* host : {"127.0.0.1", "127.000.000.001", "localhost"}) {
        xp.clear();
        UdpControl u;
        aimAtSim(u, QString::fromLatin1(host));
        u.Bind(0);
        ASSERT_TRUE(u.isBound());
        ASSERT_GT(u.LocalPort(), 0);
        u.SendData("one");
        u.SendData(QByteArray("t\0o", 3));
        u.SendData("three");
        ASSERT_TRUE(xp.waitForDatagrams(3)) << host;
        const auto got = xp.datagrams();
        ASSERT_EQ(got.size(), 3);
        EXPECT_EQ(got[1].bytes, QByteArray("t\0o", 3));
        for (const auto& d : got)
            EXPECT_EQ(d.senderPort, u.LocalPort()) << host;
    }
}

TEST_F(PlatformUdp, SendWhileClosedSendsNothing)
{
    UdpControl u;
    aimAtSim(u);
    u.SendData("never bound");
    u.Bind(0);
    u.SendData("A");
    ASSERT_TRUE(xp.waitForDatagrams(1));
    u.Close();
    EXPECT_FALSE(u.isBound());
    u.SendData("B");

    // A marker from elsewhere shows everything sent before it has arrived.
    UdpControl marker;
    aimAtSim(marker);
    marker.Bind(0);
    marker.SendData("MARK");
    ASSERT_TRUE(xp.waitForDatagrams(2));
    const auto got = xp.datagrams();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].bytes, "A");
    EXPECT_EQ(got[1].bytes, "MARK");
}

TEST_F(PlatformUdp, LongDatagramIsCutTo2048AndTheNextOneIsWhole)
{
    UdpControl u;
    u.Bind(0);
    QList<QByteArray> got;
    QList<int> totals;
    QObject::connect(&u, &UdpControl::DataArrival, [&](int total) {
        totals.append(total);
        got.append(u.GetData());
    });
    QByteArray big(3000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    xp.sendRaw(quint16(u.LocalPort()), big);
    xp.sendRaw(quint16(u.LocalPort()), "RREF\0next");
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].size(), 2048);
    EXPECT_EQ(got[0], big.left(2048));
    EXPECT_EQ(got[1], QByteArray("RREF\0next"));
    EXPECT_EQ(u.lastSenderPort(), xp.port());
    EXPECT_EQ(u.lastSenderAddress(), QHostAddress(QHostAddress::LocalHost));
}

TEST_F(PlatformUdp, OneArrivalPerDatagramEvenWhenTheHandlerTakesNothing)
{
    UdpControl u;
    u.Bind(0);
    int events = 0;
    QList<QByteArray> taken;
    QObject::connect(&u, &UdpControl::DataArrival, [&](int) {
        // Only every other datagram is taken; the others must not stall the rest.
        if (++events % 2 == 0)
            taken.append(u.GetData());
    });
    for (int i = 1; i <= 6; ++i)
        xp.sendRaw(quint16(u.LocalPort()), QByteArray::number(i));
    ASSERT_TRUE(waitFor([&] { return events == 6; }));
    EXPECT_EQ(taken, (QList<QByteArray>{"2", "4", "6"}));
}

TEST_F(PlatformUdp, UnreachablePeerRaisesNoError)
{
    quint16 deadPort;
    {
        QUdpSocket s;
        ASSERT_TRUE(s.bind(QHostAddress::LocalHost, 0));
        deadPort = s.localPort();
    }
    UdpControl u;
    int errors = 0;
    QObject::connect(&u, &UdpControl::Error, [&](int, const QString&) { ++errors; });
    u.setRemoteHost(QStringLiteral("127.0.0.1"));
    u.setRemotePort(deadPort);
    u.Bind(0);
    int arrivals = 0;
    QObject::connect(&u, &UdpControl::DataArrival, [&](int) {
        ++arrivals;
        u.GetData();
    });
    for (int i = 0; i < 3; ++i)
        u.SendData("lost");
    // Round trips through the sim let the ICMP answers come in first.
    for (int i = 0; i < 3; ++i) {
        xp.sendRaw(quint16(u.LocalPort()), "ping");
        ASSERT_TRUE(waitFor([&] { return arrivals == i + 1; }));
        u.SendData("lost again");
    }
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(u.isBound());
}

TEST_F(PlatformUdp, BindFailsOnBadOrTakenPort)
{
    UdpControl u;
    EXPECT_THROW(u.Bind(70000), UdpError);
    EXPECT_THROW(u.Bind(xp.port()), UdpError);
    EXPECT_FALSE(u.isBound());
    u.Bind(0);
    const int port = u.LocalPort();
    // A second control on a port in use fails instead of sharing its datagrams.
    UdpControl other;
    EXPECT_THROW(other.Bind(port), UdpError);
    u.Close();
    u.Bind(port);
    EXPECT_EQ(u.LocalPort(), port);
}

TEST_F(PlatformUdp, SendErrorsArriveAfterTheCallOnceForABurst)
{
    UdpControl u;
    aimAtSim(u);
    u.Bind(0);
    // No datagram can be this long: every send fails.
    const QByteArray tooLong(70000, 'x');
    QList<int> errors;
    bool inSend = false;
    bool raisedInside = false;
    QObject::connect(&u, &UdpControl::Error, [&](int number, const QString&) {
        raisedInside = raisedInside || inSend;
        errors.append(number);
        // A handler that sends again through the failing link does not re-enter.
        u.SendData(tooLong);
    });
    inSend = true;
    for (int i = 0; i < 136; ++i)
        u.SendData(tooLong);
    inSend = false;
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !errors.isEmpty(); }));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(raisedInside);
    EXPECT_EQ(errors, QList<int>{int(QAbstractSocket::DatagramTooLargeError)});

    // A later failure is reported again.
    u.SendData(tooLong);
    ASSERT_TRUE(waitFor([&] { return errors.size() == 2; }));
    EXPECT_TRUE(xp.datagrams().isEmpty());
}

TEST_F(PlatformUdp, AHostThatDidNotResolveGetsNothingAndRaisesNothing)
{
    UdpControl u;
    u.setRemoteAddress(QHostAddress(), QStringLiteral("no-such-host.invalid"));
    u.setRemotePort(xp.port());
    u.Bind(0);
    int errors = 0;
    QObject::connect(&u, &UdpControl::Error, [&](int, const QString&) { ++errors; });
    for (int i = 0; i < 136; ++i)
        u.SendData("USEL");
    settle(50);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(xp.datagrams().isEmpty());
    EXPECT_TRUE(u.isBound());
}

TEST(PlatformUdpHost, DottedQuadsAreDecimalWhateverTheirZeros)
{
    struct Case {
        const char* text;
        const char* address;
    };
    const Case cases[] = {
        {"127.000.000.001", "127.0.0.1"},
        {"010.008.009.255", "10.8.9.255"},
        {" 192.168.1.20 ", "192.168.1.20"},
        {"localhost", "127.0.0.1"},
        {"::1", "::1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(literalHostAddress(QString::fromLatin1(c.text)), QHostAddress(QString::fromLatin1(c.address))) << c.text;
    EXPECT_TRUE(literalHostAddress(QString()).isNull());
    EXPECT_TRUE(literalHostAddress(QStringLiteral("xplane.lan")).isNull()) << "a name is no literal";
}

TEST_F(PlatformUdp, ANamedHostGetsNothingUntilItsLookupAnswersAndAStaleAnswerIsIgnored)
{
    HeldResolver resolver;
    UdpControl u;
    u.Bind(0);
    u.setRemotePort(xp.port());
    u.setRemoteHost(QStringLiteral("xplane.lan"));
    u.SendData("before the answer");
    settle(50);
    EXPECT_TRUE(xp.datagrams().isEmpty());
    EXPECT_EQ(resolver.names(), QStringList{QStringLiteral("xplane.lan")});

    resolver.answerAll(QHostAddress(QHostAddress::LocalHost));
    u.SendData("after");
    ASSERT_TRUE(xp.waitForDatagrams(1));
    EXPECT_EQ(xp.datagrams()[0].bytes, QByteArray("after"));

    // The user goes back to a literal address before a late answer arrives: it stays.
    u.setRemoteHost(QStringLiteral("third.lan"));
    u.setRemoteHost(QStringLiteral("127.0.0.1"));
    resolver.answerAll(QHostAddress(QStringLiteral("192.0.2.1")));
    xp.clear();
    u.SendData("literal");
    ASSERT_TRUE(xp.waitForDatagrams(1)) << "a stale answer replaced the address";
}

TEST_F(PlatformUdp, SimAnswersSubscriptionsWithTheirIdentifier)
{
    UdpControl u;
    aimAtSim(u);
    u.Bind(0);
    QList<QByteArray> got;
    QObject::connect(&u, &UdpControl::DataArrival, [&](int) { got.append(u.GetData()); });
    auto subscribe = [&](qint32 freq, qint32 id, const QByteArray& name) {
        QByteArray b("RREF");
        b.append('\0');
        b.append(reinterpret_cast<const char*>(&freq), 4);
        b.append(reinterpret_cast<const char*>(&id), 4);
        QByteArray n = name;
        n.resize(400, '\0');
        u.SendData(b + n);
    };
    xp.setDataref(QStringLiteral("sim/cockpit/misc/barometer_setting"), 29.92f);
    subscribe(5, 7, "sim/cockpit/misc/barometer_setting");
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    ASSERT_EQ(got[0].size(), 13);
    EXPECT_EQ(got[0].left(9), QByteArray("RREF\0\x07\0\0\0", 9));
    float v = 0;
    std::memcpy(&v, got[0].constData() + 9, 4);
    EXPECT_EQ(v, 29.92f);

    subscribe(5, 9, "sim/flightmodel/position/indicated_airspeed");
    ASSERT_TRUE(waitFor([&] { return xp.subscriptions().size() == 2; }));
    xp.setDataref(QStringLiteral("sim/flightmodel/position/indicated_airspeed"), 110.5f);
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], FakeXPlane::rrefDatagram({{9, 110.5f}}));

    subscribe(0, 9, "sim/flightmodel/position/indicated_airspeed");
    ASSERT_TRUE(waitFor([&] { return xp.subscriptions().size() == 1; }));
    EXPECT_EQ(xp.subscriptions()[0].id, 7);
}

} // namespace

namespace {

// A control that takes every datagram, as the program's receiver does, and notes the
// ones of a slow stream sent after a load.
struct Reception {
    explicit Reception(UdpControl& u) : control(u)
    {
        QObject::connect(&u, &UdpControl::DataArrival, [this](int) {
            const QByteArray d = control.GetData();
            ++received;
            if (d.startsWith("SLOW"))
                slow.append(d);
        });
    }
    // Sends n datagrams, one at a time, each after the one before has arrived; the
    // number that arrived. A flood's backlog may still fill the socket's queue, which
    // drops what comes meanwhile: a first datagram is sent again until it arrives.
    int slowStream(quint16 port, int n)
    {
        QUdpSocket sender;
        const QByteArray first = "SLOW first";
        QElapsedTimer resend;
        const bool resumed = waitFor(
            [&] {
                if (slow.contains(first))
                    return true;
                if (!resend.isValid() || resend.elapsed() > 200) {
                    sender.writeDatagram(first, QHostAddress(QHostAddress::LocalHost), port);
                    resend.start();
                }
                return false;
            },
            30000);
        if (!resumed)
            return -1;
        for (int i = 0; i < n; ++i) {
            const QByteArray d = "SLOW " + QByteArray::number(i);
            sender.writeDatagram(d, QHostAddress(QHostAddress::LocalHost), port);
            if (!waitFor([&] { return slow.contains(d); }))
                return i;
        }
        return n;
    }
    UdpControl& control;
    long received = 0;
    QList<QByteArray> slow;
};

} // namespace

TEST_F(PlatformUdp, ReceptionGoesOnAfterAFloodAndBesideABusyNeighbour)
{
    UdpControl u;
    u.Bind(0);
    const quint16 port = quint16(u.LocalPort());
    Reception r(u);
    const QByteArray rref = FakeXPlane::rrefDatagram({{1, 2.5f}});

    {
        SCOPED_TRACE("flood as fast as the loopback goes");
        UdpFlood flood(port, rref, 0, 1500);
        waitFor([&] { return !flood.isRunning(); });
        flood.stop();
        EXPECT_GT(r.received, 0);
        EXPECT_EQ(r.slowStream(port, 20), 20);
    }
    {
        SCOPED_TRACE("10,000 a second with a busy process on our core");
        BusyNeighbour busy;
        ASSERT_TRUE(busy.isRunning());
        UdpFlood flood(port, rref, 10000, 2000);
        waitFor([&] { return !flood.isRunning(); });
        flood.stop();
        EXPECT_EQ(r.slowStream(port, 20), 20);
    }
    {
        SCOPED_TRACE("a flood from a stranger");
        UdpFlood flood(port, "junk from elsewhere", 0, 1000);
        waitFor([&] { return !flood.isRunning(); });
        flood.stop();
        EXPECT_EQ(r.slowStream(port, 20), 20);
    }
}

TEST_F(PlatformUdp, AFloodLeavesTimersTheirTurn)
{
    UdpControl u;
    u.Bind(0);
    Reception r(u);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    // A flood that holds the loop lets no tick through while it lasts; this one lasts
    // until the ticks have come.
    UdpFlood flood(quint16(u.LocalPort()), FakeXPlane::rrefDatagram({{1, 2.5f}}));
    ASSERT_TRUE(waitFor([&] { return r.received > 0; }));
    ticks = 0;
    EXPECT_TRUE(waitFor([&] { return ticks >= 20; }, 30000)) << ticks << " ticks in the flood";
    EXPECT_TRUE(flood.isRunning());
    flood.stop();
}
