#include "platform/SerialLink.h"

#include "platform/CommPort.h"
#include "support/ScriptedBoxes.h"
#include "support/LinkOnItsClock.h"
#include "support/TempDirFixture.h"
#include "support/UnitReplies.h"
#include "support/WaitFor.h"
#include "peers/SimUnit.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/IomLink.h"
#include "peers/EcUnit.h"
#include "peers/IomModule.h"
#include "peers/SimYoke.h"
#include "yokes/YokeClock.h"
#include "yokes/YokeLink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTest>
#include <QList>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <utility>

namespace {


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
    yoke.onBlock = [&](int event, const QByteArray& b, BlockCheck, bool, qint64, bool, bool) {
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


TEST(TurnReading, OnlyRepliesWhoseFramingIsCertainAreRead)
{
    struct Case {
        const char* name;
        QByteArray turn;
        QList<qsizetype> replies;
        bool doubtful;
        QByteArray last = {};
        bool openEnd = false;     // the line was quiet only briefly: the end may have cut a reply
        bool openStart = false;   // the turn may begin inside a reply
        qsizetype from = 0;       // the bytes before came just before the turn
    };
    const QList<Case> cases{
        {"a reply alone", "<abc>", {0}, false},
        {"a stray byte before it", "x<abc>", {1}, false},
        {"a byte after it", "<abc>\r", {0}, false},
        {"the rest of the reply before it", "c><abc>", {2}, false, {}, false, true},
        {"two replies back to back", "<abc><def>", {0, 5}, false},
        {"nothing that fits", "xxxxxxx", {}, false},
        {"two readings sharing bytes", "<<ab>>", {}, true},
        {"a reply that may begin inside it, cut by the turn's end", "<<ab>", {}, true, {}, true},
        {"the same once the line has been quiet long enough", "<<ab>", {0}, false},
        {"a stray inside a reply whose last byte is still to come", "<a>b>", {}, true, {}, true},
        {"the same once the line has been quiet long enough", "<a>b>", {0}, false},
        {"a reply, then the next one's start, the line still busy", "<abc><d", {0}, false, {}, true},
        {"overlapping readings, then a stray inside a reply", "<<bb>><sab>>", {}, true},
        {"a reply that may end inside it, cut by the turn's start", "<>cd>", {}, true, {}, false, true},
        {"the same where the turn cannot begin inside a reply", "<>cd>", {0}, false},
        {"a stray inside a reply that leaves its marks in place", "<axb>>", {}, true},
        {"a reading of another type than the last reply", "<xbc>", {}, false, "<abc>"},
        {"one of the last reply's type", "<abc>", {0}, false, "<abc>"},
        // "<a<c>" with two strays before its last byte, its first two bytes before the turn.
        {"a reply that began before the turn, two strays inside", "<a<cxy>", {}, true, {}, false, true, 2},
        {"a reply among the bytes before the turn", "<abc><def>", {5}, false, {}, false, true, 5},
    };
    for (const Case& c : cases) {
        const TurnReading r = readTurn(c.turn, BlockReader::byTurn(5, toyFits), c.last, c.openEnd, c.openStart, c.from);
        EXPECT_EQ(r.replies, c.replies) << c.name;
        EXPECT_EQ(r.doubtful(), c.doubtful) << c.name;
    }
}

class SerialLinkTurns : public SerialLinkReaders {
protected:
    void SetUp() override
    {
        SerialLinkReaders::SetUp();
        start(link);
    }
    // A device's turn: it drops what came and writes, the unit answers, and its tick ends the turn:
    // what came is read and told.
    QList<LinkBlock> turn(const QByteArray& bytes)
    {
        link.dropInput();
        got.clear();
        const quint64 until = link.bytesRead() + quint64(bytes.size());
        EXPECT_TRUE(unit.write(bytes));
        EXPECT_TRUE(waitFor([&] { return link.bytesRead() >= until; }));
        // The line quiet for longer than the device's loop takes to end a turn: it stopped (a frame
        // now and then), and nothing of the turn is still to come.
        settle(LoopTurnsLapseMs + QuietLineMs);
        link.endTurn();
        return std::exchange(got, {});
    }
    SerialLink link{BlockReader::byTurn(5, toyFits), QStringLiteral("Test")};
};

TEST_F(SerialLinkTurns, EachCertainReplyIsHandedOverAndATurnWithoutOneIsTold)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> blocks;
        QList<BlockCheck> checks;
        bool clean = false;   // the turn held whole replies only: no byte a stray could be
    };
    const QList<Case> cases{
        {"a reply", "<abc>", {"<abc>"}, {BlockCheck::WellFormed}, true},
        {"a reply and a byte after it", "<abc>\r", {"<abc>"}, {BlockCheck::WellFormed}},
        {"replies with noise around them", "x<abc>y<abd>\r", {"<abc>", "<abd>"},
         {BlockCheck::WellFormed, BlockCheck::WellFormed}},
        {"a garbled reply alone", "<abc)", {"<abc)"}, {BlockCheck::OutOfStep}},
        // Read once the line is quiet: they never become certain, and are told.
        {"readings that share bytes", "<a<a>a>", {"<a<a>a>"}, {BlockCheck::Doubtful}},
        {"less than a reply", "<ab", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<LinkBlock> blocks = turn(c.bytes);
        ASSERT_EQ(blocks.size(), c.blocks.size());
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            EXPECT_TRUE(blocks[i].received());
            EXPECT_EQ(blocks[i].bytes, c.blocks[i]) << i;
            EXPECT_EQ(blocks[i].check, c.checks[i]) << i;
            EXPECT_EQ(blocks[i].clean, c.clean && blocks[i].wellFormed()) << i;
        }
        link.dropInput();
    }
}

TEST_F(SerialLinkTurns, AQuietLineHandsOverCertainRepliesAndKeepsWhatMayBeginOne)
{
    // Nobody ends the turn: the quiet line does, handing over only what is certain.
    ASSERT_TRUE(unit.write("x<abc>"));
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].bytes, "<abc>");
    EXPECT_TRUE(got[0].wellFormed());
    // A reply the adapter splits: its start waits for its rest.
    got.clear();
    ASSERT_TRUE(unit.write("<ab"));
    settle(30);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_TRUE(link.replyMayFollow());
    ASSERT_TRUE(unit.write("c>"));
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].bytes, "<abc>");
    // A garbled reply (answering the device's write) is told only when the turn ends: more may
    // come before it.
    link.dropInput();
    got.clear();
    ASSERT_TRUE(unit.write("<abc)"));
    settle(30);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_FALSE(link.replyMayFollow()) << "nothing there can become a reply";
    link.dropInput();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].check, BlockCheck::OutOfStep);
    // What the drop took is gone: the next turn reads in step.
    got.clear();
    ASSERT_TRUE(unit.write("<abd>"));
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].bytes, "<abd>");
}

// A unit whose replies only their first and last bytes frame, as "<ab>>": a part cut by
// the turn's end may still become a reply when it starts with '<'.
bool endsOnlyFits(const ReplyPart& part, const QByteArray&)
{
    return part.first == 0 && part.at(0) == '<' && (!part.has(4) || part.at(4) == '>');
}

