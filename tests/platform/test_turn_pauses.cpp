#include "support/LinkOnItsClock.h"

#include "peers/SimYoke.h"
#include "support/UnitReplies.h"
#include "yokes/YokeLink.h"

#include <QList>

namespace {

// A yoke's reply whose positions keep its marks in place one byte off: a stray before them leaves
// a reading one byte early that fits.
QByteArray markedAlikeReply(int switches)
{
    SimYoke y;
    y.type = 0;
    y.rawRoll = 592;    // low byte 'P'
    y.rawPitch = 595;   // low byte 'S'
    y.switchLow = switches;
    return y.replyBlock();
}

// Whether two yoke replies read alike where the yoke is read.
bool readAlike(const QByteArray& a, const QByteArray& b)
{
    for (const int i : {3, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18})
        if (a.at(i) != b.at(i))
            return false;
    return true;
}

QString history(const QList<LinkBlock>& blocks)
{
    QStringList s;
    for (const LinkBlock& b : blocks)
        s.append(QStringLiteral("%1 %2").arg(b.wellFormed() ? QStringLiteral("handed") : QStringLiteral("told"),
                                            QString::fromLatin1(b.bytes.toHex(' '))));
    return s.join('\n');
}

// A reply may pause before its last byte (an adapter's latency timer set high, a busy machine): a
// line quiet since its other bytes shows only that none came for a while. A reading a stray leaves
// one byte early is never handed over; the reply is handed over or told once its last byte came.
TEST_F(SerialLinkOnItsClock, APauseBeforeAReplysLastByteMakesNoReadingCertain)
{
    struct Case {
        int pauseMs;
        bool afterTheTick;   // the last byte comes after the next tick's write, before its answer
    };
    for (const Case c : {Case{25, false}, Case{30, false}, Case{60, false}, Case{30, true}}) {
        for (int strayAt = 0; strayAt <= 6; ++strayAt) {
            SCOPED_TRACE(testing::Message() << "a stray before byte " << strayAt << ", the last byte " << c.pauseMs
                                            << " ms late" << (c.afterTheTick ? ", after the next write" : ""));
            readBy(yokeReplyReader());
            got.clear();
            // The first reply after an opening may be the rest of one begun before: it is told.
            tick(markedAlikeReply(0));
            const QByteArray first = markedAlikeReply(1);
            tick(first);
            ASSERT_EQ(handedOver(first), 1);
            const QByteArray reply = markedAlikeReply(2);
            QByteArray sent = reply;
            sent.insert(strayAt, char(0x55));
            link->dropInput();
            now += 3;
            arrive(sent.chopped(1));
            now += c.pauseMs;
            settle(3 * QuietLineMs);
            SimYoke y;
            y.type = 0;
            y.switchLow = 3;
            const QByteArray next = y.replyBlock();
            if (c.afterTheTick) {
                link->dropInput();
                now += 1;
                arrive(sent.right(1));
                now += 3;
                arrive(next);
                quiet();
            } else {
                arrive(sent.right(1));
                quiet();
                now += YokeTickMs;
                tick(next);
            }
            link->dropInput();
            for (const LinkBlock& b : got) {
                if (b.wellFormed()) {
                    EXPECT_TRUE(readAlike(b.bytes, first) || readAlike(b.bytes, reply) || readAlike(b.bytes, next))
                        << "handed over a reading no reply carried: " << b.bytes.toHex(' ').toStdString();
                }
            }
            const auto readsAsReply = [&](const LinkBlock& b) { return b.wellFormed() && readAlike(b.bytes, reply); };
            EXPECT_TRUE(std::count_if(got.cbegin(), got.cend(), readsAsReply) == 1 || told(sent))
                << "the paused reply went unseen\n" << history(got).toStdString();
            // A byte after the write may begin the answer: a reply after the paused one's last byte
            // may be told.
            if (!c.afterTheTick) {
                EXPECT_EQ(handedOver(next), 1) << history(got).toStdString();
            }
        }
    }
}

// An adapter or a busy unit may hold a reply's rest back past the next two ticks: its first bytes
// wait for it, and the reply is handed over or told once whole. What follows it is read as ever.
TEST_F(SerialLinkOnItsClock, AReplyAcrossTwoTicksIsHandedOverOrTold)
{
    for (const UnitReplies& u : unitsReadByTurns()) {
        for (const int ticksBetween : {1, 2}) {
            SCOPED_TRACE(testing::Message() << u.name << ", " << ticksBetween << " ticks between its halves");
            readBy(u.reader);
            got.clear();
            tick(u.reply(4));
            tick(u.reply(8));
            const QByteArray split = u.reply(12);
            const qsizetype half = split.size() / 2;
            link->dropInput();
            now += 3;
            arrive(split.left(half));
            quiet();
            for (int t = 0; t < ticksBetween; ++t) {
                now += YokeTickMs;
                link->dropInput();
                quiet();
            }
            arrive(split.mid(half));
            quiet();
            now += YokeTickMs;
            tick(u.reply(16));
            // The last reply before a silent tick may be told: one more follows.
            tick(u.reply(20));
            link->dropInput();
            EXPECT_TRUE(handedOver(split) == 1 || told(split)) << "the split reply went unseen\n"
                                                              << history(got).toStdString();
            // The reply before may be left in doubt by the first half's bytes after it.
            EXPECT_TRUE(handedOver(u.reply(8)) == 1 || told(u.reply(8))) << history(got).toStdString();
            EXPECT_EQ(handedOver(u.reply(16)), 1) << history(got).toStdString();
            for (const LinkBlock& b : got) {
                if (b.wellFormed()) {
                    EXPECT_TRUE(b.bytes == u.reply(4) || b.bytes == u.reply(8) || b.bytes == split || b.bytes == u.reply(16)
                                || b.bytes == u.reply(20))
                        << "handed over a reading no reply carried: " << b.bytes.toHex(' ').toStdString();
                }
            }
        }
    }
}

} // namespace
