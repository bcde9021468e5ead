// bus-sim as a new user tries it: its help, a unit with a reply from the command line,
// and a change typed while it runs.
#include "WaitFor.h"
#include "devices/GaugeFrames.h"
#include "yokes/YokeLink.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

namespace {

class BusSimTool : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (sim_.state() != QProcess::NotRunning) {
            sim_.kill();
            sim_.waitForFinished(3000);
        }
    }

    // Starts bus-sim and opens the device it prints.
    bool start(const QStringList& args)
    {
        sim_.start(QStringLiteral(KAVIX_BUS_SIM), args);
        if (!sim_.waitForStarted(5000))
            return false;
        if (!waitFor([&] { return sim_.canReadLine(); }, 10000))
            return false;
        const QString path = QString::fromLocal8Bit(sim_.readLine()).trimmed();
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            return false;
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
        return true;
    }

    // Sends a frame and collects what comes back within ms, `length` bytes at most.
    QByteArray exchange(const QByteArray& frame, int length, int ms = 1500)
    {
        EXPECT_EQ(::write(fd_, frame.constData(), size_t(frame.size())), frame.size());
        QByteArray got;
        waitFor(
            [&] {
                char buf[64];
                const ssize_t n = ::read(fd_, buf, size_t(std::min<qsizetype>(sizeof buf, length - got.size())));
                if (n > 0)
                    got.append(buf, n);
                return got.size() >= length;
            },
            ms);
        return got;
    }

    // Sends a poll and collects the reply that comes back within ms.
    QByteArray poll(int id, int ms = 1500) { return exchange(*GaugeFrames::commandFrame(id, 7, 0), 25, ms); }

    // Waits for bus-sim to print a line containing text.
    bool printed(const QString& text)
    {
        return waitFor(
            [&] {
                out_ += QString::fromLocal8Bit(sim_.readAllStandardOutput());
                return out_.contains(text);
            });
    }

    // The complete lines bus-sim has printed so far that start with prefix.
    QStringList lines(const QString& prefix)
    {
        out_ += QString::fromLocal8Bit(sim_.readAllStandardOutput());
        QStringList l = out_.split(QLatin1Char('\n'));
        l.removeLast();   // not yet ended
        return l.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
    }

    QProcess sim_;
    int fd_ = -1;
    QString out_;
};

TEST_F(BusSimTool, HelpSaysHowToSetRepliesAndChangeThemWhileRunning)
{
    sim_.start(QStringLiteral(KAVIX_BUS_SIM), {QStringLiteral("--help")});
    ASSERT_TRUE(sim_.waitForFinished(10000));
    const QString help = QString::fromLocal8Bit(sim_.readAllStandardOutput());
    for (const char* word : {"--unit", "--reply", "--silent", "--late", "--answer-as", "bytes 4..24", "standard input",
                             "--pause-in-reply", "--extra-in-reply"})
        EXPECT_TRUE(help.contains(QLatin1String(word))) << word;
}

TEST_F(BusSimTool, AReplyFromTheCommandLineThenOneTypedWhileItRuns)
{
    ASSERT_TRUE(start({QStringLiteral("--all"), QStringLiteral("--unit"), QStringLiteral("12:110:1:1"),
                       QStringLiteral("--reply"), QStringLiteral("12:01000000465000")}));
    QByteArray reply = poll(12);
    ASSERT_EQ(reply.size(), 25);
    EXPECT_EQ(reply.left(3), QByteArray::fromHex("000c6e"));
    EXPECT_EQ(reply.mid(3, 7), QByteArray::fromHex("01000000465000"));
    EXPECT_EQ(uint8_t(reply.at(24)), 255);
    EXPECT_TRUE(printed(QStringLiteral("ID 12 command 7 value 0")));

    sim_.write("reply 12 0200\n");
    ASSERT_TRUE(printed(QStringLiteral("reply bytes 4..24 02 00")));
    reply = poll(12);
    ASSERT_EQ(reply.size(), 25);
    EXPECT_EQ(reply.mid(3, 2), QByteArray::fromHex("0200"));

    sim_.write("silent 12\n");
    ASSERT_TRUE(printed(QStringLiteral("silent")));
    EXPECT_TRUE(poll(12, 300).isEmpty());
}

// The running total counts each frame that reached the units once, polls and commands
// alike, and stands while nothing comes.
TEST_F(BusSimTool, ItsFrameCountIsEveryFrameReceived)
{
    ASSERT_TRUE(start({QStringLiteral("--unit"), QStringLiteral("12:110:1:1"), QStringLiteral("--count-every"),
                       QStringLiteral("50")}));
    const QString count = QStringLiteral("frames ");
    ASSERT_TRUE(waitFor([&] { return lines(count).contains(QStringLiteral("frames 0")); }));
    EXPECT_EQ(poll(12).size(), 25);
    const QByteArray powerOn = *GaugeFrames::commandFrame(12, 8, 128);
    ASSERT_EQ(::write(fd_, powerOn.constData(), size_t(powerOn.size())), powerOn.size());
    EXPECT_EQ(poll(12).size(), 25);
    ASSERT_TRUE(waitFor([&] { return lines(count).contains(QStringLiteral("frames 3")); }));
    const qsizetype seen = lines(count).size();
    ASSERT_TRUE(waitFor([&] { return lines(count).size() >= seen + 2; }));
    EXPECT_EQ(lines(count).last(), QStringLiteral("frames 3"));
}

TEST_F(BusSimTool, AYokeAddsTheLineNoiseItIsToldTo)
{
    // Every second answer with a stray byte before it.
    ASSERT_TRUE(start({QStringLiteral("--yoke"), QStringLiteral("--extra-in-reply"), QStringLiteral("2:0")}));
    std::array<double, 4> values{512, 0, 512, 0};
    const QByteArray frame = packYokeFrame(15, YokeCmdSetPoints, values);
    const QByteArray first = exchange(frame, 25);
    ASSERT_EQ(first.size(), 25);
    EXPECT_EQ(first.at(8), 'P');
    const QByteArray second = exchange(frame, 26);
    ASSERT_EQ(second.size(), 26);
    EXPECT_EQ(second.at(0), '\r');
    EXPECT_EQ(second.mid(1), first);
}

TEST_F(BusSimTool, RefusesWhatItCannotUse)
{
    sim_.start(QStringLiteral(KAVIX_BUS_SIM), {QStringLiteral("--unit"), QStringLiteral("12:110:1:1"),
                                               QStringLiteral("--reply"), QStringLiteral("13:0102")});
    ASSERT_TRUE(sim_.waitForFinished(10000));
    EXPECT_EQ(sim_.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(sim_.readAllStandardError()).contains(QLatin1String("bad reply")));
}

} // namespace