// A stray before a reply whose last byte an adapter holds back: until the line has been
// quiet for the adapter's latency time, the shifted reading is no reply, whether the quiet
// line or a tick ends the turn, and the tick starts no recovery. Each round judges only
// when the machine let the wait stay inside that time.
TEST_F(SerialLinkReaders, APauseInsideAReplyShorterThanAnAdaptersLatencyHandsOverNoShiftedReading)
{
    SerialLink link(BlockReader::byTurn(5, endsOnlyFits), QStringLiteral("Test"));
    start(link);
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "a tick ends the turn" : "the quiet line");
        bool judged = false;
        for (int round = 0; round < 100 && !judged; ++round) {
            link.dropInput();
            link.dropInput();   // nothing of an earlier round goes on
            got.clear();
            // A stray '<', then the reply "<ab>>" but for its last byte.
            QElapsedTimer clock;
            const qint64 before = writeAndRead(link, "<<ab>", clock);
            if (tick) {
                link.endTurn();
            } else {
                // Longer than the quiet time that hands over replies, with events running.
                const qint64 after = clock.elapsed();
                while (clock.elapsed() - after < 2 * TurnQuietMs)
                    QTest::qWait(1);
            }
            const QList<LinkBlock> seen = got;
            if (clock.elapsed() - before >= AdapterLatencyMs - 2)
                continue;   // held up too long to tell
            judged = true;
            EXPECT_TRUE(seen.isEmpty()) << seen.value(0).bytes.toStdString();
            if (!tick)
                continue;
            // The last byte comes after the tick's write: the turn's bytes went on into the
            // next turn, where two readings share bytes, and neither is taken.
            link.dropInput();
            const quint64 rest = link.bytesRead() + 1;
            ASSERT_TRUE(unit.write(">"));
            ASSERT_TRUE(waitFor([&] { return link.bytesRead() >= rest; }));
            settle(QuietLineMs + 10);
            link.endTurn();
            for (const LinkBlock& b : got) {
                EXPECT_FALSE(b.wellFormed()) << b.bytes.toStdString();
                EXPECT_NE(b.check, BlockCheck::OutOfStep);
            }
        }
        EXPECT_TRUE(judged) << "the machine never let a round be judged";
    }
    // A reply alone is read once the line has been quiet long enough.
    link.dropInput();
    link.dropInput();
    got.clear();
    ASSERT_TRUE(unit.write("<ab>>"));
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_TRUE(got[0].wellFormed());
}

// A yoke's reply alone is clean only once the line has been quiet QuietLineMs: before that a
// byte of it may still be to come. The quiet line hands it over then; a tick that ends the turn
// sooner holds it until the line shows that nothing came with it, and it is clean then too.
// Each round judges only where the machine let the tick come inside that time.
TEST_F(SerialLinkReaders, AReplyIsCleanOnlyOnceNoByteOfItCanStillCome)
{
    SerialLink link(yokeReplyReader(), QStringLiteral("Yoke #1"));
    start(link);
    QByteArray reply(YokeReplyLen, '\0');
    reply[3] = 3;
    reply[8] = 'P';
    reply[11] = 'S';
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(unit.write(reply));
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_GE(clock.elapsed(), AdapterLatencyMs);
    EXPECT_TRUE(got[0].wellFormed());
    EXPECT_TRUE(got[0].clean);
    // A byte that comes after it makes it no longer clean.
    got.clear();
    ASSERT_TRUE(unit.write(reply + '\r'));
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_TRUE(got[0].wellFormed());
    EXPECT_FALSE(got[0].clean);
    // The CR is read at a quiet line: it begins no reply.
    settle(QuietLineMs + 10);
    link.dropInput();
    bool judged = false;
    for (int round = 0; round < 100 && !judged; ++round) {
        got.clear();
        const qint64 before = writeAndRead(link, reply, clock);
        link.endTurn();
        const QList<LinkBlock> seen = got;
        const bool late = clock.elapsed() - before >= AdapterLatencyMs - 2;
        link.dropInput();
        ASSERT_TRUE(waitFor([&] { return !got.isEmpty(); }));
        ASSERT_EQ(got.size(), 1);
        EXPECT_TRUE(got[0].wellFormed());
        EXPECT_TRUE(got[0].clean);
        if (late)
            continue;   // held up too long to tell
        judged = true;
        EXPECT_TRUE(seen.isEmpty()) << "handed over before the line showed that it came alone";
    }
    EXPECT_TRUE(judged) << "the machine never let a round be judged";
}


// A tick that ends the turn of a yoke's reply alone before the line has been quiet holds it: what
// the line shows next says whether a stray could have come with it. It is handed over once, at
// most a tick late, clean where nothing but a reply followed it.
TEST_F(SerialLinkOnItsClock, AReplyTheTickReadsBeforeTheLineIsQuietIsSettledByWhatFollows)
{
    readBy(yokeReplyReader());
    const auto reply = [](int switches) {
        SimYoke y;
        y.switchLow = switches;
        return y.replyBlock();
    };
    const QByteArray first = reply(1);
    const QByteArray second = reply(2);
    struct Case {
        const char* name;
        QByteArray next;     // what comes after the tick's write
        bool nextTick;       // the next tick ends that turn before the line is quiet
        bool clean;
        QByteArray rest = {};   // comes after `next` was read, the line not yet quiet
    };
    const QList<Case> cases{
        {"the line stays quiet", {}, false, true},
        {"the next turn begins with a reply", second, false, true},
        {"the next turn's reply is whole at its tick", second, true, true},
        {"a stray comes first", char(0x55) + second, false, false},
        {"the next reply's first half, then a quiet line", second.left(12), false, false},
        {"the next reply still arriving at its tick", second.left(14), true, false},
        {"the next tick before anything came", {}, true, true},
        // An adapter hands the next reply over in pieces: its first two bytes show nothing yet.
        {"the next reply's first two bytes, then its rest", second.left(2), false, true, second.mid(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        got.clear();
        arrive(first);
        link->endTurn();
        EXPECT_TRUE(got.isEmpty()) << "handed over before the line showed what came with it";
        EXPECT_TRUE(link->replyMayFollow());
        link->dropInput();
        now += 5;
        if (!c.next.isEmpty())
            arrive(c.next);
        if (!c.rest.isEmpty()) {
            settle(100);   // the quiet timer reads the piece
            EXPECT_TRUE(got.isEmpty()) << "settled by a piece too short to show what it begins";
            arrive(c.rest);
        }
        if (c.nextTick)
            link->endTurn();
        if (c.next.isEmpty() || !c.nextTick)
            now += QuietLineMs + 1;
        ASSERT_TRUE(waitFor([&] { return !got.isEmpty(); }));
        EXPECT_EQ(got[0].bytes, first);
        EXPECT_TRUE(got[0].wellFormed());
        EXPECT_EQ(got[0].clean, c.clean);
        quiet();
        // A half reply left waits for its rest while it is recent: it ages first.
        now += LoopTurnsLapseMs;
        link->dropInput();
        link->dropInput();
        EXPECT_EQ(handedOver(first), 1);
        if ((c.next + c.rest).endsWith(second)) {
            EXPECT_EQ(handedOver(second), 1) << "the reply after it";
        }
    }
}

// A reply's time is when it came: one held for its verdict keeps it, and one read after the
// program was held up counts from the link's last look at the port before.
TEST_F(SerialLinkOnItsClock, AReplyTellsHowLongAgoItCame)
{
    readBy(yokeReplyReader());
    const QByteArray reply = SimYoke().replyBlock();
    link->endTurn();
    now += 30;
    arrive(reply);
    link->endTurn();
    link->dropInput();
    now += QuietLineMs + 1;
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].cameMsAgo, QuietLineMs + 1);

    got.clear();
    link->endTurn();
    const qint64 lookedAt = now;
    now += 500;
    arrive(reply);
    now += QuietLineMs + 1;
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].cameMsAgo, now - lookedAt);
}

// When each reply handed over came by its own stamp, and when its first byte truly came.
struct Stamped {
    QByteArray bytes;
    qint64 came;
};

