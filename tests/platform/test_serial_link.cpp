#include "platform/SerialLink.h"

#include "platform/CommPort.h"
#include "support/ScriptedBoxes.h"
#include "support/TempDirFixture.h"
#include "support/WaitFor.h"
#include "peers/SimUnit.h"
#include "yokes/YokeLink.h"

#include <QFile>
#include <QObject>
#include <QList>
#include <functional>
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

TEST_F(SerialLinkReaders, AReplyComesWholeHoweverTheLineSplitsIt)
{
    // A USB adapter hands a reply over in pieces, with pauses as long as its latency
    // timer between them: each piece waits for the rest, however long the pause.
    struct Case {
        const char* name;
        QList<int> cuts;   // where the reply is cut into pieces
    };
    const QList<Case> cases{
        {"one byte, then the rest", {1}},
        {"in the middle", {12}},
        {"one byte short", {24}},
        {"in four pieces", {3, 9, 20}},
    };
    SerialLink link(BlockReader::byLength(25, judge), QStringLiteral("Test"));
    start(link);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        got.clear();
        const QByteArray reply = block('R') + block('T');
        int from = 0;
        for (int cut : c.cuts) {
            ASSERT_TRUE(unit.write(reply.mid(from, cut - from)));
            // The pause: the piece has come and nothing is handed over.
            ASSERT_TRUE(waitFor([&] { return link.port().InBufferCount() == cut; }));
            EXPECT_TRUE(got.isEmpty());
            from = cut;
        }
        ASSERT_TRUE(unit.write(reply.mid(from)));
        ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
        EXPECT_EQ(got[0].bytes, block('R'));
        EXPECT_EQ(got[1].bytes, block('T'));
        EXPECT_TRUE(got[0].wellFormed() && got[1].wellFormed());
        EXPECT_EQ(link.port().InBufferCount(), 0);
    }
}

TEST_F(SerialLinkReaders, WhatTheDeviceDropsIsGoneUnseenAndTheNextReplyStartsInStep)
{
    // What waits when the device's tick drops its input: the start of a reply still
    // arriving, a stray byte, a byte trailing the last reply. Nobody sees it, and the
    // tick's reply is read whole.
    const QList<std::pair<const char*, QByteArray>> waiting{
        {"a reply not yet whole", block('S', 22)},
        {"a stray byte", QByteArray(1, '\x7f')},
        {"a byte after the last reply", block('G') + QByteArray(1, '\r')},
    };
    SerialLink link(BlockReader::byLength(25, judge), QStringLiteral("Test"));
    start(link);
    for (const auto& [name, bytes] : waiting) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(unit.write(bytes));
        ASSERT_TRUE(waitFor([&] { return link.port().InBufferCount() == bytes.size() % 25; }));
        got.clear();
        link.dropInput();
        EXPECT_TRUE(got.isEmpty());
        EXPECT_EQ(link.port().InBufferCount(), 0);
        ASSERT_TRUE(unit.write(block('G')));
        ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
        EXPECT_EQ(got[0].bytes, block('G'));
        EXPECT_TRUE(got[0].wellFormed());
    }
}

// A unit whose blocks carry a mark: 'R' at their start and '!' at their end. A block out
// of step shows where the next one starts by the marks it holds.
BlockCheck marked(const QByteArray& b)
{
    return b.size() == 25 && b.startsWith('R') && b.endsWith('!') ? BlockCheck::WellFormed : BlockCheck::OutOfStep;
}

qsizetype markedStart(const QByteArray& b)
{
    const qsizetype r = b.indexOf('R', 1);
    return r > 0 ? r : 0;
}

QByteArray markedBlock(char fill)
{
    QByteArray b(25, fill);
    b[0] = 'R';
    b[24] = '!';
    return b;
}

TEST_F(SerialLinkReaders, ABlockOutOfStepThatShowsWhereTheNextStartsIsReadWholeFromThere)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype waitingAfterFirst;   // of the first 25 bytes, what waits for the rest
        QList<QByteArray> blocks;
    };
    const QByteArray a = markedBlock('a');
    const QByteArray b = markedBlock('b');
    const QList<Case> cases{
        {"a stray byte before a block", QByteArray(1, 'x') + a, 24, {a}},
        {"three stray bytes, then two blocks", QByteArray(3, 'x') + a + b, 22, {a, b}},
        {"the rest of a block the device dropped, then the next", a.mid(10) + b, 10, {b}},
        {"a stray byte between two blocks", a + QByteArray(1, 'x') + b, 0, {a, b}},
    };
    SerialLink link(BlockReader::byLength(25, marked, markedStart), QStringLiteral("Test"));
    start(link);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        got.clear();
        // A block's worth first: what came before the next block goes, the rest of it waits.
        ASSERT_TRUE(unit.write(c.bytes.left(25)));
        ASSERT_TRUE(waitFor([&] { return link.port().InBufferCount() == c.waitingAfterFirst; }));
        ASSERT_TRUE(unit.write(c.bytes.mid(25)));
        ASSERT_TRUE(waitFor([&] { return got.size() >= c.blocks.size(); }));
        settle(30);
        ASSERT_EQ(got.size(), c.blocks.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].bytes, c.blocks[i]) << "block " << i;
            EXPECT_TRUE(got[i].wellFormed()) << "block " << i;
        }
        EXPECT_EQ(link.port().InBufferCount(), 0);
    }
    // A block out of step without a mark to go by is handed over as it is.
    got.clear();
    const QByteArray unmarked(25, 'x');
    ASSERT_TRUE(unit.write(unmarked));
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].bytes, unmarked);
    EXPECT_EQ(got[0].check, BlockCheck::OutOfStep);
}

