#include "YokeTestKit.h"

#include "WaitFor.h"
#include "peers/SimUnit.h"
#include "platform/SerialLink.h"
#include "yokes/YokeStartup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

using YokeLinkTest = YokeKit;

TEST_F(YokeLinkTest, FramesPackSevenBitValuesWithTheAddress)
{
    struct Case {
        int icmd;
        std::array<int, 4> v;
        const char* bytes;
    };
    const Case cases[] = {
        {11, {512, 0, 512, 0}, "000f8b808480808084808 0ff ff"},
        {13, {2, 0, 0, 0}, "000f8d8280808080808080ffff"},
        {10, {16383, 127, 128, 1}, "000f8affff ff80 8081 8180 ffff"},
    };
    for (const Case& c : cases) {
        QByteArray expected = QByteArray(c.bytes).replace(" ", "");
        link.PendingOutput.clear();
        link.ComposeCmd(15, c.icmd, c.v[0], c.v[1], c.v[2], c.v[3]);
        EXPECT_EQ(link.PendingOutput.toHex(), expected) << c.icmd;
    }
}

TEST_F(YokeLinkTest, ValuesOutsideFourteenBitsGoOutAs16383AndAreWrittenBack)
{
    int high = 16384;
    int16_t negative = -1;
    int ok = 5;
    link.ComposeCmd(15, 11, high, negative, ok, 0);
    EXPECT_EQ(high, 16383);
    EXPECT_EQ(negative, 16383);
    EXPECT_EQ(ok, 5);
    EXPECT_EQ(link.PendingOutput.mid(3, 4).toHex(), "ffffffff");
    // Every byte between the header and the end mark has bit 7 set.
    for (int i = 2; i <= 10; ++i)
        EXPECT_TRUE(uint8_t(link.PendingOutput[i]) & 0x80) << i;
}

TEST_F(YokeLinkTest, AValueThatIsNoNumberEndsTheProgramWithTheMessage)
{
    link.ComposeCmd(15, 11, std::numeric_limits<double>::quiet_NaN(), 0, 0, 0);
    link.ComposeCmd(15, 11, 0, std::numeric_limits<double>::infinity(), 0, 0);
    EXPECT_TRUE(link.PendingOutput.isEmpty());
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Error Yoke1 Port: ")));
    EXPECT_EQ(ends, 2);
}

TEST_F(YokeLinkTest, SendWritesOnceAndKeepsTheFramesWhenItFails)
{
    link.ComposeCmd(15, 7, 0, 0, 0, 0);
    link.ComposeCmd(15, 9, 1, 0, 2, 0);
    port.failWrite = true;
    link.SendSerial();
    EXPECT_EQ(link.PendingOutput.size(), 26);
    port.failWrite = false;
    port.open_ = false;
    link.SendSerial();
    EXPECT_EQ(link.PendingOutput.size(), 26);
    port.open_ = true;
    const int drops = port.drops;
    link.SendSerial();
    ASSERT_EQ(port.writes.size(), 1);
    EXPECT_EQ(port.writes[0].size(), 26);
    EXPECT_TRUE(link.PendingOutput.isEmpty());
    EXPECT_EQ(port.drops, drops + 1);
    link.SendSerial();   // nothing pending: no write
    EXPECT_EQ(port.writes.size(), 1);
}

TEST_F(YokeLinkTest, PositionsAreScaledAroundTheCentreAndLimited)
{
    // Calibration 100..900: centre 500, scale 1.28.
    struct Case {
        int raw;
        int16_t expected;
        const char* shown;
    };
    const Case cases[] = {
        {500, 0, "0.0"},       {600, 128, "25.0"},   {400, -128, "-25.0"}, {1023, 511, "100.0"},
        {0, -511, "-100.0"},   {0x7FFF, 511, "100.0"}, {501, 1, "0.2"},
    };
    for (const Case& c : cases) {
        reply(yokeReply(c.raw, c.raw));
        EXPECT_EQ(YokeState.Yoke1.Roll, c.expected) << c.raw;
        EXPECT_EQ(YokeState.Yoke1.Pitch, c.expected) << c.raw;
        EXPECT_EQ(link.view.textOf("boxBank"), QString::fromLatin1(c.shown)) << c.raw;
        EXPECT_EQ(link.view.textOf("ReceivedMessage"), "Correct");
    }
}