// A line that never rests between two ticks keeps bytes in the turn all along: each reply still
// counts from its own first byte, never from bytes before it, and replies held for their verdict
// in two ticks in a row keep each their own time.
TEST_F(SerialLinkOnItsClock, EachReplyCountsFromItsOwnFirstByte)
{
    readBy(yokeReplyReader());
    SimYoke yoke;
    const auto reply = [&yoke](int k) {
        yoke.rawRoll = 300 + k;
        return yoke.replyBlock();
    };
    QList<Stamped> handed;
    qsizetype seen = 0;
    // What came since the last look was handed over now.
    const auto stamp = [&] {
        for (; seen < got.size(); ++seen)
            if (got[seen].wellFormed())
                handed.append({got[seen].bytes, now - got[seen].cameMsAgo});
    };
    const auto tick = [&] {
        link->endTurn();
        stamp();
        link->dropInput();
        stamp();
    };
    // A stray costs at most the reply it touches.
    const auto expectOwnTimes = [&](const QMap<QByteArray, qint64>& firstByte, const char* line, qsizetype atLeast) {
        SCOPED_TRACE(line);
        EXPECT_GE(handed.size(), atLeast) << "replies lost";
        QSet<QByteArray> once;
        for (const Stamped& h : handed) {
            ASSERT_TRUE(firstByte.contains(h.bytes)) << "a reply nobody sent";
            EXPECT_FALSE(once.contains(h.bytes)) << "handed over twice";
            once.insert(h.bytes);
            EXPECT_EQ(h.came, firstByte[h.bytes]) << "not when its first byte came";
        }
    };

    // Each reply cut across the next tick, a CR after it: the CR waits in the turn for what it
    // may begin, so the turn never empties.
    QMap<QByteArray, qint64> firstByte;
    for (int k = 0; k < 60; ++k) {
        const QByteArray r = reply(k) + '\r';
        now += YokeTickMs - 3;
        firstByte[reply(k)] = now;
        arrive(r.left(14));
        stamp();
        now += 3;
        tick();
        now += 3;
        arrive(r.mid(14));
        stamp();
        now += QuietLineMs + 1;
        settle(QuietLineMs);
        stamp();
    }
    expectOwnTimes(firstByte, "each reply cut by the next tick, a CR after it", firstByte.size() - 1);

    // Whole replies answering each tick for a minute; a stray every 5 to 10 ms.
    handed.clear();
    firstByte.clear();
    quiet();
    stamp();
    handed.clear();
    qint64 nextStray = now + 5;
    for (int k = 0; k < 60000 / YokeTickMs; ++k) {
        const qint64 tickAt = now + YokeTickMs;
        const qint64 replyAt = now + 3 + k % 10;
        bool replied = false;
        while (now < tickAt) {
            const qint64 next = std::min(nextStray, replied ? tickAt : replyAt);
            now = std::min(next, tickAt);
            if (now == tickAt)
                break;
            if (!replied && now == replyAt) {
                firstByte[reply(100 + k)] = now;
                arrive(reply(100 + k));
                replied = true;
            } else {
                arrive(QByteArray(1, char(0x55)));
                nextStray = now + 5 + (k * 7 + int(now)) % 6;
            }
            stamp();
        }
        tick();
    }
    expectOwnTimes(firstByte, "a stray every 5 to 10 ms", firstByte.size() / 2);

    // Two ticks in a row each end a turn of a whole reply before the line is quiet: the first is
    // settled by the second and keeps its own time, and so does the second once the line is quiet.
    handed.clear();
    firstByte.clear();
    quiet();
    stamp();
    handed.clear();
    for (int k = 0; k < 2; ++k) {
        now += 30;
        firstByte[reply(200 + k)] = now;
        arrive(reply(200 + k));
        now += 5;
        tick();
    }
    quiet();
    stamp();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].came, firstByte[reply(200)]);
    EXPECT_EQ(handed[1].came, firstByte[reply(201)]);
}

