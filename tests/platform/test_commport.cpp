#include "platform/CommPort.h"

#include "support/TempDirFixture.h"
#include "support/WaitFor.h"
#include "peers/SimUnit.h"

#include <QFile>
#include <QSerialPort>
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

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

// A handler the event loop serves in the same pass as the port's read notice but before it
// (notifiers are served in the order they were made, so make it before the port opens).
// It runs its action, then leaves errno at EAGAIN, as draining a socket does.
class HandlerBeforeReadNotice {
public:
    HandlerBeforeReadNotice()
    {
        if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0)
            return;
        notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            if (action_)
                action_();
            action_ = nullptr;
            char c;
            while (::read(fds_[0], &c, 1) > 0) {
            }
            ran_ = true;
        });
    }
    ~HandlerBeforeReadNotice()
    {
        notifier_.reset();
        for (int fd : fds_)
            if (fd >= 0)
                ::close(fd);
    }
    bool isValid() const { return notifier_ != nullptr; }
    bool ran() const { return ran_; }

    // Once the port's device holds input, wakes the loop for both at once.
    bool runOnInput(const QSerialPort& serial, std::function<void()> action)
    {
        pollfd p{int(serial.handle()), POLLIN, 0};
        if (::poll(&p, 1, 10000) != 1)
            return false;
        action_ = std::move(action);
        return ::write(fds_[1], "x", 1) == 1;
    }

private:
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> action_;
    bool ran_ = false;
};

// A port with what it reports: its serial port's errors (their texts are gone once the
// control has handled them) and the losses it tells.
struct WatchedPort {
    WatchedPort()
    {
        QObject::connect(&serial, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
            if (e != QSerialPort::NoError)
                errors.append(e);
        });
        QObject::connect(&port, &CommPort::DeviceLost, [this](const QString& why) { told << why; });
    }
    CommPort port;
    QSerialPort& serial = *port.findChild<QSerialPort*>();
    QList<QSerialPort::SerialPortError> errors;
    QStringList told;
};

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
        if (c.told) {
            EXPECT_TRUE(waitFor([&] { return told == 1; }));
        }
        settle(50);
        EXPECT_EQ(told, c.told ? 1 : 0);
        port.setPortOpen(false);
    }
}

TEST_F(PlatformCommPort, AReadNoticeThatFindsTheBytesTakenIsNoLoss)
{
    HandlerBeforeReadNotice other;
    ASSERT_TRUE(other.isValid());
    WatchedPort w;
    openPort(w.port, 0, 0);

    bool tookThem = false;
    ASSERT_TRUE(unit.write(pattern(3)));
    ASSERT_TRUE(other.runOnInput(w.serial, [&] {
        w.port.fetch();
        tookThem = w.port.InBufferCount() == 3;
    }));
    ASSERT_TRUE(waitFor([&] { return other.ran(); }));
    if (!tookThem)
        GTEST_SKIP() << "the event loop served the port's read notice first";
    // The port's notice of the same pass follows at once, reads nothing and takes the
    // errno left behind.
    if (!waitFor([&] { return !w.errors.isEmpty(); }, 5000) || w.errors[0] != QSerialPort::ResourceError)
        GTEST_SKIP() << "the late read notice did not end in a resource error";

    EXPECT_TRUE(w.port.PortOpen());
    EXPECT_FALSE(w.port.lost());
    // The port still reads what the unit sends.
    ASSERT_TRUE(unit.write(pattern(5, 9)));
    EXPECT_TRUE(waitFor([&] { return w.port.InBufferCount() == 8; }));
    EXPECT_EQ(w.port.Input(), pattern(3) + pattern(5, 9));
    EXPECT_TRUE(w.told.isEmpty());
}

TEST_F(PlatformCommPort, AHungUpLineIsLostThoughItsReadNoticeSaysTryAgain)
{
    // A hung-up terminal (an unplugged USB adapter) reads as empty, so Qt reports
    // whatever errno another call left.
    HandlerBeforeReadNotice other;
    ASSERT_TRUE(other.isValid());
    PtyPair line;
    ASSERT_TRUE(line.isValid());
    mapPort(5, line.slavePath());
    WatchedPort w;
    w.port.setCommPort(5);
    w.port.setPortOpen(true);

    ASSERT_TRUE(line.write(pattern(3)));
    // Closing the master side hangs up every open end of the line.
    ASSERT_TRUE(other.runOnInput(w.serial, [&] { line.closeMaster(); }));
    ASSERT_TRUE(waitFor([&] { return other.ran(); }));
    ASSERT_TRUE(waitFor([&] { return !w.errors.isEmpty(); }));

    EXPECT_FALSE(w.port.PortOpen());
    EXPECT_TRUE(w.port.lost());
    ASSERT_TRUE(waitFor([&] { return w.told.size() == 1; }));
    if (w.told[0] != qt_error_string(EAGAIN))
        GTEST_SKIP() << "the hung-up line told " << w.told[0].toStdString() << ", not try-again";
}

TEST_F(PlatformCommPort, AFullOutputWaitsForTheLineInsteadOfLosingTheDevice)
{
    PtyPair line;   // read only at the end, as a unit that stalls
    ASSERT_TRUE(line.isValid());
    mapPort(5, line.slavePath());
    WatchedPort w;
    w.port.setCommPort(5);
    w.port.setPortOpen(true);

    const QByteArray frame = pattern(256);
    QByteArray sent;
    for (int i = 0; i < 4096 && w.errors.isEmpty(); ++i) {
        ASSERT_NO_THROW(w.port.Output(frame));
        sent += frame;
    }
    if (w.errors.isEmpty())
        GTEST_SKIP() << "the line took 1 MB without filling";
    ASSERT_EQ(w.errors[0], QSerialPort::ResourceError);

    EXPECT_TRUE(w.port.PortOpen());
    EXPECT_FALSE(w.port.lost());
    ASSERT_NO_THROW(w.port.Output(frame));
    sent += frame;
    // Once the unit reads again, every byte goes out, in order.
    QByteArray got;
    ASSERT_TRUE(waitFor([&] {
        got += line.readAvailable();
        return got.size() >= sent.size();
    }));
    EXPECT_EQ(got, sent);
    EXPECT_TRUE(w.told.isEmpty());
}

} // namespace
