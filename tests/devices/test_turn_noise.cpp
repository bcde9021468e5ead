// The three units read by turns, their replies with strays put in at random places and the
// turn's end cutting the last one or not: whatever is handed over reads as a reply the unit
// sent. Seeded, so a failure repeats.

#include "iomodules/EngineCluster.h"
#include "iomodules/IomLink.h"
#include "peers/EcUnit.h"
#include "peers/IomModule.h"
#include "peers/SimYoke.h"
#include "platform/SerialLink.h"
#include "yokes/YokeLink.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

struct Unit {
    const char* name;
    BlockReader reader;
    std::function<QByteArray(std::mt19937&)> reply;
    // The positions that must read as sent: a yoke's after its marks are the switches' and
    // forces', which act only on what two replies in a row show.
    QList<int> read;
};

int upTo(std::mt19937& rng, int n) { return int(rng() % unsigned(n + 1)); }

QList<Unit> units()
{
    QList<int> iomRead;
    for (int i = 0; i < IomReplyLen; ++i)
        if (i != 1 && i != 2 && i != 4 && i != 11)
            iomRead.append(i);
    return {
        {"yoke", yokeReplyReader(),
         [](std::mt19937& rng) {
             SimYoke y;
             y.rawRoll = upTo(rng, 1100);
             y.rawPitch = upTo(rng, 1100);
             y.rollForce = upTo(rng, 700);
             y.pitchForce = upTo(rng, 700);
             y.switchHigh = upTo(rng, 255);
             y.switchLow = upTo(rng, 255);
             return y.replyBlock();
         },
         {3, 6, 7, 9, 10}},
        {"I/O module", iomReportReader(),
         [](std::mt19937& rng) {
             std::array<bool, 48> inputs{};
             for (bool& b : inputs)
                 b = upTo(rng, 1) == 1;
             std::array<int, 8> readings{};
             for (int& r : readings)
                 r = upTo(rng, 3) == 0 ? 1023 : upTo(rng, 1023);
             return IomModule::report(inputs, readings, 1);
         },
         iomRead},
        {"engine cluster", ecReplyReader(),
         [](std::mt19937& rng) {
             return EcUnit::versionReply(QByteArray(1, char('0' + upTo(rng, 9))) + char('0' + upTo(rng, 9)));
         },
         {0, 14, 15}},
    };
}

TEST(TurnNoise, StraysAndACutEndNeverReadAsAReply)
{
    const QByteArray strayBytes("\x00\xff\x50\x53\x03\x0d", 6);
    for (const Unit& u : units()) {
        SCOPED_TRACE(u.name);
        std::mt19937 rng(20261215u);
        const int length = u.reader.length;
        int read = 0;
        for (int trial = 0; trial < 1500; ++trial) {
            QList<QByteArray> sent;
            QByteArray turn;
            for (int k = upTo(rng, 3); k >= 0; --k) {
                sent.append(u.reply(rng));
                turn += sent.last();
            }
            for (int s = upTo(rng, 2); s > 0; --s) {
                const char x = upTo(rng, 1) ? strayBytes[upTo(rng, int(strayBytes.size()) - 1)] : char(upTo(rng, 255));
                turn.insert(upTo(rng, int(turn.size())), x);
            }
            // A cut end is only ever judged as one that may be cut; it may hold no more than the
            // start of the next reply.
            const bool cut = upTo(rng, 2) == 0;
            if (cut)
                turn.chop(upTo(rng, 1) ? 1 + upTo(rng, 1) : 1 + upTo(rng, length - 2));
            const bool open = cut || upTo(rng, 1) == 1;
            const QByteArray last = upTo(rng, 1) ? sent.first() : QByteArray();
            // The turn begins with a reply or a stray, so its start may be judged closed; or it
            // begins inside, with the bytes before it known.
            const int start = upTo(rng, 2);
            const qsizetype from = start == 2 ? upTo(rng, int(turn.size()) - 1) : 0;
            const TurnReading r = readTurn(turn, u.reader, last, open, start != 0, from);
            for (const qsizetype at : r.replies) {
                const QByteArray got = turn.mid(at, length);
                const bool asSent = std::any_of(sent.begin(), sent.end(), [&](const QByteArray& s) {
                    return std::all_of(u.read.begin(), u.read.end(), [&](int i) { return got[i] == s[i]; });
                });
                EXPECT_TRUE(asSent) << "trial " << trial << ": " << turn.toHex().toStdString() << " read at " << at
                                    << (open ? " (open end)" : "") << (start == 0 ? " (closed start)" : "")
                                    << " from " << from;
                EXPECT_GE(at, from);
                ++read;
            }
        }
        // Noise costs only the replies it touches.
        EXPECT_GT(read, 1000);
    }
}

// After a quiet line a turn begins with a reply or with no more strays than a reply may hold, so a
// rival further in is none; a reading further in has no such rule to dismiss its rivals.
TEST(TurnNoise, AReadingFurtherInThanStraysReachHasAllItsRivals)
{
    SimYoke yoke;
    yoke.rawRoll = 700;
    yoke.rawPitch = 400;
    const QByteArray reply = yoke.replyBlock();
    struct Case {
        const char* name;
        BlockReader reader;
        QByteArray turn;
        bool openStart;
    };
    const QList<Case> cases{
        {"an I/O module report with strays, its turn's start and end closed", iomReportReader(),
         QByteArray::fromHex("55000a000100800000000000005555200000034a000000000000e8ff"), false},
        {"a yoke reply's last 15 bytes, then a reply with a stray after its 7th byte", yokeReplyReader(),
         reply.right(15) + reply.left(7) + char(0x05) + reply.mid(7), false},
    };
    for (const Case& c : cases) {
        const TurnReading r = readTurn(c.turn, c.reader, {}, false, c.openStart);
        EXPECT_TRUE(r.replies.isEmpty()) << c.name << ": read at " << r.replies.value(0);
        EXPECT_TRUE(r.doubtful()) << c.name;
    }
}

} // namespace
