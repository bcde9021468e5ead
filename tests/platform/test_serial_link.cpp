#include "platform/SerialLink.h"

#include "platform/CommPort.h"
#include "support/TempDirFixture.h"
#include "support/WaitFor.h"
#include "peers/SimUnit.h"
#include "yokes/YokeLink.h"

#include <QFile>
#include <QObject>
#include <QList>
#include <utility>

namespace {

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

    SimUnit unit;
    QObject context;
    QList<LinkBlock> got;
};

// First byte 'S': too short to judge; 'X': out of step; anything else well-formed.
BlockCheck judge(const QByteArray& b)
{
    if (b.startsWith('S'))
        return BlockCheck::TooShort;
    if (b.startsWith('X'))
        return BlockCheck::OutOfStep;
    return BlockCheck::WellFormed;
}

QByteArray block(char first, int n = 25)
{
    QByteArray b(n, char(0x41));
    b[0] = first;
    return b;
}

TEST_F(SerialLinkReaders, LengthReaderJudgesEachBlockAndFlushesOnlyOneOutOfStep)
{
    // Each write reaches the port in one read, so the second block is buffered when
    // the first is judged: only a block out of step throws it away.
    struct Case {
        const char* name;
        QByteArray first;
        QList<BlockCheck> verdicts;
    };
    const QList<Case> cases{
        {"well-formed", block('G'), {BlockCheck::WellFormed, BlockCheck::WellFormed}},
        {"too short", block('S'), {BlockCheck::TooShort, BlockCheck::WellFormed}},
        {"out of step", block('X'), {BlockCheck::OutOfStep}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialLink link(BlockReader::byLength(25, judge), QStringLiteral("Test"));
        got.clear();
        start(link);
        const QByteArray second = block('G');
        ASSERT_TRUE(unit.write(c.first + second));
        ASSERT_TRUE(waitFor([&] { return got.size() == c.verdicts.size() && link.port().InBufferCount() == 0; }));
        settle(30);
        ASSERT_EQ(got.size(), c.verdicts.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(got[i].received());
            EXPECT_EQ(got[i].check, c.verdicts[i]) << "block " << i;
            EXPECT_EQ(got[i].bytes, i == 0 ? c.first : second) << "block " << i;
        }
        // The next block starts in step whatever came before.
        got.clear();
        ASSERT_TRUE(unit.write(second));
        ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
        EXPECT_EQ(got[0].bytes, second);
        EXPECT_TRUE(got[0].wellFormed());
    }
}

TEST_F(SerialLinkReaders, LengthReaderReadsNothingOnceItsListenerIsGone)
{
    SerialLink link(BlockReader::byLength(25, judge), QStringLiteral("Test"));
    auto* window = new QObject;
    link.listen(window, [this](const LinkBlock& b) { got.append(b); });
    link.open(PortNr, [](const QString&) {}, true);
    delete window;
    ASSERT_TRUE(unit.write(block('G')));
    ASSERT_TRUE(waitFor([&] { return link.port().InBufferCount() == 25; }));
    settle(30);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(link.port().InBufferCount(), 25) << "the bytes wait for whoever listens next";
}

TEST_F(SerialLinkReaders, BurstReaderCutsEachBurstAsItCame)
{
    SerialLink link(BlockReader::byLength(25, judge, true), QStringLiteral("Test"));
    start(link);
    // A short or long burst stays one block, so it cannot shift the blocks after it.
    expectBlocks(link, {
                           {"two blocks", block('A') + block('B'), {block('A'), block('B')}, {}},
                           {"short", block('S', 22), {block('S', 22)}, {BlockCheck::TooShort}},
                           {"whole again", block('C'), {block('C')}, {}},
                           {"long: its first 25 bytes", block('D', 30), {block('D')}, {}},
                           {"and whole again", block('E'), {block('E')}, {}},
                       });
}

TEST_F(SerialLinkReaders, ABlockOutOfStepDropsWhatElseItsBurstHeld)
{
    SerialLink link(BlockReader::byLength(25, judge, true), QStringLiteral("Test"));
    start(link);
    ASSERT_TRUE(unit.write(block('X') + block('G') + block('H')));
    ASSERT_TRUE(waitFor([&] { return !got.isEmpty(); }));
    settle(30);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].check, BlockCheck::OutOfStep);
    got.clear();
    ASSERT_TRUE(unit.write(block('G')));
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].bytes, block('G'));
    EXPECT_TRUE(got[0].wellFormed());
}

TEST_F(SerialLinkReaders, BurstsEndingWhileAHandlerWaitsFollowInOrder)
{
    SerialLink link(BlockReader::byLength(25, judge, true), QStringLiteral("Test"));
    bool waited = false;
    link.listen(&context, [&](const LinkBlock& b) {
        got.append(b);
        if (std::exchange(waited, true))
            return;
        // The handler waits (a box, a nested wait) while the next burst comes and ends.
        ASSERT_TRUE(unit.write(block('B')));
        settle(10 * BlockReader::BurstGapMs);
        EXPECT_EQ(got.size(), 1) << "no block inside the running handler";
    });
    link.open(PortNr, [](const QString& why) { ADD_FAILURE() << why.toStdString(); }, true);
    ASSERT_TRUE(unit.write(block('A')));
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].bytes, block('A'));
    EXPECT_EQ(got[1].bytes, block('B'));
}

TEST_F(SerialLinkReaders, SilenceReaderEndsEachBlockWhereTheLineFallsQuiet)
{
    SerialLink link(BlockReader::bySilence(YokeReplyGapMs, 25), QStringLiteral("Test"));
    start(link);
    // Whole replies back to back are each a block; any other burst is one block.
    expectBlocks(link, {
                           {"one reply", block('A'), {block('A')}, {}},
                           {"short", block('B', 10), {block('B', 10)}, {}},
                           {"three replies", block('C') + block('D') + block('E'), {block('C'), block('D'), block('E')}, {}},
                           {"two replies and a byte", block('F') + block('G', 26), {block('F') + block('G', 26)}, {}},
                       });
}

TEST_F(SerialLinkReaders, YokePortWritesCountOnTheLinksLineBound)
{
    SerialLink link(BlockReader::bySilence(YokeReplyGapMs, YokeReplyLen), QStringLiteral("Test"));
    CommPortYokePort yoke(link);
    QList<QByteArray> replies;
    yoke.onBlock = [&](int event, const QByteArray& b) {
        if (event == CommPort::comEvReceive)
            replies.append(b);
    };
    link.open(PortNr, [](const QString&) {}, true);
    ASSERT_TRUE(yoke.isOpen());

    // A second of line time written at once: the next tick finds the line behind.
    const QByteArray frames(int(SerialLink::bytesPerMs() * 1000), char(0x80));
    ASSERT_TRUE(yoke.write(frames));
    EXPECT_TRUE(link.lineBehind(100));
    ASSERT_TRUE(waitFor([&] { return unit.received().size() == frames.size(); }));
    EXPECT_EQ(unit.received(), frames);

    // Its replies come through the same link's reader.
    ASSERT_TRUE(unit.write(block('P')));
    ASSERT_TRUE(waitFor([&] { return replies.size() == 1; }));
    EXPECT_EQ(replies[0], block('P'));
}

} // namespace
