#include "platform/CommPort.h"

#include "support/TempDirFixture.h"
#include "support/WaitFor.h"
#include "peers/SimUnit.h"

#include <QFile>
#include <QSerialPort>
#include <functional>
#include <termios.h>

namespace {

class PlatformCommPort : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        ASSERT_TRUE(unit.isValid());
        mapPort(3, unit.slavePath());
    }

    // Points port numbers at devices the way the program reads them.
    void mapPort(int n, const QString& path)
    {
        QFile f(QStringLiteral("ComPorts.cfn"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QStringLiteral("%1,\"%2\"\r\n").arg(n).arg(path).toLatin1());
    }

    void openPort(CommPort& p, int rThreshold = 25, int inputLen = 25)
    {
        p.setCommPort(3);
        p.setSettings(QStringLiteral("38400,N,8,2"));
        p.setRThreshold(rThreshold);
        p.setInputLen(inputLen);
        p.setPortOpen(true);
    }

    SimUnit unit;
};

QByteArray pattern(int n, int start = 0)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((start + i * 37) & 0xFF));
    return b;
}

TEST_F(PlatformCommPort, OpensClosesAndReopensWithLineSettings)
{
    CommPort port;
    openPort(port);
    EXPECT_TRUE(port.PortOpen());
    EXPECT_EQ(port.devicePath(), unit.slavePath());

    termios t{};
    ASSERT_EQ(tcgetattr(unit.pty().slaveFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B38400));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & PARENB);

    port.setPortOpen(false);
    EXPECT_FALSE(port.PortOpen());
    port.setPortOpen(true);
    EXPECT_TRUE(port.PortOpen());
    port.Output(QByteArray("\x01\x02", 2));
    EXPECT_TRUE(waitFor([&] { return unit.received().size() == 2; }));
}

TEST_F(PlatformCommPort, OpenFailsOnMissingBusyOrAlreadyOpenPort)
{
    mapPort(4, tempPath() + QStringLiteral("/no-such-device"));
    CommPort missing;
    missing.setCommPort(4);
    EXPECT_THROW(missing.setPortOpen(true), CommError);
    EXPECT_FALSE(missing.PortOpen());

    CommPort first;
    openPort(first);
    EXPECT_THROW(first.setPortOpen(true), CommError) << "already open";
    EXPECT_TRUE(first.PortOpen());

    CommPort second;
    second.setCommPort(3);
    EXPECT_THROW(second.setPortOpen(true), CommError) << "in use by another control";
    EXPECT_FALSE(second.PortOpen());

    // Once released, the port can be taken.
    first.setPortOpen(false);
    EXPECT_NO_THROW(second.setPortOpen(true));
}

TEST_F(PlatformCommPort, RejectsMalformedSettings)
{
    CommPort port;
    for (const char* bad : {"38400,N,8", "fast,N,8,2", "38400,X,8,2", "38400,N,9,2", "38400,N,8,3"})
        EXPECT_THROW(port.setSettings(QString::fromLatin1(bad)), CommError) << bad;
    EXPECT_NO_THROW(port.setSettings(QStringLiteral("9600,e,7,1")));
    EXPECT_EQ(port.Settings(), QStringLiteral("9600,e,7,1"));
}

