// Reply blocks arriving on the gauge-bus line (a pseudo-terminal whose other end is a
// simulated unit), through the run window's receive event, checked on the simulated X-Plane.
#include "gaugebus/ReplyTestKit.h"
#include "gaugebus/Serial.h"
#include "gaugebus/ui/frmStatus.h"
#include "platform/CommPort.h"
#include "peers/SimUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace replykit;

namespace {

class ReplyDecoderPty : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        previousDir = QDir::currentPath();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        ASSERT_TRUE(unit.isValid());
        QFile map(QStringLiteral("ComPorts.cfn"));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write(QStringLiteral("1,\"%1\"\r\n").arg(unit.slavePath()).toLatin1());
        map.close();
        resetBusState();
        T.ComPortBus = 1;
        status = Forms::get<frmStatus>();
        OpenSerialPorts();
        ASSERT_TRUE(status->MSComm1.PortOpen());
        status->enterRunMode();
        // The run window hands well-formed blocks to the decoder; another test may have
        // emptied that hook.
        DecodeReplyBlock = decodeReplyBlock;
        // Whatever the window sent while it was set up is not part of the test: drain it
        // up to a marker datagram.
        SendDataFloat(251, 0, 2.5f);
        ASSERT_TRUE(waitFor([&] {
            for (const auto& d : xp->datagrams())
                if (dataGroup(d.bytes) == 251) return true;
            return false;
        }));
        xp->clear();
    }
    void TearDown() override
    {
        status->enterConfigMode();
        CloseSerialPorts();
        resetBusState();
        QDir::setCurrent(previousDir);
        SimFixture::TearDown();
    }

    // Sends a block from the unit and waits until the receive event has taken it.
    void feed(const QByteArray& block)
    {
        installSender(block);
        ASSERT_TRUE(unit.write(block));
        ASSERT_TRUE(waitFor([&] { return InString == block.left(25); })) << block.toHex().constData();
    }

    QTemporaryDir dir;
    QString previousDir;
    SimUnit unit;
    frmStatus* status = nullptr;
};

TEST_F(ReplyDecoderPty, RadioKnobFrequencyReachesXPlane)
{
    const int id = 12;
    T.GaugeRecord[id].GaugeModel = 0;
    runTables.GaugePortA[id] = openDataPort(51, 96, 1);
    runTables.GaugePortB[id] = NoSimPort;
    QByteArray block = replyBlock(id, 110, 0, 'S', 'A');
    setWord(block, 7, 23450);
    feed(block);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    QByteArray expected = QByteArray::fromHex("44415441306000000000C079C4" "00E44046");
    for (int k = 2; k < 8; ++k) expected += QByteArray::fromHex("00C079C4");
    EXPECT_EQ(xp->datagrams().at(0).bytes.toHex(), expected.toHex());
    EXPECT_EQ(ReplyReceived, 1);
}