// At a port just opened, strays before the write leave readings beside the first reply that would
// put them inside it: the device answers a write only once it has it, so none of those is a rival,
// and the reply is read as on a clean line. A reply begun before the write (or the opening) is a
// rival as it stands: where one fits across the write, or across two replies at once while no type
// is known, nothing is handed over. What comes after the write is read as it stands: a reading a
// stray after the write leaves as likely as the reply keeps both in doubt.
TEST_F(SerialLinkOnItsClock, TheFirstReplyAfterAnOpeningIsReadThoughStraysComeBeforeIt)
{
    SimYoke yoke;
    const QByteArray reply = yoke.replyBlock();
    // Raw positions that hold the marks in their low bytes: one byte earlier, another type reads.
    yoke.rawRoll = 0x250;
    yoke.rawPitch = 0x253;
    const QByteArray marks = yoke.replyBlock();
    const QByteArray strays(3, char(0x55));
    // Two replies back to back whose bytes, read from the first one's eleventh byte on, read as
    // a reply of unit type 0x76 as well.
    const QByteArray first = QByteArray::fromHex("2b82d403b3fe7c00502e005303767676005050005353500000");
    const QByteArray second = QByteArray::fromHex("00000003000000015000005300000000000000000000000000");
    struct Case {
        const char* name;
        QByteArray beforeTheWrite;
        QByteArray afterIt;
        QList<QByteArray> replies;   // handed over, in order
    };
    const QList<Case> cases{
        {"strays before the write", strays, reply, {reply}},
        {"a stray just before the write", strays.left(1), reply, {reply}},
        {"strays before the write and after the reply", strays, reply + strays, {reply}},
        // The last stray and the reply read one byte early as a reply begun before the write.
        {"marks in its positions, strays before the write", strays, marks, {}},
        {"marks in its positions, a stray after the write", {}, strays.left(1) + marks, {}},
        // Read from the first one's eleventh byte on, after the rest of a reply begun before.
        {"two replies at once", {}, first + second, {}},
        {"two replies at once, strays before the write", strays, first + second, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readBy(yokeReplyReader());
        got.clear();
        if (!c.beforeTheWrite.isEmpty())
            arrive(c.beforeTheWrite);
        now += 3;
        link->dropInput();
        now += 1;
        arrive(c.afterIt);
        now += 5;
        link->endTurn();
        quiet();
        link->dropInput();
        QList<QByteArray> handed;
        for (const LinkBlock& b : got)
            if (b.wellFormed())
                handed.append(b.bytes);
        EXPECT_EQ(handed, c.replies);
    }
}

// While no reply is known (a port just opened, or its last reply forgotten after a second of
// answers it refused), a stray inside a reply anywhere up to its marks leaves a reading a byte away
// with its marks in place: nothing out of step is handed over, whether the strays touch the first
// two replies or every one, and the clean replies that follow are read.
TEST_F(SerialLinkOnItsClock, NothingReadOutOfStepIsHandedOverWhileNoReplyIsKnown)
{
    const BlockReader reader = yokeReplyReader();
    SimYoke yoke;
    yoke.rawRoll = 500;
    yoke.rawPitch = 400;
    yoke.switchHigh = 0x12;
    yoke.switchLow = 0x34;
    yoke.rollForce = 0x0155;
    const QByteArray reply = yoke.replyBlock();
    // A reading acts through the bytes the device reads: those must be the reply's.
    const auto readsAsTheReply = [&](const QByteArray& b) {
        for (int i = 0; i < YokeReplyLen; ++i)
            if (!((reader.unread >> i) & 1u) && b[i] != reply[i])
                return false;
        return true;
    };
    for (const bool forgotten : {false, true}) {
        for (int at = 0; at <= 11; ++at) {
            for (const bool everyReply : {false, true}) {
                SCOPED_TRACE(testing::Message() << (forgotten ? "last reply forgotten, " : "port just opened, ")
                                                << "a stray before byte " << at << (everyReply ? " of every reply" : ""));
                readBy(reader);
                got.clear();
                if (forgotten) {
                    // The last reply read as another type (a misreading): the yoke's own replies
                    // are refused for a second, then no reply is known.
                    QByteArray misread = reply;
                    misread[3] = char(0x76);
                    tick(misread);
                    ASSERT_EQ(handedOver(misread), 1);
                    // The turn's end comes after a quiet line: each is told at once.
                    for (int i = 0; i < 25; ++i) {
                        link->dropInput();
                        arrive(reply);
                        now += QuietLineMs + 1;
                        link->endTurn();
                        now += YokeTickMs;
                    }
                    ASSERT_EQ(handedOver(reply), 0);
                }
                got.clear();
                QByteArray stray = reply;
                stray.insert(at, char(0x55));
                for (int i = 0; i < 4; ++i)
                    tick(everyReply || i < 2 ? stray : reply);
                link->dropInput();
                qsizetype read = 0;
                for (const LinkBlock& b : got) {
                    if (!b.wellFormed())
                        continue;
                    ++read;
                    EXPECT_TRUE(readsAsTheReply(b.bytes)) << "read out of step: " << b.bytes.toHex().toStdString();
                }
                if (!everyReply) {
                    EXPECT_GE(read, 2) << "the clean replies after the strays";
                }
            }
        }
    }
}

// A silent unit on a noisy line brings strays alone, turn after turn: they say nothing of the
// last reply, so the unit's type stays known, and a reply after a stray that came after the write
// is read as soon as the unit answers again (its rival a byte earlier is of another type).
TEST_F(SerialLinkOnItsClock, StraysOnASilentLineKeepTheLastReplyKnown)
{
    readBy(yokeReplyReader());
    SimYoke yoke;
    yoke.rawRoll = 500;
    yoke.rawPitch = 400;
    const QByteArray reply = yoke.replyBlock();
    tick(reply);
    ASSERT_EQ(handedOver(reply), 1);
    // A turn's end tells these at once: no wait for a quiet line.
    for (int i = 0; i < 40; ++i) {
        link->dropInput();
        arrive(QByteArray(YokeReplyLen + 5, char(0x55)));
        link->endTurn();
        now += YokeTickMs;
    }
    got.clear();
    tick(QByteArray(1, char(0x55)) + reply);
    EXPECT_EQ(handedOver(reply), 1);
}

// Strays before a reading make it a story of strays as much as one with strays inside a reply
// beside it: where the yoke's positions hold the marks' characters, a reply with two strays
// inside, after one or two before it, leaves a reading a byte late with its marks in place. It
// must not be taken, whether the yoke's type is known or not.
TEST_F(SerialLinkOnItsClock, AReadingAfterStraysIsNoSurerThanAReplyWithStraysInside)
{
    const BlockReader reader = yokeReplyReader();
    SimYoke yoke;
    yoke.rawRoll = 592;    // 0x0250: "P" in its low byte
    yoke.rawPitch = 595;   // 0x0253: "S"
    const QByteArray reply = yoke.replyBlock();
    QByteArray strayed = reply;
    strayed.insert(10, char(0x55));
    strayed.insert(3, char(0x55));
    for (const bool known : {false, true}) {
        for (const int before : {1, 2}) {
            SCOPED_TRACE(testing::Message() << (known ? "type known, " : "port just opened, ") << before
                                            << " strays before the reply");
            readBy(reader);
            if (known) {
                // A reply of its type whose positions hold no marks.
                const QByteArray plain = SimYoke().replyBlock();
                link->dropInput();
                arrive(plain);
                quiet();
                ASSERT_EQ(handedOver(plain), 1);
                now += YokeTickMs;
            }
            got.clear();
            link->dropInput();
            now += 3;
            arrive(QByteArray(before, char(0x55)) + strayed);
            quiet();
            link->endTurn();
            link->dropInput();
            for (const LinkBlock& b : got)
                EXPECT_FALSE(b.wellFormed()) << "read out of step: " << b.bytes.toHex().toStdString();
        }
    }
}

// A burst of bytes around a whole reply costs no reply and starts no recovery: what follows the
// turn's reply is no garbled reply, however long it is.
TEST_F(SerialLinkOnItsClock, ABurstAroundAWholeReplyIsNoGarbledReply)
{
    readBy(yokeReplyReader());
    const QByteArray reply = SimYoke().replyBlock();
    arrive(reply);
    quiet();
    link->endTurn();
    link->dropInput();
    got.clear();
    const QByteArray burst(40, char(0x55));
    // It begins 4 ms before the frame goes, the reply comes between its pieces, 25 bytes follow it.
    now += 36;
    arrive(burst.left(14));
    now += 4;
    link->endTurn();
    link->dropInput();
    now += 1;
    arrive(burst.mid(14, 1) + reply + burst.mid(15));
    quiet();
    link->endTurn();
    link->dropInput();
    EXPECT_EQ(handedOver(reply), 1);
    for (const LinkBlock& b : got)
        EXPECT_NE(b.check, BlockCheck::OutOfStep) << b.bytes.toHex().toStdString();
}

// A garbled reply answers the write: strays that a tick found still arriving wait on past the
// next write, and with the few that come after it they make a reply's length, but no garbled
// reply, and start no recovery.
TEST_F(SerialLinkOnItsClock, StraysCarriedPastAWriteAreNoGarbledReply)
{
    readBy(yokeReplyReader());
    const QByteArray strays(YokeReplyLen, char(0x55));
    link->dropInput();
    arrive(strays.left(20));
    link->endTurn();
    link->dropInput();
    now += 3;
    arrive(strays.mid(20));
    quiet();
    link->endTurn();
    ASSERT_FALSE(got.isEmpty()) << "the strays are told";
    for (const LinkBlock& b : got)
        EXPECT_NE(b.check, BlockCheck::OutOfStep) << b.bytes.toHex().toStdString();
    // The same bytes all after the write are a garbled reply.
    got.clear();
    link->dropInput();
    now += 3;
    arrive(strays);
    quiet();
    link->endTurn();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].check, BlockCheck::OutOfStep);
}

TEST_F(SerialLinkOnItsClock, AReplyHeldForItsVerdictIsForgottenWhenThePortOpensAgain)
{
    readBy(yokeReplyReader());
    arrive(SimYoke().replyBlock());
    link->endTurn();
    ASSERT_TRUE(link->closePort());
    ASSERT_TRUE(link->openPort());
    EXPECT_FALSE(link->replyMayFollow());
    quiet();
    EXPECT_TRUE(got.isEmpty()) << got.value(0).bytes.toStdString();
}

// A reading carried into the next turn because the turn's end may have cut it is handed over or
// told when it waits no more, whatever else that turn holds.
TEST_F(SerialLinkOnItsClock, EveryCarriedReadingIsHandedOverOrTold)
{
    // A report, a stray 0xFF and the next report's start end the turn: a stray inside the first
    // with its last byte still to come reads as well, so it waits. The next report's rest comes
    // in the next turn, which the quiet line reads.
    readBy(iomReportReader());
    std::array<bool, 48> inputs{};
    inputs[0] = true;
    const QByteArray first = IomModule::report(inputs, {100, 200, 300, 400, 500, 600, 700, 800}, 1);
    const QByteArray second = IomModule::report({}, {1, 2, 3, 4, 5, 6, 7, 8}, 1);
    arrive(first + char(0xFF) + second.left(10));
    link->endTurn();
    link->dropInput();
    now += 5;
    arrive(second.mid(10));
    quiet();
    // A report's last byte may still be on its way while the line is quiet: the next one settles it.
    const QByteArray after = IomModule::report({}, {9, 9, 9, 9, 9, 9, 9, 9}, 1);
    tick(after);
    EXPECT_EQ(handedOver(second), 1);
    EXPECT_TRUE(handedOver(first) == 1 || told(first)) << "the carried report went unseen";

    // An idle report with a stray 0xFF behind it waits, carried; the next turn ends with the next
    // report's start, which is waited for though readings cut by the end fit inside the first.
    got.clear();
    const QByteArray idle = IomModule::report({}, {}, 1);
    arrive(idle + char(0xFF));
    link->endTurn();
    link->dropInput();
    now += 5;
    arrive(second.left(10));
    link->dropInput();
    now += 5;
    arrive(second.mid(10));
    quiet();
    tick(after);
    EXPECT_EQ(handedOver(second), 1) << "the report cut by the turn's end";
    EXPECT_TRUE(handedOver(idle) == 1 || told(idle)) << "the carried report went unseen";

    // An engine-cluster reply holding a second 0xFF waits, carried; the next turn brings three
    // replies at once, four replies' length in all, before the line is quiet.
    readBy(ecReplyReader());
    got.clear();
    QByteArray doubtful = EcUnit::versionReply("12");
    doubtful[3] = char(0xFF);
    arrive(doubtful + QByteArray(3, '\0'));
    link->endTurn();
    link->dropInput();
    now += 5;
    const QList<QByteArray> next{EcUnit::versionReply("34"), EcUnit::versionReply("56"), EcUnit::versionReply("78")};
    arrive(next[0] + next[1] + next[2]);
    quiet();
    link->endTurn();
    EXPECT_EQ(handedOver(next[0]), 1);
    EXPECT_EQ(handedOver(next[1]), 1);
    EXPECT_TRUE(handedOver(doubtful) == 1 || told(doubtful)) << "the carried reply went unseen";

    // Reports in doubt wait at a tick, carried; a flood of reports before the line is quiet makes
    // the turn long, so the wait moves into the carried bytes, and a certain report after them is
    // handed over: the carried ones before it are told.
    readBy(iomReportReader());
    got.clear();
    const auto hex = [](const char* h) { return QByteArray::fromHex(h); };
    arrive(hex("000a00010000000000020000100000001600030405060708ff"));
    quiet();
    link->endTurn();
    link->dropInput();
    got.clear();
    const QByteArray carried = hex("000a00010000000000010000100000001700030405060708ff");
    const QByteArray withStray = hex("000a000100000000000080001000ff00001800030405060708ff");
    const QList<std::pair<int, QByteArray>> history{
        {1, carried.left(6)},
        {16, carried.mid(6)},
        {2, withStray.left(2)},
        {7, withStray.mid(2, 17)},
        {8, withStray.mid(19)},
        {1, hex("000a00010000000000004000100000")},
        {1, hex("001900030405060708ff")},
        {3, hex("000a00010000000000002000")},
    };
    for (const auto& [after, bytes] : history) {
        now += after;
        arrive(bytes);
    }
    now += 1;
    link->endTurn();
    link->dropInput();
    now += 1;
    arrive(hex("100000001a0003"));
    now += 13;
    arrive(hex("0405060708ff"));
    quiet();
    tick(after);
    EXPECT_EQ(handedOver(hex("000a00010000000000004000100000001900030405060708ff")), 1);
    EXPECT_TRUE(handedOver(carried) == 1 || told(carried)) << "the carried report went unseen";
}