TEST_F(SerialLinkReaders, EveryOpeningForgetsWhatCameBeforeIt)
{
    // Whoever opens the port again: the set-up, a sender finding it closed, a recovery.
    struct Opener {
        const char* name;
        std::function<void(SerialLink&)> reopen;
    };
    const QList<Opener> openers{
        {"set-up", [](SerialLink& l) { l.open(PortNr, [](const QString& why) { ADD_FAILURE() << why.toStdString(); }, true); }},
        {"sender", [](SerialLink& l) {
             ASSERT_TRUE(l.closePort());
             ASSERT_TRUE(l.compose(QByteArray("frame"), QStringLiteral("frame")));
             l.senderTick();
         }},
        {"recovery", [](SerialLink& l) {
             ASSERT_TRUE(l.closePort());
             ASSERT_TRUE(l.openPort());
         }},
    };
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.name);
        SerialLink link(BlockReader::byLength(25, judge), QStringLiteral("Test"));
        got.clear();
        start(link);
        // A reply begun before the opening, its rest after it.
        ASSERT_TRUE(unit.write(block('S', 10)));
        ASSERT_TRUE(waitFor([&] { return link.port().InBufferCount() == 10; }));
        o.reopen(link);
        ASSERT_TRUE(link.port().PortOpen());
        ASSERT_TRUE(unit.write(block('G')));
        ASSERT_TRUE(waitFor([&] { return !got.isEmpty(); }));
        settle(30);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].bytes, block('G'));
        EXPECT_TRUE(got[0].wellFormed());
    }
}

TEST_F(SerialLinkReaders, ABlockOutOfStepDropsWhatElseCameWithIt)
{
    SerialLink link(BlockReader::byLength(25, judge), QStringLiteral("Test"));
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

TEST_F(SerialLinkReaders, BlocksComingWhileAHandlerWaitsFollowInOrder)
{
    SerialLink link(BlockReader::byLength(25, judge), QStringLiteral("Test"));
    bool waited = false;
    link.listen(&context, [&](const LinkBlock& b) {
        got.append(b);
        if (std::exchange(waited, true))
            return;
        // The handler waits (a box, a nested wait) while the next reply comes.
        ASSERT_TRUE(unit.write(block('B')));
        settle(40);
        EXPECT_EQ(got.size(), 1) << "no block inside the running handler";
    });
    link.open(PortNr, [](const QString& why) { ADD_FAILURE() << why.toStdString(); }, true);
    ASSERT_TRUE(unit.write(block('A')));
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].bytes, block('A'));
    EXPECT_EQ(got[1].bytes, block('B'));
}

TEST_F(SerialLinkReaders, AFailureIsToldOncePerOpeningWhateverOpenedThePort)
{
    ScriptedBoxes boxes;
    SerialLink link(BlockReader::byLength(25, judge), QStringLiteral("Test"));
    start(link);
    const QString lost = QStringLiteral("Port 5 lost");
    link.tellFailure(lost);
    link.tellFailure(lost);
    EXPECT_EQ(boxes.count(), 1) << "the same cause again in the same opening";
    EXPECT_TRUE(link.failureTold());
    // Opened again by the program itself: a sender finding it closed, a recovery, the set-up.
    const QList<std::function<void()>> reopens{
        [&] {
            ASSERT_TRUE(link.closePort());
            ASSERT_TRUE(link.compose(QByteArray("frame"), QStringLiteral("frame")));
            link.senderTick();
        },
        [&] {
            ASSERT_TRUE(link.closePort());
            ASSERT_TRUE(link.openPort());
        },
        [&] { link.open(PortNr, [](const QString&) {}, true); },
    };
    for (const auto& reopen : reopens) {
        reopen();
        ASSERT_TRUE(link.port().PortOpen());
        EXPECT_FALSE(link.failureTold());
        link.tellFailure(lost);
    }
    EXPECT_EQ(boxes.count(), 4) << boxes.texts().join(" | ").toStdString();
    // A retry that fails the same way, the port never opening, says nothing new.
    link.closePort();
    QFile::remove(QStringLiteral("ComPorts.cfn"));
    QFile f(QStringLiteral("ComPorts.cfn"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("%1,\"/dev/kavix-missing\"\r\n").arg(PortNr).toLatin1());
    f.close();
    const auto fail = [&link](const QString& why) { link.tellFailure(why); };
    link.open(PortNr, fail, true);
    link.open(PortNr, fail, true);
    EXPECT_EQ(boxes.count(), 5) << boxes.texts().join(" | ").toStdString();
}

TEST_F(SerialLinkReaders, YokePortWritesCountOnTheLinksLineBound)
{
    SerialLink link(BlockReader::byLength(YokeReplyLen), QStringLiteral("Test"));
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
