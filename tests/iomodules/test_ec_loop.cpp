// The engine-cluster frame built from settings, plates and values, without a line:
// step computation, word placement, display encoding, recalibration, backlight bytes
// and the questions a failing tick asks.
#include "ScriptedBoxes.h"

#include "app/ProgramState.h"
#include "config/Tables.h"
#include "iomodules/EcLoop.h"
#include "iomodules/EngineCluster.h"
#include "platform/CommPort.h"
#include "simlink/SimPorts.h"

#include <QMap>
#include <utility>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

class EcFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        // Plate 0: 0..100 over steps 10..1010 through the point 50 at 500.
        // Plate 1: its first point lies at the maximum (equal values below it).
        // Plate 2: two points then unused slots (the search runs off the end).
        // Plate 3: a maximum step count that overflows when multiplied by 4.
        T.rebuildPlateTable(4);
        plate(0, 0, 100, 10, 1010, {{0, 10}, {50, 500}, {100, 1010}});
        plate(1, 0, 100, 0, 100, {{100, 100}});
        plate(2, 0, 100, 0, 100, {{0, 0}, {10, 10}});
        plate(3, 0, 100, 0, 10000, {{0, 0}, {100, 10000}});
        // Needle i's engine-1 port is i, engine 2's is 100 + i.
        for (int i = 0; i < 8; ++i) {
            ECNeedlePort[size_t(i)] = int16_t(i);
            ECNeedlePort[size_t(i + 11)] = int16_t(100 + i);
        }
        loop().readValue = [this](int16_t port) { return values.value(port, 0.0f); };
    }

    static void plate(int p, double min, double max, int minSteps, int maxSteps,
                      std::initializer_list<std::pair<double, int>> points)
    {
        PlateEntry& e = T.PlateTable[size_t(p)];
        e.PlateValue[0] = 1;
        e.PlateValue[2] = min;
        e.PlateValue[3] = max;
        e.PlateStep[2] = int16_t(minSteps);
        e.PlateStep[3] = int16_t(maxSteps);
        int slot = 4;
        for (const auto& [v, s] : points) {
            e.PlateValue[size_t(slot)] = v;
            e.PlateStep[size_t(slot)] = int16_t(s);
            ++slot;
        }
    }

    static void assign(int needle, int fn = 1, int plate = 0)
    {
        T.ECNeedleFunction[size_t(needle)] = int16_t(fn);
        T.ECNeedlePlate[size_t(needle)] = int16_t(plate);
    }

    static EcLoop& loop() { return ecLoop(); }

    QByteArray frame()
    {
        EXPECT_TRUE(loop().buildRunFrame());
        return ECOutString;
    }

    // The word at a 1-based frame position.
    static int word(const QByteArray& f, int pos)
    {
        return int16_t(uint16_t(uint8_t(f[pos - 1]) << 8 | uint8_t(f[pos])));
    }
    static uint8_t at(const QByteArray& f, int pos) { return uint8_t(f[pos - 1]); }

    QMap<int, float> values;
    ScriptedBoxes boxes;
};

TEST_F(EcFrame, ValueToStepsOverThePlate)
{
    struct Case {
        float value;
        int plate;
        int steps;
    };
    const Case cases[] = {
        {0, 0, 40},         // the minimum: its own step count
        {-5, 0, 40},        // below: clamped to the minimum
        {100, 0, 4040},     // the maximum
        {150, 0, 4040},     // above
        {25, 0, 1020},      // half-way to point 1: 10 + 490 * 0.5
        {37.3f, 0, 1500},   // rounded down: 375.54 -> 375
        {50, 0, 2000},      // on a point
        {99.99f, 0, 4036},   // 500 + 510 * 0.9998
    };
    for (const Case& c : cases) {
        int16_t steps = -1;
        EXPECT_FALSE(ecValueToSteps(c.value, c.plate, steps)) << c.value;
        EXPECT_EQ(steps, c.steps) << c.value;
    }
}

