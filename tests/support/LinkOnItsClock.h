#pragma once
// Serial links against a simulated unit on a pseudo-terminal, and turns whose timing the test sets.

#include "platform/CommPort.h"
#include "platform/SerialLink.h"
#include "support/TempDirFixture.h"
#include "support/WaitFor.h"
#include "peers/SimUnit.h"
#include "yokes/YokeClock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <memory>

constexpr int PortNr = 5;

class SerialLinkReaders : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        ASSERT_TRUE(unit.isValid());
        QFile f(QStringLiteral("ComPorts.cfn"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("%1,\"%2\"\r\n").arg(PortNr).arg(unit.slavePath()).toLatin1());
    }

    // Opens the link as the program does and records what it hands over.
    void start(SerialLink& link)
    {
        link.listen(&context, [this](const LinkBlock& b) { got.append(b); });
        link.open(PortNr, [](const QString& why) { ADD_FAILURE() << why.toStdString(); }, true);
        ASSERT_TRUE(link.port().PortOpen());
    }

    // A burst written at once, the blocks the reader must make of it and their verdicts.
    struct Burst {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> blocks;
        QList<BlockCheck> verdicts;
    };
    void expectBlocks(SerialLink& link, const QList<Burst>& bursts)
    {
        for (const Burst& c : bursts) {
            SCOPED_TRACE(c.name);
            got.clear();
            ASSERT_TRUE(unit.write(c.bytes));
            ASSERT_TRUE(waitFor([&] { return got.size() >= c.blocks.size(); }));
            settle(30);
            ASSERT_EQ(got.size(), c.blocks.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                EXPECT_TRUE(got[i].received());
                EXPECT_EQ(got[i].bytes, c.blocks[i]) << "block " << i;
                EXPECT_EQ(got[i].check, c.verdicts.value(i, BlockCheck::WellFormed)) << "block " << i;
            }
            EXPECT_EQ(link.port().InBufferCount(), 0);
        }
    }

    // Writes bytes and waits until the link has read them all; `clock` starts at the write.
    // Returns when, by it, bytes were last still coming: the line has been quiet since.
    qint64 writeAndRead(SerialLink& link, const QByteArray& bytes, QElapsedTimer& clock)
    {
        const quint64 until = link.bytesRead() + quint64(bytes.size());
        EXPECT_TRUE(unit.write(bytes));
        clock.start();
        qint64 before = 0;
        while (link.bytesRead() < until && clock.elapsed() < 10000) {
            before = clock.elapsed();
            QTest::qWait(1);
        }
        EXPECT_GE(link.bytesRead(), until);
        return before;
    }

    SimUnit unit;
    QObject context;
    QList<LinkBlock> got;
};

// A unit read by turns, its replies five bytes "<...>": a part fits when each mark it
// holds is in place and it holds one at least; byte 1 (its "type") stays as the last
// reply's.
inline bool toyFits(const ReplyPart& part, const QByteArray& last)
{
    if (!part.has(0) && !part.has(4))
        return false;
    if ((part.has(0) && part.at(0) != '<') || (part.has(4) && part.at(4) != '>'))
        return false;
    return last.isEmpty() || !part.has(1) || part.at(1) == uint8_t(last.at(1));
}

// Turns whose timing the test sets: when bytes come, and whether the line has been quiet.
class SerialLinkOnItsClock : public SerialLinkReaders {
protected:
    void SetUp() override
    {
        setTurnClock([this] { return now; });
        SerialLinkReaders::SetUp();
        readBy(BlockReader::byTurn(5, toyFits));
    }
    void TearDown() override
    {
        link.reset();
        setTurnClock({});
        SerialLinkReaders::TearDown();
    }
    void readBy(const BlockReader& reader)
    {
        link.reset();
        link = std::make_unique<SerialLink>(reader, QStringLiteral("Test"));
        start(*link);
    }
    // Bytes come at `now`; returns once the link has read them.
    void arrive(const QByteArray& bytes)
    {
        const quint64 until = link->bytesRead() + quint64(bytes.size());
        ASSERT_TRUE(unit.write(bytes));
        ASSERT_TRUE(waitFor([&] { return link->bytesRead() >= until; }));
    }
    // Bytes come and a flush drops them before the link read them.
    void droppedUnread(const QByteArray& bytes)
    {
        ASSERT_TRUE(unit.write(bytes));
        QElapsedTimer waited;
        waited.start();
        // No event runs meanwhile: the link cannot read them.
        while (link->port().driverHolds() < bytes.size() && waited.elapsed() < 10000)
            QThread::msleep(1);
        ASSERT_EQ(link->port().driverHolds(), bytes.size());
        link->port().setInBufferCount(0);
    }
    // The line stays quiet: whatever waits for that is read.
    void quiet()
    {
        now += QuietLineMs + 1;
        settle(3 * QuietLineMs);
    }
    // One yoke tick: the write, the turn's bytes a few ms later, a quiet line.
    void tick(const QByteArray& bytes)
    {
        link->dropInput();
        now += 3;
        arrive(bytes);
        quiet();
        now += YokeTickMs;
    }
    qsizetype handedOver(const QByteArray& reply) const
    {
        return std::count_if(got.begin(), got.end(), [&](const LinkBlock& b) { return b.wellFormed() && b.bytes == reply; });
    }
    // Told as bytes that may hold a reply: none of `reading` is lost unseen.
    bool told(const QByteArray& reading) const
    {
        return std::any_of(got.begin(), got.end(),
                           [&](const LinkBlock& b) { return b.check == BlockCheck::Doubtful && b.bytes.contains(reading); });
    }

    qint64 now = 1000;
    std::unique_ptr<SerialLink> link;
};