TEST_F(YokeLinkTest, AnInvalidCalibrationGivesPositionZeroNeverInfinity)
{
    for (auto [lo, hi] : {std::pair{500, 500}, std::pair{600, 100}}) {
        calibrate(YokeState.Yoke1Cal, lo, hi, lo, hi);
        EXPECT_FALSE(YokeState.Yoke1Cal.valid());
        EXPECT_EQ(YokeState.Yoke1Cal.AilScale, 0.0f);
        reply(yokeReply(1000, 0));
        EXPECT_EQ(YokeState.Yoke1.Roll, 0);
        EXPECT_EQ(YokeState.Yoke1.Pitch, 0);
    }
    YokeState.Yoke1Cal.AilScale = std::numeric_limits<float>::infinity();
    reply(yokeReply(1000, 0));
    EXPECT_EQ(YokeState.Yoke1.Roll, 0);
}

TEST_F(YokeLinkTest, CalibrationDerivesScaleAndCentreHalfToEven)
{
    YokeCalibration c;
    c.ElevMin = 103;
    c.ElevMax = 900;
    c.AilMin = 0;
    c.AilMax = 1023;
    c.derive();
    EXPECT_EQ(c.ElevCentre, 502);   // 398.5 + 103
    EXPECT_EQ(c.ElevScale, 1024.0f / 797.0f);
    EXPECT_EQ(c.AilCentre, 512);    // 511.5 to the even 512
    EXPECT_TRUE(c.valid());
    EXPECT_EQ(c.rollLow(), 0);
    EXPECT_EQ(c.pitchLow(), 103);
    c.AilMin = 2000;   // beyond the sensor: no usable range, the sensor's centre the only target
    c.AilMax = 3000;
    c.derive();
    EXPECT_FALSE(c.valid());
    EXPECT_EQ(c.rollLow(), 512);
    EXPECT_EQ(c.rollHigh(), 512);
    EXPECT_EQ(c.pitchHigh(), 512);
}

TEST_F(YokeLinkTest, ForcesFollowTheHighBitRule)
{
    struct Case {
        int raw;
        int32_t force;
        const char* shown;
    };
    const Case cases[] = {{0x8000, -32767, "-6412.3"}, {0xFFFF, 0, "0.0"}, {0x7FFF, 32767, "6412.3"}, {100, 100, "19.6"}};
    for (const Case& c : cases) {
        reply(yokeReply(500, 500, c.raw, c.raw));
        EXPECT_EQ(YokeState.Yoke1.RollForce, c.force) << c.raw;
        EXPECT_EQ(YokeState.Yoke1.PitchForce, c.force) << c.raw;
        EXPECT_EQ(link.view.textOf("boxBankForce"), QString::fromLatin1(c.shown)) << c.raw;
    }
}

TEST_F(YokeLinkTest, ProgressTurnsAndRepliesAreCountedPerSecond)
{
    const char* texts[] = {"---", " \\", " |", " /", "---"};
    for (const char* t : texts) {
        reply(yokeReply(500, 500));
        EXPECT_EQ(link.view.textOf("ProgressIndicator"), QString::fromLatin1(t));
    }
    link.showReplyRate();
    EXPECT_EQ(link.view.textOf("boxUpdatesPerSecond"), "5");
    EXPECT_EQ(link.ReplyCount, 0);
    for (int i = 0; i < 3; ++i)
        reply(yokeReply(500, 500));
    link.showReplyRate();
    EXPECT_EQ(link.view.textOf("boxUpdatesPerSecond"), "3");
}