TEST_F(EcFrame, ValueToStepsRefusesWhatHasNoStepCount)
{
    using Kind = EcStepFailure::Kind;
    struct Case {
        float value;
        int plate;
        Kind kind;
        const char* needle;   // part of the description
    };
    const Case cases[] = {
        {10, 5, Kind::NoPlate, "not in the plate table"},   // past the spare row
        {10, 99, Kind::NoPlate, "not in the plate table"},
        {10, -1, Kind::NoPlate, "not in the plate table"},
        {50, 1, Kind::EqualValues, "equal values"},
        {50, 2, Kind::BeyondLastPoint, "The value 50 lies beyond the last point of plate 2"},
        {100, 3, Kind::StepsOutOfRange, "out of range"},
        {NaN, 0, Kind::NotANumber, "not a number"},
        {Inf, 0, Kind::Infinite, "infinite"},
        {-Inf, 0, Kind::Infinite, "infinite"},
    };
    for (const Case& c : cases) {
        int16_t steps = 123;
        const auto why = ecValueToSteps(c.value, c.plate, steps);
        ASSERT_TRUE(why) << c.value << " plate " << c.plate;
        EXPECT_EQ(why->kind, c.kind) << c.value << " plate " << c.plate;
        EXPECT_TRUE(why->description.contains(QLatin1String(c.needle)))
            << c.value << " plate " << c.plate << ": " << why->description.toStdString();
        EXPECT_EQ(steps, 123);
    }
}

TEST_F(EcFrame, SingleEngineWordsAndSharedBytes)
{
    assign(0);
    values[0] = 0;   // plate minimum
    QByteArray f = frame();
    ASSERT_EQ(f.size(), 40);
    EXPECT_EQ(f[0], 'F');
    EXPECT_EQ(word(f, 2), 40);
    EXPECT_EQ(word(f, 16), 0);   // engine 2's needle 1: two zero bytes
    EXPECT_EQ(loop().valueText[0], QStringLiteral("00.00"));
    EXPECT_EQ(loop().valueText[8], QStringLiteral("00.00"));
    // Unassigned needles stay spaces.
    for (int pos : {4, 5, 6, 7, 22, 23, 12, 13, 18, 19})
        EXPECT_EQ(at(f, pos), 0x20) << pos;

    // Needle 8 is written later and wins bytes 16-17; its engine-2 word zeroes 30-31.
    assign(7);
    values[7] = 150;
    f = frame();
    EXPECT_EQ(word(f, 16), 4040);
    EXPECT_EQ(word(f, 30), 0);
    EXPECT_EQ(loop().valueText[7], QStringLiteral("150.00"));   // the raw value
}

TEST_F(EcFrame, DualEngineReadsBothPortsAndNeedle8Wins)
{
    T.ECSettings[9] = 2;
    assign(0);
    assign(7);
    values[0] = 25;
    values[100] = 50;   // engine 2's needle 1, overwritten by engine 1's needle 8
    values[7] = 100;
    values[107] = 0;
    const QByteArray f = frame();
    EXPECT_EQ(word(f, 2), 1020);
    EXPECT_EQ(word(f, 16), 4040);
    EXPECT_EQ(word(f, 30), 40);
    EXPECT_EQ(loop().valueText[8], QStringLiteral("50.00"));
    EXPECT_EQ(loop().valueText[15], QStringLiteral("00.00"));
}

