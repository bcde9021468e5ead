// A yoke's link driven as its device drives it: each tick drops its input, then writes its frame.

#include "support/LinkOnItsClock.h"
#include "peers/SimYoke.h"
#include "yokes/YokeClock.h"
#include "yokes/YokeLink.h"

#include <QByteArray>

namespace {

class TurnWrites : public SerialLinkOnItsClock {
protected:
    void SetUp() override
    {
        SerialLinkOnItsClock::SetUp();
        readBy(yokeReplyReader());
    }
    // The device's tick: the turn before ends, and its frame goes on the line.
    void write()
    {
        link->dropInput();
        link->writeTick(QByteArray(YokeFrameLen, char(0x01)));
    }
    // A tick the unit answers with `bytes` a few ms later, the line quiet after them.
    void answered(const QByteArray& bytes)
    {
        write();
        now += 3;
        arrive(bytes);
        quiet();
        now += YokeTickMs;
    }
};

// Strays before a write are ruled out as the start of its answer only where the frame before it
// was answered, once: three strays, the write, then a reply whose marks also stand a byte early (its roll's
// and pitch's low bytes are "P" and "S", its third byte its type), so the last stray and the
// reply read as a reply of its type begun before the write.
TEST_F(TurnWrites, StraysBeforeAWriteAreNoAnswersStartOnlyWhereTheFrameBeforeWasAnsweredOnce)
{
    SimYoke yoke;
    yoke.rawRoll = 0x250;
    yoke.rawPitch = 0x253;
    QByteArray marks = yoke.replyBlock();
    marks[2] = char(yoke.type);
    const QByteArray plain = SimYoke().replyBlock();
    const QByteArray strays(3, char(0x55));
    SimYoke lateYoke;
    lateYoke.switchLow = 9;
    const QByteArray late = lateYoke.replyBlock();
    enum class Since { Answer, ToldReading, CarriedReply };
    const struct {
        const char* name;
        Since since;   // what came since the write before
        bool handed;
    } cases[] = {
        // A tick's drop and its write are one write: taken as two, the second would find the frame
        // before it unanswered, at every tick.
        {"its answer alone", Since::Answer, true},
        // Told bytes that read as a whole reply may be a second answer, or the answer counted a
        // late one to an earlier frame: this frame's answer may still be to come.
        {"its answer, then bytes told that read as a reply", Since::ToldReading, false},
        // A reply begun before the write answered the frame before it, however late it ended:
        // taken as this frame's answer, strays before the next write would be ruled out while the
        // unit may still be sending that answer.
        {"only a reply begun before it", Since::CarriedReply, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        readBy(yokeReplyReader());
        answered(plain);
        ASSERT_EQ(handedOver(plain), 1);
        switch (c.since) {
        case Since::Answer:
            break;
        case Since::ToldReading:
            // A stray before a reply whose marks stand a byte early too: two readings, in doubt.
            arrive(QByteArray(1, char(0x55)) + marks);
            quiet();
            ASSERT_TRUE(told(marks));
            break;
        case Since::CarriedReply:
            // A tick's frame the unit answers late: the next write cuts its answer.
            write();
            now += 20;
            arrive(late.left(10));
            now += 2;
            write();
            now += 1;
            arrive(late.mid(10));
            quiet();
            ASSERT_EQ(handedOver(late), 1);
            break;
        }
        got.clear();
        arrive(strays);
        now += 3;
        write();
        now += 1;
        arrive(marks);
        quiet();
        link->endTurn();
        // The next tick: a reading that waited for more is read by its end.
        write();
        EXPECT_EQ(handedOver(marks), c.handed ? 1 : 0);
        if (!c.handed) {
            EXPECT_TRUE(told(marks)) << "a reply in doubt is told, never lost";
        }
    }
}

// A reply is clean only where what follows it is the line's own trailer byte for byte: a stray
// after its marks, which they cannot show, reads its forces a byte early and leaves its own last
// byte where the trailer stands. Taken as clean, its forces would act at once.
TEST_F(TurnWrites, AReplyFollowedByAnotherByteThanTheLinesTrailerIsNotClean)
{
    SimYoke yoke;
    yoke.rollForce = 0x1234;
    yoke.pitchForce = 0x5678;
    const QByteArray reply = yoke.replyBlock();
    for (int i = 0; i < 5; ++i) {
        got.clear();
        answered(reply + '\r');
    }
    ASSERT_TRUE(got.size() == 1 && got[0].wellFormed() && got[0].trailed && got[0].clean)
        << "the line's trailer is learnt";
    QByteArray strayed = reply;
    strayed.insert(14, char(0x55));
    got.clear();
    answered(strayed);
    write();
    ASSERT_EQ(got.size(), 1);
    ASSERT_TRUE(got[0].wellFormed()) << "a stray after the marks is not looked for";
    EXPECT_NE(got[0].bytes, reply);
    EXPECT_FALSE(got[0].clean);
}

} // namespace