TEST_F(ReplyDecoderPty, InstrumentsOneAfterAnother)
{
    T.GaugeRecord[20].GaugeFunction2 = 55;
    runTables.GaugePortA[20] = openDataPort(55, 17, 2);            // heading
    runTables.GaugePortB[20] = NoSimPort;
    runTables.GaugePortA[21] = openDataPort(37, 98, 0);            // VOR 1 course
    runTables.GaugePortA[30] = openDataPort(26, 104, 0);           // transponder code
    runTables.GaugePortB[30] = runTables.GaugePortC[30] = runTables.GaugePortD[30] = NoSimPort;
    runTables.GaugePortD[40] = openDataPort(30, 99, 5);            // DME source
    runTables.StdPort[1] = openDataPort(1, 7, 0);                  // barometer

    QByteArray heading = replyBlock(20, 105, 0);
    setWord(heading, 10, 1080);
    QByteArray vor = replyBlock(21, 106, 0, 'A', 'C');
    setWord(vor, 7, 813);
    QByteArray xpdr = replyBlock(30, 112, 0, 'Y', 'X');
    xpdr[6] = char(0x12);
    xpdr[7] = char(0x34);
    xpdr[14] = char(1);
    QByteArray dme = replyBlock(40, 113, 0, 'D', 'S');
    dme[16] = char(4);
    QByteArray baro = replyBlock(50, 101, 2, 'P', 'P');
    setWord(baro, 7, 1013);

    for (const QByteArray& b : {heading, vor, xpdr, dme, baro}) feed(b);
    ASSERT_TRUE(xp->waitForDatagrams(5));
    const auto d = xp->datagrams();
    EXPECT_EQ(dataValue(d.at(0).bytes, 17, 2), 90.0f);
    EXPECT_EQ(dataValue(d.at(1).bytes, 98, 0), 90.0f);
    EXPECT_EQ(dataValue(d.at(2).bytes, 104, 0), 1234.0f);
    EXPECT_EQ(dataValue(d.at(3).bytes, 99, 5), 2.0f);
    EXPECT_FLOAT_EQ(dataValue(d.at(4).bytes, 7, 0), float(1013 / 33.86));
    EXPECT_EQ(runTables.DmeSeqNr, 2);
}

TEST_F(ReplyDecoderPty, AutopilotEngagesAndHoldsAltitude)
{
    for (int fn = 90; fn <= 99; ++fn) defineDataFunction(fn, 200 + fn - 90, 0);
    T.GaugeRecord[60].GaugePlate2 = 500;
    runTables.SimAltitude = 8000.0f;
    QByteArray ap = replyBlock(60, 124, 0, 'V', 'A');
    setWord(ap, 7, 6000);
    ap[21] = char(0x81);   // engaged, altitude mode
    ap[23] = char(1);
    feed(ap);
    ASSERT_TRUE(xp->waitForDatagrams(4));
    EXPECT_EQ(sentGroups(), (QList<int>{208, 200, 207, 209}));
    EXPECT_EQ(sentValues(), (QList<float>{6000, 2, 4, -500}));
    EXPECT_EQ(replyState.APCmd4Pending, 1);
    EXPECT_EQ(replyState.APCmd4Value, -500);
}

TEST_F(ReplyDecoderPty, MalformedBlocksChangeNothingAndTheLineResynchronises)
{
    const int id = 12;
    runTables.GaugePortA[id] = openDataPort(51, 96, 1);
    QByteArray good = replyBlock(id, 110, 0, 'S', 'A');
    setWord(good, 7, 23450);

    QByteArray wrongEnd = good;
    wrongEnd[24] = char(254);
    feed(wrongEnd);
    EXPECT_EQ(ReplyReceived, 0);

    QByteArray unknownId = good;
    unknownId[1] = char(99);        // no ports for this unit
    QByteArray unknownType = good;
    unknownType[2] = char(77);
    feed(unknownId);
    feed(unknownType);
    EXPECT_EQ(ReplyReceived, 1);   // well-formed: they count for the handshake
    ReplyReceived = 0;

    // A short block runs into the next one, which is then out of step and flushed.
    ASSERT_TRUE(unit.write(good.left(10)));
    ASSERT_TRUE(unit.write(good));
    ASSERT_TRUE(waitFor([&] { return InString == (good.left(10) + good).left(25); }));
    EXPECT_EQ(ReplyReceived, 0);
    expectQuietThenSentinel();

    // The line is in step again.
    xp->clear();
    feed(good);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 96, 1), 12345.0f);
}

TEST_F(ReplyDecoderPty, StoppedRunOnlyAnswersTheHandshake)
{
    const int id = 12;
    runTables.GaugePortA[id] = openDataPort(51, 96, 1);
    status->enterConfigMode();
    QByteArray good = replyBlock(id, 110, 0, 'S', 'A');
    feed(good);
    EXPECT_EQ(ReplyReceived, 1);
    expectQuietThenSentinel();
}

} // namespace
