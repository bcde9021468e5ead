#include "SimlinkFixture.h"

#include <QtEndian>

namespace {

QByteArray rrefRecord(uint16_t id, float v)
{
    QByteArray b(8, '\0');
    qToLittleEndian<quint16>(id, b.data());
    std::memcpy(b.data() + 4, &v, 4);
    return b;
}

}  // namespace

class SimlinkReceiver : public SimlinkFixture {
protected:
    void SetUp() override
    {
        SimlinkFixture::SetUp();
        open();
    }
    // Ports 0..n-1 on float functions bound to DATA group 3, value k = port number.
    void floatPorts(int n)
    {
        for (int k = 0; k < n; ++k) {
            defineFunction(51 + k, 4, 3, k % 8);
            EnableReadSimPort(openPort(51 + k));
        }
        xp->clear();
    }
};

TEST_F(SimlinkReceiver, RrefValuesLandInTheirPorts)
{
    floatPorts(3);
    feed(FakeXPlane::rrefDatagram({{0, 1.5f}, {2, -7.0f}}));  // 21 bytes, two values
    EXPECT_EQ(PortSingleValue[0], 1.5f);
    EXPECT_EQ(PortSingleValue[1], 0);
    EXPECT_EQ(PortSingleValue[2], -7.0f);
    EXPECT_EQ(PacketCounter, 1);
    EXPECT_EQ(UdpRxBuffer.size(), 21);
}

TEST_F(SimlinkReceiver, RrefIdentifier300)
{
    for (int k = 0; k <= 300; ++k) {
        defineFunction(51, 4);
        openPort(51);
    }
    feed(QByteArray("RREF\0", 5) + hex("2C010000") + hex("0000C03F"));
    EXPECT_EQ(PortSingleValue[300], 1.5f);
}

TEST_F(SimlinkReceiver, DataFillsTheTableAndEveryEnabledPort)
{
    floatPorts(8);
    defineFunction(60, 0, 4, 0);  // Byte on group 4
    defineFunction(61, 3, 4, 1);  // Long
    defineFunction(62, 1, 4, 2);  // Integer
    defineFunction(63, 4, 3, 0);  // Float, never enabled
    const int16_t b = openPort(60), l = openPort(61), w = openPort(62), off = openPort(63);
    for (int16_t p : {b, l, w})
        EnableReadSimPort(p);
    feed(FakeXPlane::dataDatagram({{3, {0, 1, 2, 3, 4, 5, 6, 7.5f}}}));  // 41 bytes
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(DataValue[3][k], k == 7 ? 7.5f : float(k));
        EXPECT_EQ(PortSingleValue[k], DataValue[3][k]);
    }
    EXPECT_EQ(PortSingleValue[off], 0);
    feed(FakeXPlane::dataDatagram({{4, {200.4f, 100000, -2.5f, 0, 0, 0, 0, 0}}, {3, {9, 9, 9, 9, 9, 9, 9, 9}}}));  // 77 bytes
    EXPECT_EQ(PortByteValue[b], 200);
    EXPECT_EQ(PortLongValue[l], 100000);
    EXPECT_EQ(PortIntValue[w], -2);
    EXPECT_EQ(PortSingleValue[0], 9);
    EXPECT_EQ(PacketCounter, 2);
}