TEST_F(YokeLinkTest, SixteenSwitchUnitsAreActiveHighSixSwitchUnitsActiveLow)
{
    reply(yokeReply(500, 500, 0, 0, 3, 0x00, 0x03));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(link.SwitchState[size_t(i)], i < 2 ? 1 : 0) << i;
        EXPECT_EQ(link.view.backOf(elementName("SwitchIndicator", i)), i < 2 ? YokeRed : YokeGreen) << i;
    }
    reply(yokeReply(500, 500, 0, 0, 3, 0x80, 0x00));
    EXPECT_EQ(link.SwitchState[15], 1);
    // Six switches: 0x3C and 0x11 hold every bit high, so all six are released;
    // switches 6..15 keep what they were.
    reply(yokeReply(500, 500, 0, 0, 1, 0x3C, 0x11));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(link.SwitchState[size_t(i)], 0) << i;
    EXPECT_EQ(link.SwitchState[15], 1);
    struct Bit {
        int sw13, sw14, pressed;
    };
    for (Bit b : {Bit{0x1C, 0x11, 0}, Bit{0x2C, 0x11, 1}, Bit{0x34, 0x11, 2}, Bit{0x38, 0x11, 3}, Bit{0x3C, 0x10, 4},
                  Bit{0x3C, 0x01, 5}}) {
        reply(yokeReply(500, 500, 0, 0, 0, b.sw13, b.sw14));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(link.SwitchState[size_t(i)], i == b.pressed ? 1 : 0) << b.pressed << " " << i;
    }
}

TEST_F(YokeLinkTest, BadBlocksAreReportedAndDecodeNothing)
{
    reply(yokeReply(600, 600, 50, 50));
    const YokeAxes before = YokeState.Yoke1;
    const uint32_t sound = link.SoundReplies;
    QByteArray garbled = yokeReply(900, 900, 10, 10);
    garbled[8] = 'p';
    QByteArray noS = yokeReply(900, 900);
    noS[11] = 's';
    struct Case {
        int event;
        QByteArray block;
        const char* text;
    };
    const Case cases[] = {
        {CommPort::comEvReceive, garbled, "Garbled reply"},
        {CommPort::comEvReceive, noS, "Garbled reply"},
        {CommPort::comEvReceive, yokeReply(900, 900).left(11), "Garbled reply"},   // cut before its "S"
    };
    for (const Case& c : cases) {
        link.LinkErrorState = 0;
        link.MSComm1_OnComm(c.event, c.block);
        EXPECT_EQ(link.view.textOf("ReceivedMessage"), QString::fromLatin1(c.text));
        EXPECT_EQ(link.LinkErrorState, 3) << c.text;
        EXPECT_EQ(YokeState.Yoke1.Roll, before.Roll);
        EXPECT_EQ(YokeState.Yoke1.RollForce, before.RollForce);
    }
    // Any other event changes nothing, the codes a break or a framing error once had included:
    // the port raises neither (on the line they are stray bytes).
    for (const int event : {1, 1001, 1004}) {
        link.LinkErrorState = 0;
        link.MSComm1_OnComm(event, {});
        EXPECT_EQ(link.LinkErrorState, 0) << event;
    }
    EXPECT_EQ(link.SoundReplies, sound);
}