// Random line histories for each unit read by turns: replies answering ticks, whole or handed over
// in an adapter's pieces, some starting late enough that the next tick cuts them, strays before,
// inside and after them, a CR after them, floods of replies between two ticks, silent ticks and
// quiet lines. Whatever happens, no reply is handed over twice or unsent, each counts from its own
// first byte, and each reply a tick cut (carried into the next turn) is handed over or told.
// Seeded, so a failure repeats; the last events are shown with it.
TEST_F(SerialLinkOnItsClock, RandomLineHistoriesLoseNoCarriedReplyAndHandNoneOverTwice)
{
    const QList<UnitReplies> units = unitsReadByTurns();
    const QByteArray strayBytes("\x00\xff\x50\x53\x55\x0d", 6);
    constexpr int Ticks = 6000;
    for (const UnitReplies& u : units) {
        SCOPED_TRACE(u.name);
        readBy(u.reader);
        got.clear();
        std::mt19937 rng(20261216u);
        const auto upTo = [&](int n) { return int(rng() % unsigned(n + 1)); };
        const int length = u.reader.length;
        struct Sent {
            qint64 first = -1;
            qint64 last = -1;
            bool clean = true;     // nothing came inside it
            bool cut = false;      // a tick came between its first and its last byte
        };
        QMap<QByteArray, Sent> sent;
        QMap<QByteArray, qint64> handedAt;   // when each reply handed over came, by its stamp
        QStringList events;
        const auto note = [&](const QString& e) {
            events.append(QStringLiteral("%1 ms: %2").arg(now).arg(e));
            if (events.size() > 24)
                events.removeFirst();
        };
        qsizetype seen = 0;
        int failures = 0;
        const auto check = [&] {
            for (; seen < got.size(); ++seen) {
                const LinkBlock& b = got[seen];
                if (!b.wellFormed()) {
                    note(QStringLiteral("told %1").arg(QString::fromLatin1(b.bytes.toHex())));
                    continue;
                }
                note(QStringLiteral("handed %1 (%2 ms ago)").arg(QString::fromLatin1(b.bytes.toHex())).arg(b.cameMsAgo));
                // A stray where it cannot be told from a trailing byte may leave a reply reading as
                // sent where it counts.
                QByteArray key = b.bytes;
                for (auto it = sent.cbegin(); !sent.contains(key) && it != sent.cend(); ++it) {
                    bool alike = it.key().size() == key.size();
                    for (const int i : u.read)
                        alike = alike && key[i] == it.key()[i];
                    if (alike)
                        key = it.key();
                }
                const auto s = sent.constFind(key);
                const qint64 came = now - b.cameMsAgo;
                QString fault;
                if (s == sent.cend())
                    fault = QStringLiteral("handed over a reply never sent");
                else if (handedAt.contains(key))
                    fault = QStringLiteral("handed over twice");
                // With a stray inside, the reading may begin after the reply's own first byte.
                else if (s->clean ? came != s->first : came < s->first || (s->last >= 0 && came > s->last))
                    fault = QStringLiteral("counts from %1 ms, its first byte came at %2 ms, its last at %3 ms")
                                .arg(came)
                                .arg(s->first)
                                .arg(s->last);
                handedAt[key] = came;
                if (!fault.isEmpty() && ++failures <= 3)
                    ADD_FAILURE() << fault.toStdString() << "\n" << events.join('\n').toStdString();
            }
        };
        // What comes on the line by when, up to the next tick and beyond it.
        QMap<qint64, QByteArray> line;
        QMap<qint64, QList<QByteArray>> firstAt;   // replies whose first byte comes then
        QMap<qint64, QList<QByteArray>> lastAt;
        const auto put = [&](qint64 at, const QByteArray& bytes) { line[at] += bytes; };
        int k = 0;
        qint64 tickAt = now;
        qint64 lineFree = now;   // one thing at a time on the line: what comes next starts after it
        const auto sendReply = [&](qint64 at, int pieces, const QByteArray& before, const QByteArray& after,
                                   bool strayInside) {
            at = std::max(at, lineFree);
            const QByteArray r = u.reply(k++);
            QByteArray bytes = before + r + after;
            const qsizetype start = before.size();
            if (strayInside)
                bytes.insert(start + 1 + upTo(length - 2), strayBytes[upTo(5)]);
            sent[r] = {};
            sent[r].clean = !strayInside;
            // An adapter hands a reply over in pieces, all within its latency time.
            QList<qsizetype> cuts;
            QList<int> delay;
            for (int p = 1; p < pieces; ++p) {
                cuts.append(1 + upTo(int(bytes.size()) - 2));
                delay.append(1 + upTo(AdapterLatencyMs - 1));
            }
            std::sort(cuts.begin(), cuts.end());
            std::sort(delay.begin(), delay.end());
            cuts.append(bytes.size());
            delay.prepend(0);
            qsizetype from = 0;
            const qsizetype end = start + length + (strayInside ? 1 : 0);
            for (qsizetype p = 0; p < cuts.size(); ++p) {
                const qsizetype c = cuts[p];
                const qint64 t = at + delay[p];
                if (c <= from)
                    continue;
                put(t, bytes.mid(from, c - from));
                if (from <= start && start < c)
                    firstAt[t].append(r);
                if (from < end && end <= c)
                    lastAt[t].append(r);
                from = c;
                lineFree = t;
            }
            return lineFree + 1 + upTo(3);
        };
        for (int tick = 0; tick < Ticks; ++tick) {
            // The next tick, or a quiet line first where the program was late.
            const qint64 nextTick = tickAt + YokeTickMs + (upTo(9) == 0 ? QuietLineMs + upTo(60) : 0);
            // What this tick's write brings back.
            const int kind = upTo(21);
            if (kind < 12) {
                const QByteArray before = upTo(5) == 0 ? QByteArray(1, strayBytes[upTo(5)]) : QByteArray();
                const QByteArray after = upTo(3) == 0 ? QByteArray("\r") : upTo(6) == 0 ? QByteArray(1, strayBytes[upTo(5)]) : QByteArray();
                sendReply(tickAt + 1 + upTo(38), 1 + upTo(3), before, after, upTo(9) == 0);
            } else if (kind < 15) {
                // A flood: several replies back to back before the next tick, or across it.
                qint64 t = tickAt + 1 + upTo(20);
                for (int n = 4 + upTo(3); n > 0; --n)
                    t = sendReply(t, 1 + upTo(2), {}, upTo(4) == 0 ? QByteArray("\r") : QByteArray(), upTo(14) == 0);
            } else if (kind < 17) {
                for (int n = 1 + upTo(3); n > 0; --n) {
                    lineFree = std::max(lineFree, tickAt + 1 + upTo(38));
                    put(lineFree, QByteArray(1, strayBytes[upTo(5)]));
                }
            } else if (kind < 19 && lineFree < nextTick - 8 && nextTick == tickAt + YokeTickMs) {
                // A reply late: its first bytes just before the next write, the rest after it, up to
                // two strays before that rest or none.
                const QByteArray r = u.reply(k++);
                const qsizetype c = 1 + upTo(length - 2);
                QByteArray strays;
                for (int n = upTo(2); n > 0; --n)
                    strays.append(strayBytes[upTo(5)]);
                const qint64 at = nextTick - 1 - upTo(6);
                put(at, r.left(c));
                put(nextTick + 1, strays + r.mid(c));
                sent[r] = {at, nextTick + 1, strays.isEmpty(), true};
                lineFree = nextTick + 2;
            }
            while (!line.isEmpty() && line.firstKey() < nextTick) {
                const qint64 at = line.firstKey();
                const QByteArray bytes = line.take(at);
                now = at;
                for (const QByteArray& r : firstAt.take(at))
                    sent[r].first = at;
                for (const QByteArray& r : lastAt.take(at))
                    sent[r].last = at;
                note(QStringLiteral("came %1").arg(QString::fromLatin1(bytes.toHex())));
                arrive(bytes);
                settle(0);
                check();
            }
            now = nextTick;
            // Whatever the quiet timer reads by now.
            settle(0);
            check();
            tickAt = nextTick;
            for (auto it = sent.begin(); it != sent.end(); ++it)
                if (it->first >= 0 && it->first < tickAt && it->last < 0)
                    it->cut = true;
            note(QStringLiteral("tick"));
            link->endTurn();
            check();
            link->dropInput();
            check();
        }
        // The line goes quiet at last: what waits for that is read.
        for (const qint64 at : line.keys()) {
            now = at;
            for (const QByteArray& r : firstAt.take(at))
                sent[r].first = at;
            for (const QByteArray& r : lastAt.take(at))
                sent[r].last = at;
            arrive(line.take(at));
            check();
        }
        quiet();
        link->endTurn();
        link->dropInput();
        check();
        int cut = 0;
        int lost = 0;
        for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
            if (!it->cut || !it->clean)
                continue;
            ++cut;
            if (!handedAt.contains(it.key()) && !told(it.key()) && ++lost <= 3)
                ADD_FAILURE() << "a reply a tick cut went unseen: " << it.key().toHex().toStdString() << ", came "
                              << it->first << ".." << it->last << " ms";
        }
        EXPECT_EQ(lost, 0) << "of " << cut << " replies a tick cut";
        EXPECT_EQ(failures, 0);
        // The histories reach what they are for.
        EXPECT_GT(cut, Ticks / 10);
        // Replies whose marks stay in place a byte off, at the end of a turn the next one leaves
        // silent, are told: nothing after them showed their last byte was theirs.
        EXPECT_GT(handedAt.size(), Ticks * 2 / 5);
    }
}