TEST_F(SimlinkReceiver, ValueThatDoesNotFitSkipsOnlyItsPort)
{
    defineFunction(51, 0, 5, 0);  // Byte fed 300
    defineFunction(52, 4, 5, 1);
    const int16_t a = openPort(51), b = openPort(52);
    EnableReadSimPort(a);
    EnableReadSimPort(b);
    PortByteValue[a] = 17;
    feed(FakeXPlane::dataDatagram({{5, {300, 2.5f, 0, 0, 0, 0, 0, 0}}}));
    EXPECT_EQ(PortByteValue[a], 17);
    EXPECT_EQ(PortSingleValue[b], 2.5f);
    EXPECT_EQ(PacketCounter, 1);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SimlinkReceiver, HostileDatagramsStayInsideTheTables)
{
    floatPorts(2);
    struct Case {
        const char* name;
        QByteArray bytes;
        int counted;  // 1 = counted
    };
    const QByteArray group200 = FakeXPlane::dataDatagram({{200, {1, 1, 1, 1, 1, 1, 1, 1}}});
    const std::vector<Case> cases = {
        {"RREF id FF FF", QByteArray("RREF\0", 5) + rrefRecord(0xFFFF, 5), 1},
        {"RREF id beyond the table", QByteArray("RREF\0", 5) + rrefRecord(2, 5) + rrefRecord(32767, 5), 1},
        {"DATA group 200", group200, 1},
        {"10 bytes", QByteArray("RREF\0", 5) + hex("0000000000"), 1},
        {"17 bytes", QByteArray("RREF\0", 5) + rrefRecord(0, 5) + hex("01000000"), 1},
        {"59 bytes", FakeXPlane::dataDatagram({{3, {5, 5, 5, 5, 5, 5, 5, 5}}}) + QByteArray(18, '\x7f'), 1},
        {"3000 bytes of RREF", QByteArray("RREF\0", 5) + QByteArray(2995, '\x01'), 1},
        {"3000 bytes of DATA", QByteArray("DATA*", 5) + QByteArray(2995, '\xff'), 1},
        {"5 bytes", QByteArray("DATA*"), 0},
        {"DREF", QByteArray("DREF0") + QByteArray(504, '\0'), 1},
        {"unknown kind", QByteArray("XYZW0123456"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = PacketCounter;
        feed(c.bytes);
        EXPECT_EQ(PacketCounter - before, c.counted);
        EXPECT_EQ(PortCount, 2);
    }
    // Nothing hostile reached a port; the 59-byte DATA had one whole record (value 5).
    EXPECT_EQ(PortSingleValue[0], 5);
    EXPECT_EQ(PortSingleValue[1], 5);
    EXPECT_EQ(DataValue[3][0], 5);
    EXPECT_EQ(PortFunction.size(), 3u);
}

TEST_F(SimlinkReceiver, ShortRecordsAreNotRead)
{
    floatPorts(2);
    // 17 bytes: one whole record for port 1 and a partial one naming port 0.
    feed(QByteArray("RREF\0", 5) + rrefRecord(1, 2.0f) + hex("00000000"));
    EXPECT_EQ(PortSingleValue[1], 2.0f);
    EXPECT_EQ(PortSingleValue[0], 0);
}

TEST_F(SimlinkReceiver, OnlyTheSimulatorAddressIsHeard)
{
    floatPorts(1);
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    const int before = arrivals;
    stranger.writeDatagram(FakeXPlane::rrefDatagram({{0, 99.0f}}), QHostAddress::LocalHost, localPort);
    ASSERT_TRUE(waitFor([&] { return arrivals > before; }));
    EXPECT_EQ(ForeignPacketCounter, 1);
    EXPECT_EQ(PacketCounter, 0);
    EXPECT_EQ(PortSingleValue[0], 0);
    // The same from the simulator's address is taken, from whatever port it comes.
    feed(FakeXPlane::rrefDatagram({{0, 99.0f}}));
    EXPECT_EQ(PortSingleValue[0], 99.0f);
    EXPECT_EQ(PacketCounter, 1);
}

TEST_F(SimlinkReceiver, PausedDatagramsWaitForTheConsole)
{
    floatPorts(1);
    UdpPause = 1;
    feed(FakeXPlane::rrefDatagram({{0, 3.0f}}));
    feed(QByteArray("DAT"));
    EXPECT_EQ(PortSingleValue[0], 0);
    EXPECT_EQ(PacketCounter, 2);
    EXPECT_EQ(UdpTestPending, 1);
    EXPECT_EQ(UdpRxBuffer, QByteArray("DAT"));
}

TEST_F(SimlinkReceiver, SubscriptionTable)
{
    SendXplaneRREF(QStringLiteral("sim/a"), 2, 7, 1);
    SendXplaneRREF(QStringLiteral("sim/b"), 2, 7, 1);
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("RREF Indent: 7, already used for: sim/a")));
    EXPECT_EQ(RrefCount, 1);
    SendXplaneRREF(QStringLiteral("sim/c"), 0, 8, 1);  // frequency 0: not entered
    SendXplaneRREF(QStringLiteral("sim/d"), 4, 9, 0);  // mode 0: not entered
    SendXplaneRREF(QStringLiteral("sim/e"), 1, 10, 1);
    SendXplaneRREF(QStringLiteral("sim/f"), 1, 11, 1);
    EXPECT_EQ(RrefCount, 3);
    ASSERT_TRUE(xp->waitForDatagrams(5));
    EXPECT_EQ(xp->datagrams().size(), 5);  // the duplicate sent nothing
    xp->clear();
    seen = 0;
    ClearAllRREF();
    ASSERT_TRUE(xp->waitForDatagrams(3));
    EXPECT_EQ(xp->datagrams().at(0).bytes, buildRref(QStringLiteral("sim/a"), 0, 7));
    EXPECT_EQ(xp->datagrams().at(2).bytes, buildRref(QStringLiteral("sim/f"), 0, 11));
    EXPECT_EQ(RrefCount, 0);
    EXPECT_EQ(RrefIndex.size(), 1u);
    xp->clear();
    ClearAllRREF();
    SendUSEL(1);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(xp->datagrams().at(0).bytes, *buildSelPacket("USEL", 1));
}

TEST_F(SimlinkReceiver, SocketErrorReportsDumpsAndStops)
{
    emit WinsockUDP().Error(10054, QStringLiteral("Connection reset"));
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("Error reading data via UDP: Connection reset\r\nErrorcode= 10054")));
    ASSERT_EQ(hooks.dumps.size(), 1);
    EXPECT_EQ(hooks.dumps[0].reason, QStringLiteral("UDP Error, Stopcode: "));
    EXPECT_EQ(hooks.dumps[0].code, 10054);
    EXPECT_EQ(hooks.stops, 1);
}

TEST_F(SimlinkReceiver, ABurstToNoHostEndsQuietly)
{
    // The stop would send the burst again, as the run window's does through CloseAllPorts.
    simlinkHooks.stopRun = [this] {
        ++hooks.stops;
        CommandStopAll();
    };
    T.RemoteHostText.clear();   // no simulator address set up
    OpenUDP();
    ASSERT_EQ(boxes.count(), 1);   // the set-up says so, once
    boxes.clear();
    CommandStopAll();
    settle(100);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(hooks.dumps.isEmpty());
    EXPECT_EQ(hooks.stops, 0);
    EXPECT_TRUE(xp->datagrams().isEmpty());
}

TEST_F(SimlinkReceiver, RefusedByAnAbsentPeerIsNoError)
{
    // Nobody listens on the remote port: Linux answers with ICMP port unreachable.
    T.RemotePortText = QString::number(freeUdpPort());
    open();
    SendUSEL(1);
    SendDSEL(2);
    SendDataFloat(1, 0, 1);
    feed(FakeXPlane::rrefDatagram({}));
    SendUSEL(3);
    feed(QByteArray("DREF0aaaaa"));
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(hooks.stops, 0);
    EXPECT_EQ(PacketCounter, 1);  // the 5-byte RREF is below 6
}