// Yoke 1's decoding on a line of its own, read as the program reads its port.
class YokeLinkOnPty : public YokeKit {
protected:
    void SetUp() override
    {
        YokeKit::SetUp();
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        QFile f(QStringLiteral("ComPorts.cfn"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("5,\"%1\"\r\n").arg(unit.slavePath()).toLatin1());
        f.close();
        line.open(5, [](const QString& why) { ADD_FAILURE() << why.toStdString(); }, true);
    }
    void TearDown() override
    {
        line.closePort();
        QDir::setCurrent(previous);
        YokeKit::TearDown();
    }
    // The bytes of one turn, read once they are all there, as the next tick reads them.
    void arrive(const QByteArray& bytes, const char* text)
    {
        own.view = YokeView{};
        ASSERT_TRUE(unit.write(bytes));
        ASSERT_TRUE(waitFor([&] {
            onPty.takeReplies();
            return own.view.textOf("ReceivedMessage") == QString::fromLatin1(text);
        })) << text;
        settle(30);
    }

    QTemporaryDir dir;
    QString previous;
    SimUnit unit;
    SerialLink line{yokeReplyReader(), QStringLiteral("Yoke #1")};
    CommPortYokePort onPty{line};
    YokeLink own{1, onPty, &line};
};

TEST_F(YokeLinkOnPty, RepliesThatCameBackToBackAreEachDecodedInTurn)
{
    // Frames written together are answered without a pause between the replies.
    arrive(yokeReply(600, 500) + yokeReply(700, 500) + yokeReply(500, 400), "Correct");
    ASSERT_TRUE(waitFor([&] { return own.ReplyCount == 3; }));
    EXPECT_EQ(own.LinkErrorState, 0);
    EXPECT_EQ(own.SoundReplies, 3u);
    EXPECT_EQ(YokeState.Yoke1.Roll, 0);   // the last one's
    EXPECT_EQ(YokeState.Yoke1.Pitch, -128);
    // What follows a sound reply on a line that never paused is no reply, whatever its length (a
    // burst of noise): it starts no recovery.
    QByteArray garbled = yokeReply(900, 900);
    garbled[8] = 'p';
    arrive(yokeReply(600, 500) + garbled, "Correct");
    EXPECT_EQ(YokeState.Yoke1.Roll, 128);
    settle(30);
    onPty.dropInput();
    EXPECT_EQ(own.LinkErrorState, 0);
    EXPECT_EQ(own.view.textOf("ReceivedMessage"), QStringLiteral("Correct"));
    // One byte more is no reply (a break on the line reads as this zero byte): it waits until the
    // tick drops the input, unseen, and starts no recovery.
    own.LinkErrorState = 0;
    arrive(yokeReply(600, 500) + yokeReply(600, 500) + QByteArray(1, '\0'), "Correct");
    EXPECT_FALSE(onPty.replyMayFollow());
    onPty.dropInput();
    EXPECT_EQ(line.port().InBufferCount(), 0);
    EXPECT_EQ(own.view.textOf("ReceivedMessage"), QStringLiteral("Correct"));
    EXPECT_EQ(own.LinkErrorState, 0);
    EXPECT_EQ(YokeState.Yoke1.Roll, 128);
}

// A reply alone on a quiet line acts at once, its switches and forces too, the first since the
// link's reset included, and so does one behind the line's own trailer (a CR, CR LF, CR LF NUL
// after every reply) once the line has shown it: nothing else came, so no stray can have shifted
// it. Where strays came in its turn, a stray after the marks may have shifted the switches and
// forces, so they change only as far as the reply just before shows the same, with nothing but the
// trailer between the two: a switch where both agree, a force as far as both show it. Where strays
// came between the two, two replies may have been shifted alike: nothing changes, no force grows.
TEST_F(YokeLinkOnPty, AReplyAloneOrBehindTheLinesTrailerActsAtOnceAndOneAmongStraysWhereTheReplyBeforeAgrees)
{
    struct Step {
        const char* name;
        int force;     // roll and pitch force the reply shows
        bool pressed;  // switch 0
        int forceAfter;
        bool pressedAfter;
        int strays = 0;   // before the reply, after the tick's write
        int after = 0;    // after the reply's trailer
    };
    const auto send = [&](const Step& s, const QByteArray& trailer) {
        SCOPED_TRACE(s.name);
        const uint32_t heard = own.SoundReplies;
        const int sent = s.force < 0 ? 0x8000 | (s.force + 32767) : s.force;   // as the yoke sends a force
        const QByteArray r = yokeReply(500, 500, sent, sent, 3, 0, s.pressed ? 0x01 : 0);
        ASSERT_TRUE(unit.write(QByteArray(s.strays, '\x55') + r + trailer + QByteArray(s.after, '\x55')));
        ASSERT_TRUE(waitFor([&] { return own.SoundReplies > heard; }));
        EXPECT_EQ(YokeState.Yoke1.RollForce, s.forceAfter);
        EXPECT_EQ(YokeState.Yoke1.PitchForce, s.forceAfter);
        EXPECT_EQ(own.SwitchState[0], s.pressedAfter ? 1 : 0);
        // The tick's write ends the turn.
        onPty.dropInput();
    };
    const Step steps[] = {
        {"a press", 100, true, 100, true},
        {"a release", 0, false, 0, false},
        {"a press, a stray before it", 100, true, 0, false, 1},
        {"the same again, a stray after its trailer", 100, true, 100, true, 0, 1},
        {"a release, a stray before it", 0, false, 0, true, 1},
        {"the same again, a stray after its trailer", 0, false, 0, false, 0, 1},
        {"a press, strays before it", 100, true, 0, false, 3},
        {"the same again, strays before it", 100, true, 0, false, 3},
        {"the same again, alone", 100, true, 100, true},
        {"the other way, alone", -50, false, -50, false},
        {"less, a stray before it", -20, false, -20, false, 1},
        {"more, a stray after its trailer", -50, false, -20, false, 0, 1},
    };
    for (const QByteArray& trailer : {QByteArray(), QByteArray("\r"), QByteArray("\r\n"), QByteArray("\r\n\0", 3)}) {
        SCOPED_TRACE(trailer.toHex().toStdString());
        // The line shows its trailer three times in a row before it counts as the line's own.
        for (int i = 0; i < 4; ++i)
            send({"released", 0, false, 0, false}, trailer);
        for (const Step& s : steps)
            send(s, trailer);
    }
}

// A raw position is a 16-bit number: beyond the calibrated travel it is full deflection, and
// only one that overflows 16 bits is a wrong reply.
TEST_F(YokeLinkOnPty, RawPositionsBeyondTheTravelAreFullDeflectionAndOnlyAnOverflowIsAWrongReply)
{
    calibrate(YokeState.Yoke1Cal, 0, 1023, 0, 1023);
    for (int i = 0; i < 3; ++i) {
        arrive(yokeReply(1030, 0xFFF), "Correct");
        EXPECT_EQ(YokeState.Yoke1.Roll, 511);
        EXPECT_EQ(YokeState.Yoke1.Pitch, 511);
        onPty.dropInput();
    }
    EXPECT_EQ(own.LinkErrorState, 0);
    const uint32_t sound = own.SoundReplies;
    arrive(yokeReply(0x8000, 600, 7, 7), "Wrong Reply");
    EXPECT_EQ(own.LinkErrorState, 3);
    EXPECT_EQ(own.SoundReplies, sound);
    EXPECT_EQ(YokeState.Yoke1.Roll, 511);
}

// Whatever the line did to a turn's bytes, nothing is read but the yoke's own reply: at
// positions whose low bytes are the marks ("P" 0x50, "S" 0x53) too. Once its type is known,
// the noise it lives with (strays before or after, the rest of the reply before) still
// lets its reply be read.
bool readsAs(const QByteArray& reading, const QByteArray& reply)
{
    for (int pos1 : {4, 7, 8, 10, 11, 13, 14, 16, 17, 18, 19})
        if (reading.at(pos1 - 1) != reply.at(pos1 - 1))
            return false;
    return true;
}

TEST(YokeTurns, NothingIsReadButTheYokesOwnReplyEvenWhereItsPositionsHoldTheMarks)
{
    struct Shape {
        QString name;
        QByteArray turn;
        int replies;        // the yoke's whole replies in it
        bool livesWith;     // noise the yoke lives with: each reply is read once its type is known
        bool cutByTheEnd = false;   // only ever read while the line may be in the middle of a reply
    };
    struct Values {
        int roll, pitch, rollForce, pitchForce;
    };
    const Values values[] = {{592, 595, 0, 0}, {595, 592, 0, 0}, {0x250, 0x250, 0, 0}, {0x353, 0x350, 80, 83},
                             {512, 502, 0, 0},   {500, 512, 0x50, 0x53}};
    const QByteArray strays[] = {QByteArray(1, '\0'), QByteArray(1, '\x55'), QByteArray("P"), QByteArray("S"),
                                 QByteArray(1, '\x03'), QByteArray(1, '\r'), QByteArray("PS"), QByteArray(3, '\xff')};
    const BlockReader reader = yokeReplyReader();
    for (const Values& v : values) {
        const QByteArray r = yokeReply(v.roll, v.pitch, v.rollForce, v.pitchForce);
        QList<Shape> shapes{{"alone", r, 1, true},
                            {"a CR after it", r + "\r", 1, true},
                            {"two in one turn", r + r, 2, true},
                            {"a stray between two", r + QByteArray(1, '\0') + r, 2, true},
                            {"a line of marks", QByteArray("PS").repeated(40), 0, false}};
        for (const QByteArray& x : strays) {
            shapes.append({"strays before: " + x.toHex(), x + r, 1, true});
            // One stray byte inside, before the last mark: no reading of that reply, but where
            // it only shifts bytes never read (before the unit type). After the marks it cannot
            // be told from a byte trailing the reply: noise on the bytes it shifts, as noise on
            // those bytes themselves.
            for (int at = 1; at < 12 && x.size() == 1; ++at) {
                QByteArray inside = r;
                inside.insert(at, x);
                shapes.append({QStringLiteral("a stray inside at %1: ").arg(at) + x.toHex(), inside, at <= 3 ? 1 : 0,
                               false});
            }
            for (int cut = 1; cut < 25; ++cut)
                shapes.append({QStringLiteral("strays, then a reply cut after %1: ").arg(cut) + x.toHex(),
                               x + r.left(cut), 0, false, true});
        }
        // Two strays inside, before the last mark.
        for (const char x : {'\0', '\x03', 'P'}) {
            for (int a = 1; a < 12; ++a) {
                for (int b = a; b < 12; ++b) {
                    QByteArray inside = r;
                    inside.insert(b, x);
                    inside.insert(a, x);
                    shapes.append({QStringLiteral("two strays inside at %1 and %2: %3").arg(a).arg(b).arg(int(x)),
                                   inside, b <= 3 ? 1 : 0, false});
                }
            }
        }
        // Two replies in one turn, a stray inside each before its last mark: a reading a stray
        // shifts in one is no surer for the other's.
        for (const char x : {'\x55', 'P', 'S'}) {
            for (int a = 1; a < 12; ++a) {
                for (int b = 1; b < 12; ++b) {
                    QByteArray first = r;
                    first.insert(a, x);
                    QByteArray second = r;
                    second.insert(b, x);
                    shapes.append({QStringLiteral("two replies, a stray inside at %1 and at %2: %3").arg(a).arg(b).arg(int(x)),
                                   first + second, (a <= 3 ? 1 : 0) + (b <= 3 ? 1 : 0), false});
                }
            }
        }
        for (int k = 1; k < 25; ++k) {
            shapes.append({QStringLiteral("the last %1 bytes of the reply before").arg(k), r.right(k) + r, 1, true});
            shapes.append({QStringLiteral("broken off after %1, then whole").arg(k), r.left(k) + r, 1, false});
        }
        for (const Shape& sh : shapes) {
            for (const QByteArray& last : {QByteArray(), r}) {
                // The turn's end may have cut a reply (the line was quiet only briefly), or not.
                for (const bool open : {false, true}) {
                    if (sh.cutByTheEnd && !open)
                        continue;
                    const TurnReading got = readTurn(sh.turn, reader, last, open);
                    const std::string what = QStringLiteral("%1/%2 %3%4%5")
                                                 .arg(v.roll)
                                                 .arg(v.pitch)
                                                 .arg(sh.name, last.isEmpty() ? "" : " (type known)",
                                                      open ? " (open end)" : "")
                                                 .toStdString();
                    for (qsizetype at : got.replies)
                        EXPECT_TRUE(readsAs(sh.turn.mid(at, YokeReplyLen), r)) << what << ": misread at " << at;
                    EXPECT_LE(got.replies.size(), sh.replies) << what;
                    if (sh.livesWith && !last.isEmpty() && !open) {
                        EXPECT_EQ(got.replies.size(), sh.replies) << what;
                    }
                }
            }
        }
    }
}

TEST_F(YokeLinkTest, YokeTwoRepliesFillYokeTwosFields)
{
    calibrate(YokeState.Yoke2Cal, 0, 1024, 0, 1024);
    link2.MSComm1_OnComm(CommPort::comEvReceive, yokeReply(768, 256, 3, 4));
    EXPECT_EQ(YokeState.Yoke2.Roll, 256);
    EXPECT_EQ(YokeState.Yoke2.Pitch, -256);
    EXPECT_EQ(YokeState.Yoke2.RollForce, 3);
    EXPECT_EQ(YokeState.Yoke1.Roll, 0);
}

TEST_F(YokeLinkTest, RecoveryClosesAndReopensOverThreeTicks)
{
    struct Step {
        bool failClose, failOpen;
        int16_t before, after;
        bool openAfter;
    };
    const Step steps[] = {
        {true, false, 3, 3, true},   // a failed close is tried again
        {false, false, 3, 2, false}, {false, false, 2, 1, false},
        {false, true, 1, 1, false},  // a failed open too
        {false, false, 1, 0, true},  {false, false, 0, 0, true},
    };
    link.LinkErrorState = 3;
    for (const Step& s : steps) {
        port.failClose = s.failClose;
        port.failOpen = s.failOpen;
        EXPECT_EQ(link.LinkErrorState, s.before);
        link.RecoverCommPort();
        EXPECT_EQ(link.LinkErrorState, s.after);
        EXPECT_EQ(port.isOpen(), s.openAfter);
    }
}

TEST_F(YokeLinkTest, ARecoveryStepFindingThePortOpenedBySomeoneElseEndsTheRecovery)
{
    link.LinkErrorState = 3;
    link.RecoverCommPort();
    ASSERT_FALSE(port.isOpen());
    ASSERT_TRUE(port.open());   // Run, or the set-up of all ports
    link.RecoverCommPort();
    link.RecoverCommPort();
    EXPECT_EQ(link.LinkErrorState, 0);
    EXPECT_FALSE(link.RecoveryOpenFailed);
    EXPECT_FALSE(link.recovering());
    EXPECT_TRUE(port.isOpen());
}

TEST_F(YokeLinkTest, SafeFramesOfAWayOutDuringTheRecoveryGoWhenThePortOpens)
{
    link.LinkErrorState = 3;
    link.RecoverCommPort();   // closed
    ASSERT_FALSE(port.isOpen());
    // It will not open at the way out: the frames wait for the recovery's opening.
    port.failOpen = true;
    sendSafeState(link);
    EXPECT_TRUE(port.takeFrames().isEmpty());
    link.RecoverCommPort();
    link.RecoverCommPort();
    EXPECT_TRUE(port.takeFrames().isEmpty());
    port.failOpen = false;
    link.ComposeCmd(15, YokeCmdSetPoints, 600, 900, 600, 900);   // a tick's frame, left over
    link.RecoverCommPort();
    EXPECT_EQ(link.LinkErrorState, 0);
    const QList<SimYoke::Frame> f = port.takeFrames();
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].command, 11);
    EXPECT_EQ(f[0].values, vals(500, 0, 500, 0));
    EXPECT_EQ(f[1].command, 14);
    EXPECT_EQ(f[2].command, 13);
    // Once only.
    sendSafeState(link);
    EXPECT_EQ(port.takeFrames().size(), 3);
    link.LinkErrorState = 3;
    link.RecoverCommPort();
    link.RecoverCommPort();
    link.RecoverCommPort();
    EXPECT_TRUE(port.takeFrames().isEmpty());
}

} // namespace