TEST_F(PlatformCommPort, PortNumbersMapThroughFileElseUsbDevices)
{
    EXPECT_EQ(serialDeviceFor(3), unit.slavePath());
    EXPECT_EQ(serialDeviceFor(1), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(serialDeviceFor(16), QStringLiteral("/dev/ttyUSB15"));
    QFile::remove(QStringLiteral("ComPorts.cfn"));
    EXPECT_EQ(serialDeviceFor(3), QStringLiteral("/dev/ttyUSB2"));
}

TEST_F(PlatformCommPort, OneReadOfFourBlocksRaisesFourEvents)
{
    CommPort port;
    openPort(port);
    QList<QByteArray> blocks;
    QObject::connect(&port, &CommPort::OnComm, [&] {
        EXPECT_EQ(port.CommEvent(), 2);
        blocks.append(port.Input());
    });
    const QByteArray sent = pattern(100);
    ASSERT_TRUE(unit.write(sent));
    ASSERT_TRUE(waitFor([&] { return blocks.size() >= 4; }));
    ASSERT_EQ(blocks.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(blocks[i], sent.mid(i * 25, 25)) << "block " << i;
    EXPECT_EQ(port.InBufferCount(), 0);
}

TEST_F(PlatformCommPort, BlockDribbledByteByByteRaisesOneEvent)
{
    CommPort port;
    openPort(port);
    int events = 0;
    QByteArray got;
    QObject::connect(&port, &CommPort::OnComm, [&] {
        ++events;
        got = port.Input();
    });
    const QByteArray sent = pattern(25, 7);
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(unit.write(sent.mid(i, 1)));
        if (i < 24) {
            ASSERT_TRUE(waitFor([&] { return port.InBufferCount() == i + 1; })) << "byte " << i;
            EXPECT_EQ(events, 0) << "a partial block waits for the rest";
        }
    }
    ASSERT_TRUE(waitFor([&] { return events == 1; }));
    EXPECT_EQ(got, sent);
}

TEST_F(PlatformCommPort, InputHandsOutAtMostInputLen)
{
    CommPort port;
    openPort(port, 0, 10);
    ASSERT_TRUE(unit.write(pattern(25)));
    ASSERT_TRUE(waitFor([&] { return port.InBufferCount() == 25; }));
    EXPECT_EQ(port.Input(), pattern(25).left(10));
    EXPECT_EQ(port.InBufferCount(), 15);
    port.setInputLen(0);
    EXPECT_EQ(port.Input(), pattern(25).mid(10));
}

TEST_F(PlatformCommPort, ZeroInBufferCountFlushesAndRestartsTheCount)
{
    CommPort port;
    openPort(port);
    int events = 0;
    QObject::connect(&port, &CommPort::OnComm, [&] { ++events; });
    ASSERT_TRUE(unit.write(pattern(10)));
    ASSERT_TRUE(waitFor([&] { return port.InBufferCount() == 10; }));
    port.setInBufferCount(0);
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_TRUE(port.Input().isEmpty());

    // The flushed bytes don't count towards the next block.
    ASSERT_TRUE(unit.write(pattern(15)));
    ASSERT_TRUE(waitFor([&] { return port.InBufferCount() == 15; }));
    EXPECT_EQ(events, 0);
    ASSERT_TRUE(unit.write(pattern(10)));
    ASSERT_TRUE(waitFor([&] { return events == 1; }));
}

TEST_F(PlatformCommPort, OutputKeepsEveryByteAndCarrierReadsFalseOnPty)
{
    CommPort port;
    openPort(port);
    QByteArray frame;
    for (int i = 0; i < 256; ++i)
        frame.append(char(i));
    port.Output(frame);
    ASSERT_TRUE(waitFor([&] { return unit.received().size() >= frame.size(); }));
    EXPECT_EQ(unit.received(), frame);
    EXPECT_EQ(port.OutBufferCount(), 0);
    EXPECT_FALSE(port.CDHolding());
    // Reading the carrier leaves the port usable.
    port.Output(QByteArray(1, '\xFF'));
    EXPECT_TRUE(waitFor([&] { return unit.received().size() == frame.size() + 1; }));
}

TEST_F(PlatformCommPort, OutputOnClosedPortFails)
{
    CommPort port;
    EXPECT_THROW(port.Output(QByteArray("x")), CommError);
    EXPECT_FALSE(port.CDHolding());
}

TEST_F(PlatformCommPort, ALossIsToldOnlyOfTheOpeningItHappenedTo)
{
    SimUnit other;
    ASSERT_TRUE(other.isValid());
    mapPort(4, other.slavePath());
    struct Case {
        const char* meanwhile;
        std::function<void(CommPort&)> act;
        bool told;
    };
    const Case cases[] = {
        {"nothing", [](CommPort&) {}, true},
        {"closed on purpose", [](CommPort& p) { p.setPortOpen(false); }, false},
        {"given another number", [](CommPort& p) { p.setCommPort(4); }, false},
        {"opened again on another device", [](CommPort& p) { p.setCommPort(4); p.setPortOpen(true); }, false},
    };
    int n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        SimUnit lost;
        ASSERT_TRUE(lost.isValid());
        mapPort(++n, lost.slavePath());
        CommPort port;
        port.setCommPort(n);
        port.setPortOpen(true);
        int told = 0;
        QObject::connect(&port, &CommPort::DeviceLost, [&told] { ++told; });
        // Runs right after the port found the loss, before the loss is told.
        auto* serial = port.findChild<QSerialPort*>();
        ASSERT_NE(serial, nullptr);
        bool found = false;
        QObject::connect(serial, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
            if (e != QSerialPort::ResourceError || found)
                return;
            found = true;
            c.act(port);
        });
        lost.hangUp();
        port.Output(QByteArray(1, '\x06'));   // the write finds the line gone
        ASSERT_TRUE(waitFor([&] { return found; }));
        if (c.told)
            EXPECT_TRUE(waitFor([&] { return told == 1; }));
        settle(50);
        EXPECT_EQ(told, c.told ? 1 : 0);
        port.setPortOpen(false);
    }
}

} // namespace