TEST_F(SerialLinkTurns, AReplyOfAnotherTypeThanTheLastIsNoneUntilThePortOpensAgain)
{
    ASSERT_EQ(turn("<abc>").size(), 1);
    // Another type on the same opening is no reply of this unit.
    const QList<LinkBlock> other = turn("<xbc>");
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other[0].check, BlockCheck::OutOfStep);
    // After a reopen (the unit may have been replugged) it is, and what came before is gone.
    ASSERT_TRUE(unit.write("<ab"));
    settle(30);
    ASSERT_TRUE(link.closePort());
    ASSERT_TRUE(link.openPort());
    const QList<LinkBlock> fresh = turn("<xbc>");
    ASSERT_EQ(fresh.size(), 1);
    EXPECT_EQ(fresh[0].bytes, "<xbc>");
    EXPECT_TRUE(fresh[0].wellFormed());
}


// A write shows only where the answer to it may begin at the earliest. A reply the unit began
// before it (one a tick cut, a reply late) goes on after it, and strays may come between the write
// and the answer: the reading that begins at the write is then no surer than the reply, and nothing
// read out of step is handed over, with the unit's type known or not. Every reply sent is handed
// over or told, never lost.
TEST_F(SerialLinkOnItsClock, AReadingAtTheWriteIsNoSurerThanAReplyBegunBeforeItOrOneAfterStrays)
{
    // A reply whose rest, read from its eleventh byte on with the next reply's first bytes, reads
    // as a reply of its type too.
    const QByteArray late = QByteArray::fromHex("2021220324252600502900532c032e2f103150103453363738");
    const QByteArray next = QByteArray::fromHex("4041420344454601504900534c4d4e4f505152535455565758");
    // A reply whose bytes read one byte later still hold the marks: its pitch's high byte is "P",
    // its switches' high byte "S".
    SimYoke yoke;
    yoke.rawRoll = 0x150;
    yoke.rawPitch = 0x5000;
    yoke.switchHigh = 'S';
    const QByteArray marks = yoke.replyBlock();
    const QByteArray strays(3, char(0x55));
    struct Case {
        const char* name;
        bool known;   // a reply of the type handed over first, its frame answered
        QByteArray beforeTheWrite;   // the start of a late reply, after a frame left unanswered
        QByteArray afterIt;
        QList<QByteArray> sent;
    };
    const QList<Case> cases{
        {"a reply the write cuts after its 10th byte, then the next", true, late.left(10), late.mid(10) + next,
         {late, next}},
        {"the same, no type known", false, late.left(10), late.mid(10) + next, {late, next}},
        {"the same, a stray after the write", true, late.left(10), strays.left(1) + late.mid(10) + next,
         {late, next}},
        {"one byte of a reply before the write, strays before it", false, strays + marks.left(1),
         marks.mid(1) + marks, {marks}},
        {"the same, its type known", true, strays + marks.left(1), marks.mid(1) + marks, {marks}},
        {"six bytes before the write, strays after it", false, marks.left(6), strays + strays + marks.mid(6) + marks,
         {marks}},
    };
    const BlockReader reader = yokeReplyReader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readBy(reader);
        if (c.known) {
            got.clear();
            tick(SimYoke().replyBlock());
            ASSERT_EQ(handedOver(SimYoke().replyBlock()), 1);
        }
        got.clear();
        // The frame whose reply is late: its first bytes come just before the next write.
        link->dropInput();
        now += 20;
        arrive(c.beforeTheWrite);
        now += 2;
        link->dropInput();
        now += 1;
        arrive(c.afterIt);
        quiet();
        link->endTurn();
        link->dropInput();
        // A reading its rest may still complete waits for it, a turn at most.
        link->dropInput();
        for (const LinkBlock& b : got) {
            if (!b.wellFormed())
                continue;
            const bool asSent = std::any_of(c.sent.begin(), c.sent.end(), [&](const QByteArray& s) {
                for (int i = 0; i < YokeReplyLen; ++i)
                    if (!((reader.unread >> i) & 1u) && b.bytes[i] != s[i])
                        return false;
                return true;
            });
            EXPECT_TRUE(asSent) << "read out of step: " << b.bytes.toHex().toStdString();
        }
        // The reply after the late one is read or told.
        EXPECT_TRUE(handedOver(c.sent.last()) >= 1 || told(c.sent.last().left(12)));
    }
}