TEST_F(EcFrame, DisplayEncodings)
{
    struct Case {
        QString text;
        uint8_t beforeLast, last;
    };
    const Case cases[] = {
        {QStringLiteral("05.50"), 0x6B, 0x61},
        {QStringLiteral("12.34"), 0x4B, 0x32},
        {QStringLiteral("123.40"), 0xB4, 0x32},
        {QStringLiteral("1234.50"), 0xB4, 0x32},   // the first three characters
        {QStringLiteral("00.00"), 0x1B, 0x11},
        {QStringLiteral("99.99"), 0xAB, 0xAA},
        {QStringLiteral("100.00"), 0xB1, 0x12},
        {QString(), 0x1B, 0x11},                     // an empty box reads as 0
    };
    for (const Case& c : cases) {
        const auto pair = ecDisplayPair(c.text);
        EXPECT_EQ(pair[0], c.beforeLast) << c.text.toStdString();
        EXPECT_EQ(pair[1], c.last) << c.text.toStdString();
    }
    EXPECT_EQ(ecValueText(5.5), QStringLiteral("05.50"));
    EXPECT_EQ(ecValueText(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(ecValueText(-3), QStringLiteral("-03.00"));
}

TEST_F(EcFrame, DisplaysInTheFrame)
{
    // One display needle, single engine: its display at 36-37, engine 2's zero at 34-35.
    assign(2);
    T.ECSettings[2] = 1;
    values[2] = 5.5f;
    QByteArray f = frame();
    EXPECT_EQ(at(f, 36), 0x6B);
    EXPECT_EQ(at(f, 37), 0x61);
    EXPECT_EQ(at(f, 34), 0x1B);
    EXPECT_EQ(at(f, 35), 0x11);

    // A negative value: the box is reset to 00.00 and shown as such.
    values[2] = -7;
    f = frame();
    EXPECT_EQ(loop().valueText[2], QStringLiteral("00.00"));
    EXPECT_EQ(at(f, 36), 0x1B);
    EXPECT_EQ(at(f, 37), 0x11);

    // Second display at 30-31 / 32-33; a third overwrites the first's slots.
    assign(4);
    T.ECSettings[4] = 1;
    values[4] = 12.34f;
    assign(5);
    T.ECSettings[5] = 1;
    values[5] = 123.4f;
    f = frame();
    EXPECT_EQ(at(f, 30), 0x4B);
    EXPECT_EQ(at(f, 31), 0x32);
    EXPECT_EQ(at(f, 36), 0xB4);
    EXPECT_EQ(at(f, 37), 0x32);

    // A display flag without a function encodes whatever its box holds.
    T.ECNeedleFunction[5] = 0;
    loop().valueText[5] = QStringLiteral("42.10");
    f = frame();
    EXPECT_EQ(at(f, 36), 0x2B);
    EXPECT_EQ(at(f, 37), 0x35);
}

TEST_F(EcFrame, RecalibrationPairThenNormalFrames)
{
    assign(0);
    values[0] = 100;
    ECRecalState = 1;
    QByteArray f = frame();
    EXPECT_EQ(f[0], 'A');
    EXPECT_EQ(f.mid(1, 36), QByteArray(36, char(16)));
    EXPECT_EQ(ECRecalState, 2);
    EXPECT_EQ(ECRecalCountdown, 5);
    f = frame();
    EXPECT_EQ(f[0], 'F');
    EXPECT_EQ(f.mid(1, 36), QByteArray(36, '\0'));
    EXPECT_EQ(at(f, 40), 170);
    EXPECT_EQ(ECRecalState, 0);
    f = frame();
    EXPECT_EQ(word(f, 2), 4040);
}

TEST_F(EcFrame, FlagsAndBacklightCommandOnce)
{
    ECBacklightOn = 1;
    ECDisplaysOn = 0;
    ECBacklightLevel = 7 * 16;
    ECBacklightCmd = 1 + 2 + 32;
    QByteArray f = frame();
    EXPECT_EQ(at(f, 38), 0x70 | 1 | 2);
    EXPECT_EQ(at(f, 39), 35);
    EXPECT_EQ(at(f, 40), 170);
    f = frame();
    EXPECT_EQ(at(f, 39), 1);
    ECDisplaysOn = 1;
    ECBacklightOn = 0;
    f = frame();
    EXPECT_EQ(at(f, 38), 0x70);
}

TEST_F(EcFrame, FailedNeedleAsksAndYesKeepsItWhereItWas)
{
    assign(0);
    assign(1, 1, 9);   // no such plate
    values[0] = 50;
    values[1] = 50;
    boxes.queueYesNo(true);
    QByteArray f = frame();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.kinds()[0], ScriptedBoxes::Kind::YesNo);
    EXPECT_EQ(boxes.texts()[0], QStringLiteral("Plate 9 is not in the plate table\r\n"
                                               "Engine Cluster incorrect data or data out of range\r\n"
                                               "Check boxes for incorrect values and adapt configuration file to correct\r\n"
                                               "Continue?"));
    EXPECT_EQ(word(f, 2), 2000);   // the needles after it go on
    EXPECT_EQ(word(f, 4), 0);      // never computed: stays at 0
    EXPECT_EQ(loop().valueText[1], QStringLiteral("50.00"));

    // Fixed for a tick, then broken again: the needle keeps its last good step count.
    T.ECNeedlePlate[1] = 0;
    f = frame();
    EXPECT_EQ(word(f, 4), 2000);
    values[1] = NaN;
    boxes.queueYesNo(true);
    f = frame();
    EXPECT_EQ(word(f, 4), 2000);
    EXPECT_EQ(loop().valueText[1], QString());   // no value shown as current
    EXPECT_EQ(boxes.count(), 2);
}

TEST_F(EcFrame, NoStopsTheTickAtTheFirstFailure)
{
    assign(0, 1, 1);
    assign(1, 1, 2);
    values[0] = 50;
    values[1] = 50;
    boxes.queueYesNo(false);
    EXPECT_FALSE(loop().buildRunFrame());
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Plate 1 has equal values")));
}

TEST_F(EcFrame, VersionReply)
{
    QByteArray block(16, '\0');
    block[0] = char(255);
    block[14] = '2';
    block[15] = '3';
    const auto handed = [](const QByteArray& bytes, BlockCheck check) {
        return LinkBlock{CommPort::comEvReceive, bytes, check};
    };
    EXPECT_TRUE(takeEcReplyBlock(handed(block, BlockCheck::WellFormed)));
    EXPECT_EQ(ECVersion, QByteArray("23"));
    EXPECT_EQ(ecVersionText(), QStringLiteral("Version: 2.3"));
    EXPECT_EQ(ECInString, block);

    // What the link could not read as a reply only empties the version, whatever it holds.
    const QByteArray shifted = block.left(7) + 'U' + block.mid(7);
    for (const auto& [bytes, check] : {std::pair{shifted, BlockCheck::Doubtful}, std::pair{block, BlockCheck::OutOfStep}}) {
        ASSERT_TRUE(takeEcReplyBlock(handed(block, BlockCheck::WellFormed)));
        EXPECT_FALSE(takeEcReplyBlock(handed(bytes, check)));
        EXPECT_TRUE(ECVersion.isEmpty());
        EXPECT_EQ(ecVersionText(), QString());
        EXPECT_EQ(ECInString, bytes);
    }
}

// How the unit's replies read from what came after one frame: a reply starts with 255 and
// nothing else in it is known, so any byte more than a whole reply leaves it in doubt,
// unless it stands before the reply and is no 255.
TEST(EcReplyFraming, OnlyRepliesWhoseFramingIsCertainAreRead)
{
    QByteArray r(ECReplyLen, '\0');
    r[0] = char(255);
    r[14] = '2';
    r[15] = '3';
    const struct {
        const char* name;
        QByteArray turn;
        QList<qsizetype> replies;
    } cases[] = {
        {"a reply", r, {0}},
        {"two replies", r + r, {0, 16}},
        {"a stray byte before it", 'U' + r, {1}},
        {"255 before it", char(255) + r, {}},
        {"a stray byte inside it", r.left(7) + 'U' + r.mid(7), {}},
        {"a stray byte inside its version", r.left(15) + 'U' + r.mid(15), {}},
        {"a byte after it", r + '\r', {}},
        {"its start only", r.left(15), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readTurn(c.turn, ecReplyReader(), {}).replies, c.replies);
    }
}

} // namespace