// A stray before the write that reads with the reply after it as a reply of its type: no rival
// where the frame before was answered by one reply, but one where it was not answered, or where a
// second reply came after the answer (the unit answered twice, or late), told or still waiting.
TEST_F(SerialLinkOnItsClock, StraysAfterAnAnsweredFrameKeepNoReplyWaiting)
{
    SimYoke yoke;
    yoke.rawRoll = 0x250;   // "P" in its low byte
    yoke.rawPitch = 0x253;  // "S"
    QByteArray marks = yoke.replyBlock();
    marks[2] = char(yoke.type);   // read a byte early: its type
    const QByteArray plain = SimYoke().replyBlock();
    SimYoke other;
    other.switchLow = 5;
    const QByteArray second = other.replyBlock();
    enum class Before { AnsweredOnce, Unanswered, AnsweredTwice, SecondStillWaiting };
    const struct {
        const char* name;
        Before before;
        bool handed;
    } cases[] = {
        {"the frame before answered", Before::AnsweredOnce, true},
        {"the frame before unanswered", Before::Unanswered, false},
        {"two replies after the write before", Before::AnsweredTwice, false},
        {"a second reply still waiting at the write", Before::SecondStillWaiting, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        readBy(yokeReplyReader());
        tick(plain);
        ASSERT_EQ(handedOver(plain), 1);
        got.clear();
        switch (c.before) {
        case Before::AnsweredOnce:
            break;
        case Before::Unanswered:
            link->dropInput();
            now += YokeTickMs;
            break;
        case Before::AnsweredTwice:
            now -= YokeTickMs;
            arrive(second);
            quiet();
            now += YokeTickMs;
            break;
        case Before::SecondStillWaiting:
            now -= YokeTickMs;
            arrive(second);
            break;
        }
        arrive(QByteArray(3, char(0x55)));
        now += 3;
        link->dropInput();
        now += 1;
        arrive(marks);
        quiet();
        link->endTurn();
        // Otherwise the last stray and the reply read as a reply begun before the write.
        EXPECT_EQ(handedOver(marks), c.handed ? 1 : 0);
    }
}

// Two readings in doubt, a byte apart, carried from the turn before, the later ending with the first
// byte of the next reply, which the tick cuts: that reply is carried into the next turn and read or
// told whole, never told in pieces on either side of the write.
TEST_F(SerialLinkOnItsClock, AReplyBegunInsideTheLaterOfTwoReadingsInDoubtIsCarriedWhole)
{
    SimYoke y;
    y.rawPitch = ('P' << 8) | 0x12;
    y.switchHigh = 'S';
    QByteArray shifted = y.replyBlock();
    shifted[4] = char(y.type);   // read a byte late, its marks and type in place
    SimYoke n;
    n.switchLow = 6;
    const QByteArray next = n.replyBlock();
    readBy(yokeReplyReader());
    tick(SimYoke().replyBlock());
    got.clear();
    // The first of them begins late in a turn: the tick carries it.
    link->dropInput();
    now += 30;
    arrive(shifted.left(10));
    now += 3;
    link->endTurn();
    link->dropInput();
    now += 2;
    arrive(shifted.mid(10) + next.left(1));
    now += 3;
    link->endTurn();
    link->dropInput();
    now += 2;
    arrive(next.mid(1));
    quiet();
    link->endTurn();
    EXPECT_EQ(handedOver(shifted.mid(1) + next.left(1)), 0);
    EXPECT_TRUE(handedOver(next) == 1 || told(next)) << "the reply the tick cut went unseen";
}

// The engine cluster's reply after three strays that follow the write, a stray inside it: the
// reading that begins with the strays is never handed over; the reply is read or told.
TEST_F(SerialLinkOnItsClock, AnEngineClusterReplyAfterStraysThatFollowTheWriteIsNeverReadFromTheStrays)
{
    const QByteArray reply = EcUnit::versionReply("42");
    QByteArray strayed = reply;
    strayed.insert(2, char(0x5b));
    for (const bool quietBefore : {false, true}) {
        SCOPED_TRACE(quietBefore ? "the line quiet before the write" : "a stray just before the write");
        readBy(ecReplyReader());
        // A reply alone waits for the bytes after it: the next one.
        tick(reply);
        tick(reply);
        ASSERT_EQ(handedOver(reply), 1);
        got.clear();
        if (!quietBefore)
            arrive(QByteArray(1, char(0xff)));
        now += 3;
        link->dropInput();
        now += 1;
        arrive(QByteArray::fromHex("ff5b5b") + strayed);
        quiet();
        link->endTurn();
        link->dropInput();
        for (const LinkBlock& b : got)
            EXPECT_FALSE(b.wellFormed() && b.bytes != reply) << "read from the strays: " << b.bytes.toHex().toStdString();
        EXPECT_TRUE(handedOver(reply) == 1 || told(strayed.left(ECReplyLen))) << "the reply neither read nor told";
    }
}

// Replies side by side as the line brings them, with nothing between them but its own constant
// trailer (none, a CR, CR LF, CR LF NUL), are trailed, once that trailer came three times in a
// row; a stray between two replies, a byte a flush dropped between them, or an opening of the port
// between them leaves the later one untrailed. Each reply stands where its bytes came, also where a flush
// dropped bytes after it before it was handed over.
TEST_F(SerialLinkOnItsClock, RepliesSideBySideBehindTheLinesOwnTrailerAreTrailed)
{
    SimYoke yoke;
    const QByteArray reply = yoke.replyBlock();
    for (const QByteArray& trailer :
         {QByteArray(), QByteArray("\r"), QByteArray("\r\n"), QByteArray("\r\n\0", 3)}) {
        SCOPED_TRACE(trailer.toHex().toStdString());
        readBy(yokeReplyReader());
        const auto trailed = [&](const QByteArray& bytes) {
            got.clear();
            tick(bytes);
            for (const LinkBlock& b : got)
                if (b.wellFormed())
                    return b.trailed;
            ADD_FAILURE() << "no reply in " << bytes.toHex().toStdString();
            return false;
        };
        QList<bool> learnt;
        for (int i = 0; i < 5; ++i)
            learnt.append(trailed(reply + trailer));
        EXPECT_EQ(learnt, (trailer.isEmpty() ? QList<bool>{false, true, true, true, true}
                                             : QList<bool>{false, false, false, true, true}));
        EXPECT_FALSE(trailed(QByteArray(1, char(0x55)) + reply + trailer)) << "a stray before it";
        EXPECT_TRUE(trailed(reply + trailer)) << "the trailer is kept through a stray";
        EXPECT_TRUE(got.value(0).clean) << "alone behind the line's trailer";
        EXPECT_TRUE(trailed(reply + QByteArray(1, char(0x55)) + trailer));
        EXPECT_FALSE(trailed(reply + trailer)) << "a stray after the one before";
        EXPECT_TRUE(trailed(reply + trailer));
        // A byte a flush dropped unread between two replies: they were not side by side.
        droppedUnread(QByteArray(1, char(0x55)));
        EXPECT_FALSE(trailed(reply + trailer)) << "a byte dropped between them";
        EXPECT_TRUE(trailed(reply + trailer));
        // Another opening may lead to another unit.
        ASSERT_TRUE(link->closePort());
        ASSERT_TRUE(link->openPort());
        EXPECT_FALSE(trailed(reply + trailer)) << "the port opened again between them";
    }
}

TEST_F(SerialLinkOnItsClock, AReplyStandsWhereItsBytesCameWhateverAFlushDropsAfterIt)
{
    readBy(yokeReplyReader());
    const QByteArray reply = SimYoke().replyBlock();
    const quint64 before = link->bytesRead() + link->port().droppedUnread();
    arrive(QByteArray(2, char(0x55)));
    link->dropInput();
    arrive(reply);
    // Bytes come after the reply and a flush drops them unread, before the quiet line hands it over.
    const quint64 dropped = link->port().droppedUnread();
    droppedUnread(QByteArray(3, char(0x55)));
    ASSERT_EQ(link->port().droppedUnread() - dropped, 3u);
    // The quiet timer runs out while nobody listens; the reply waits for the next listener.
    link->listen(nullptr, {});
    settle(3 * QuietLineMs);
    link->listen(&context, [this](const LinkBlock& b) { got.append(b); });
    quiet();
    ASSERT_EQ(handedOver(reply), 1);
    const auto it = std::find_if(got.begin(), got.end(), [](const LinkBlock& b) { return b.wellFormed(); });
    EXPECT_EQ(it->at, before + 2);
}

// Directed histories on the link's clock, a tick every YokeTickMs, the unit known from three replies
// a frame each: bytes come in a turn, so many ms after its tick, or just before a tick's write and
// its flush drops them unread. Nothing is handed over that reads, wherever the device reads, unlike
// every reply sent; each reply on a clean line is handed over, not merely told, by the end of the
// turn after the one it came in.
TEST_F(SerialLinkOnItsClock, AUnitStoppingMidReplyOrAnsweringNowAndThenIsReadOnlyAsItsRepliesCame)
{
    struct Came {
        int turn;
        int ms;            // after the turn's tick; -1: just before the next tick's write, flushed
        QByteArray bytes;
    };
    struct History {
        const char* name;
        BlockReader reader;
        QList<Came> line;
        QList<QByteArray> sent;                   // the replies the unit sent
        QList<std::pair<QByteArray, int>> due;    // a reply on a clean line and the tick it is due by
        // A stray after a reply's marks cannot be told from a byte after the reply: a reading it
        // shifts may be handed over, but never clean, so what stands after the marks acts only as
        // far as the reply beside it shows the same.
        bool strayAfterTheMarks = false;
        int turns = 0;
        History& come(int turn, int ms, const QByteArray& bytes)
        {
            line.append({turn, ms, bytes});
            turns = std::max(turns, turn + 4);
            return *this;
        }
        History& reply(int turn, int ms, const QByteArray& r, bool clean = true)
        {
            sent.append(r);
            if (clean)
                due.append({r, turn + 2});
            return come(turn, ms, r);
        }
    };
    const QList<UnitReplies> units = unitsReadByTurns();
    const UnitReplies& yoke = units[0];
    const UnitReplies& iom = units[1];
    const UnitReplies& ec = units[2];
    const auto known = [](const char* name, const UnitReplies& u) {
        History h{name, u.reader};
        for (int t = 0; t < 3; ++t)
            h.reply(t, 3, u.reply(100 + 4 * t), false);
        return h;
    };
    const QByteArray stray(1, char(0x55));
    QList<History> histories;
    {
        // Its first 20 bytes hold both marks: with the stray and the next reply's first 4 bytes they
        // read as the reply it never finished.
        History h = known("a yoke stops after 20 bytes, a stray 9 ms later, the next reply across a tick", yoke);
        const QByteArray stopped = yoke.reply(8);
        const QByteArray next = yoke.reply(12);
        h.come(3, 5, stopped.left(20)).come(3, 14, stray);
        h.sent.append(next);
        h.come(4, 6, next.left(4)).come(5, 6, next.mid(4));
        histories.append(h);
    }
    {
        History h = known("a yoke's first 12 bytes, then a stray before the rest after the tick", yoke);
        SimYoke y;
        y.switchHigh = 1;
        y.switchLow = 2;
        y.rollForce = 0x0304;
        y.pitchForce = 0x0506;
        const QByteArray r = y.replyBlock();
        h.sent.append(r);
        h.come(3, 4, r.left(12)).come(4, 6, stray + r.mid(12));
        h.strayAfterTheMarks = true;
        histories.append(h);
    }
    {
        // Replies whose marks stand in place a byte late: each one's last 24 bytes and the next one's
        // first read as a reply of its type.
        History h = known("yoke replies begun just before the write, the first one's first byte flushed", yoke);
        QList<QByteArray> late;
        for (int i = 0; i < 5; ++i)
            late.append(yoke.late(i));
        h.sent.append(late);
        h.come(3, -1, late[0].left(1));
        for (int i = 0; i + 1 < late.size(); ++i) {
            h.come(4 + i, 2, late[i].mid(1));
            h.come(4 + i, YokeTickMs - 1, late[i + 1].left(1));
        }
        h.come(4 + int(late.size()) - 1, 2, late.last().mid(1));
        histories.append(h);
    }
    {
        History h = known("an engine cluster answering once", ec);
        h.reply(7, 5, ec.reply(1));
        histories.append(h);
    }
    {
        // Its replies early and late in their turns, the latest ending 10 ms before the next write.
        History h = known("an engine cluster answering every 2nd frame", ec);
        const int ms[] = {3, 12, 30, 22, 8};
        for (int i = 0; i < 5; ++i)
            h.reply(5 + 2 * i, ms[i], ec.reply(1 + i));
        histories.append(h);
    }
    {
        History h = known("an I/O module answering every 3rd frame", iom);
        const int ms[] = {4, 15, 25, 8};
        for (int i = 0; i < 4; ++i)
            h.reply(5 + 3 * i, ms[i], iom.reply(1 + i));
        histories.append(h);
    }
    for (const History& h : histories) {
        SCOPED_TRACE(h.name);
        readBy(h.reader);
        got.clear();
        const auto shown = [&] {
            QStringList s;
            for (const LinkBlock& b : got)
                s.append(QStringLiteral("%1 %2").arg(b.wellFormed() ? QStringLiteral("handed") : QStringLiteral("told"),
                                                    QString::fromLatin1(b.bytes.toHex(' '))));
            return s.join('\n').toStdString();
        };
        const qint64 start = now;
        qint64 lastCame = -1;
        // The line quiet on the way: the quiet timer reads what waits for that.
        const auto goTo = [&](qint64 t) {
            if (lastCame >= 0 && t - lastCame > QuietLineMs && now <= lastCame + QuietLineMs) {
                now = lastCame + QuietLineMs + 1;
                settle(3 * QuietLineMs);
            }
            now = std::max(now, t);
        };
        for (int turn = 0; turn <= h.turns; ++turn) {
            goTo(start + qint64(turn) * YokeTickMs);
            for (const Came& c : h.line)
                if (c.turn == turn - 1 && c.ms < 0)
                    droppedUnread(c.bytes);
            link->dropInput();
            link->writeTick(QByteArray(8, char(0x01)));
            settle(0);
            for (const auto& [r, by] : h.due)
                if (by == turn)
                    EXPECT_GE(handedOver(r), 1) << "not handed over by the end of the turn after its own: "
                                                << r.toHex(' ').toStdString() << "\n" << shown();
            QList<Came> turnBytes;
            for (const Came& c : h.line)
                if (c.turn == turn && c.ms >= 0)
                    turnBytes.append(c);
            std::stable_sort(turnBytes.begin(), turnBytes.end(), [](const Came& a, const Came& b) { return a.ms < b.ms; });
            for (const Came& c : std::as_const(turnBytes)) {
                goTo(start + qint64(turn) * YokeTickMs + c.ms);
                arrive(c.bytes);
                lastCame = now;
            }
        }
        for (const LinkBlock& b : got) {
            if (!b.wellFormed())
                continue;
            const bool asSent = std::any_of(h.sent.begin(), h.sent.end(), [&](const QByteArray& r) {
                for (int i = 0; i < h.reader.length; ++i)
                    if (!(i < 32 && (h.reader.unread >> i) & 1u) && b.bytes.at(i) != r.at(i))
                        return false;
                return true;
            });
            if (h.strayAfterTheMarks && !asSent) {
                EXPECT_FALSE(b.clean) << "a reading a stray after the marks shifted acts alone: "
                                                   << b.bytes.toHex(' ').toStdString() << "\n" << shown();
                continue;
            }
            EXPECT_TRUE(asSent) << "handed over a reading no reply sent: " << b.bytes.toHex(' ').toStdString() << "\n"
                                << shown();
        }
    }
}

} // namespace
