#include "dialogs/needle/UnitWords.h"

#include <gtest/gtest.h>

namespace {

using namespace UnitWords;

TEST(UnitWords, BacklightWordBits)
{
    struct Case {
        int intensity;
        bool setDefault;
        PowerOn powerOn;
        bool display;
        int word;
    };
    const Case cases[] = {
        {15, false, PowerOn::None, false, 0x5F},
        {0, true, PowerOn::AlwaysOn, false, 0x170},
        {7, true, PowerOn::Off, false, 0x477},
        {3, false, PowerOn::On, false, 0x253},
        {15, false, PowerOn::None, true, 0xDF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backlightWord(c.intensity, c.setDefault, c.powerOn, c.display), c.word) << c.word;
}

TEST(UnitWords, EndStopThresholdsAndCentres)
{
    EXPECT_EQ(endStopThreshold(1079), 945);
    EXPECT_EQ(endStopThreshold(4319), 3780);
    EXPECT_EQ(endStopThreshold(944), std::nullopt);
    EXPECT_EQ(centreAfterWarning(1079), 540);
    EXPECT_EQ(centreAfterWarning(4319), 2160);
}

TEST(UnitWords, SpeedDelaysFallTowardsFast)
{
    EXPECT_EQ(speedSingleNeedle(0), 4300);
    EXPECT_EQ(speedSingleNeedle(75), 1300);
    EXPECT_EQ(speedSingleNeedle(100), 300);
    EXPECT_EQ(speedDualNeedle(0), 4200);
    EXPECT_EQ(speedDualNeedle(100), 200);
}

TEST(UnitWords, CalibrationNudgesJumpToTheOtherEndInsteadOfWrapping)
{
    EXPECT_EQ(nudgedCalibration(5, -10), 1079);
    EXPECT_EQ(nudgedCalibration(1075, 10), 0);
    EXPECT_EQ(nudgedCalibration(1079, 1), 0);
    EXPECT_EQ(nudgedCalibration(0, -1), 1079);
    EXPECT_EQ(nudgedCalibration(10, -10), 0);
    EXPECT_EQ(nudgedCalibration(1069, 10), 1079);
}

TEST(UnitWords, NumberedItems)
{
    EXPECT_EQ(numberedItem(7, QStringLiteral("RPM")), QStringLiteral("007.  RPM"));
    EXPECT_EQ(numberedItem(3, QStringLiteral("Plate")), QStringLiteral("003.  Plate"));
    EXPECT_EQ(numberedItem(1234, QString()), QStringLiteral("1234.  "));
}

TEST(UnitWords, DisplayTestValueWordAndText)
{
    struct Case {
        double min, max;
        int position;
        std::optional<int> tenths;
        QString text;
        int word;
    };
    const Case cases[] = {
        {0, 130, 944, 1300, QStringLiteral("130"), 0x130B},
        {0, 130, 472, 650, QStringLiteral("65.0"), 0x65A0},
        {0, 130, 1, 1, QStringLiteral("00.1"), 0xA1},
        {0, 130, 0, 0, QStringLiteral("00.0"), 0xA0},
        {20, 130, 944, 1100, QStringLiteral("110"), 0x110B},   // the minimum is not added
        {0, 999, 944, 9990, QStringLiteral("999"), 0x999B},    // above 0x7FFF: a magnitude
        {0, 100, 472, 500, QStringLiteral("50.0"), 0x50A0},
        {0, 100, 943, 999, QStringLiteral("99.9"), 0x99A9},
        {0, 100, 944, 1000, QStringLiteral("100"), 0x100B},
        // Halves go to the even neighbour, in the span and in the value.
        {0, 1, 236, 2, QStringLiteral("00.2"), 0xA2},
        {0, 1, 708, 8, QStringLiteral("00.8"), 0xA8},
        {0, 0.5, 944, 0, QStringLiteral("00.0"), 0xA0},
        {0, 1.5, 944, 20, QStringLiteral("02.0"), 0x02A0},
        {20, 20, 500, 0, QStringLiteral("00.0"), 0xA0},
        // A maximum below the minimum has no display value at all.
        {130, 0, 472, std::nullopt, {}, 0},
        {130, 0, 0, std::nullopt, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max << " at " << c.position);
        const std::optional<int> x = displayTestValue(c.min, c.max, c.position);
        EXPECT_EQ(x, c.tenths);
        if (!x)
            continue;
        EXPECT_EQ(displayText(*x), c.text);
        EXPECT_EQ(displayWord(*x), c.word);
    }
    EXPECT_EQ(displayWord(-1), std::nullopt);
    EXPECT_EQ(displayWord(10000), std::nullopt);
    EXPECT_EQ(displayWord(9999), 0x999B);
}

TEST(UnitWords, TrimWheelPositionsAndPercentages)
{
    const std::pair<int, int> positions[] = {{-100, 0}, {100, 1023}, {0, 512}, {50, 767}, {-50, 256}, {1, 517}};
    for (auto [s, w] : positions)
        EXPECT_EQ(trimPositionValue(s), w) << s;
    struct Reply {
        int high, low, percent;
    };
    const Reply replies[] = {
        {2, 0, 0}, {3, 255, 100}, {0, 0, -100}, {3, 0, 50},
        {2, 64, 12},        // 12.5 goes to the even 12
        {1, 192, -12},      // -12.5 likewise
        {2, 1, 0},          // 0.195
        {255, 255, -100},   // 65023 taken as a signed word: -513
    };
    for (const Reply& r : replies)
        EXPECT_EQ(trimPercent(r.high, r.low), r.percent) << r.high << "," << r.low;
}

TEST(UnitWords, RotationWordOfBothNeedles)
{
    EXPECT_EQ(rotationWord(false, false), 0);
    EXPECT_EQ(rotationWord(true, false), 1);
    EXPECT_EQ(rotationWord(false, true), 0x100);
    EXPECT_EQ(rotationWord(true, true), 0x101);
}

TEST(UnitWords, ClockSecondsTravelAsThemselvesOrBelowZeroAbove65535)
{
    struct Case {
        int h, m, s;
        int count;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {18, 12, 15, 65535, 65535},
        {18, 12, 16, 65536, -1},
        {19, 5, 7, 68707, -3172},
        {23, 59, 59, 86399, -20864},
        // Flight time boxes may hold more than a day: the value loses its 16-bit magnitude.
        {36, 24, 30, 131070, -65535},
        {36, 24, 31, 131071, std::nullopt},
        {0, 0, -5, -5, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(clockSeconds(c.h, c.m, c.s), c.count);
        EXPECT_EQ(clockSecondsValue(c.count), c.value);
    }
    EXPECT_EQ(clockSecondsValue(-65536), std::nullopt);
}

TEST(UnitWords, AirlinerDateWordKeepsSixBitsOfTheYearAndTurnsNegativeIn2032)
{
    struct Case {
        QDate date;
        int word;
    };
    const Case cases[] = {
        {QDate(2024, 5, 17), 24913},
        {QDate(2000, 1, 1), 65},
        {QDate(2031, 12, 31), 31 * 1024 + 12 * 64 + 31},
        {QDate(2032, 1, 1), -32703},          // 32833 as a signed word
        {QDate(2063, 12, 31), int16_t(uint16_t(63 * 1024 + 12 * 64 + 31))},
        {QDate(2064, 3, 9), 3 * 64 + 9},       // the year part wraps after 63
    };
    for (const Case& c : cases)
        EXPECT_EQ(airlinerDateWord(c.date), c.word) << qPrintable(c.date.toString());
}

TEST(UnitWords, VoltageAndTemperatureWordsOrRefusals)
{
    EXPECT_EQ(voltageWord(24, 0), 6144);
    EXPECT_EQ(voltageWord(12, 128), 3200);
    EXPECT_EQ(voltageWord(0.5, 0.5), 128);    // 128.5 to the even neighbour
    EXPECT_EQ(voltageWord(127, 255), 32767);
    EXPECT_EQ(voltageWord(128, 0), std::nullopt);
    EXPECT_EQ(voltageWord(-128, 0), -32768);
    EXPECT_EQ(voltageWord(-129, 0), std::nullopt);
    EXPECT_EQ(roundedDown(-0.5), -1);
    EXPECT_EQ(roundedDown(20.9), 20);
    EXPECT_EQ(roundedDown(-32768.5), std::nullopt);
    EXPECT_EQ(roundedDown(32767.9), 32767);
}

TEST(UnitWords, EngineClusterPlatesPackAndUnpack)
{
    struct Case {
        std::array<int, 8> plates;
        bool fits;
        int16_t plate1, plate2;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, true, 0, 0},
        {{1, 2, 3, 17, 5, 6, 7, 8}, true, 785, 7 * 256 + 8},
        {{255, 255, 127, 255, 255, 255, 127, 255}, true, 32767, 32767},
        {{0, 0, 128, 0, 0, 0, 0, 0}, false, 0, 0},   // EGT in the high byte
        {{0, 0, 0, 0, 0, 0, 130, 0}, false, 0, 0},   // VAC in the high byte
        {{0, 0, 0, 256, 0, 0, 0, 0}, false, 0, 0},   // Fuel Flow would spill into EGT
        {{0, 0, 0, 0, 0, 0, 0, 1000}, false, 0, 0},
        {{256, 0, 0, 0, 0, 0, 0, 0}, false, 0, 0},
        {{0, 0, 0, 0, 0, 300, 0, 0}, false, 0, 0},
        {{0, -1, 0, 0, 0, 0, 0, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ClusterPlates> packed = packClusterPlates(c.plates);
        ASSERT_EQ(packed.has_value(), c.fits) << c.plates[0] << " " << c.plates[2] << " " << c.plates[3];
        if (!packed)
            continue;
        EXPECT_EQ(packed->plate1, c.plate1);
        EXPECT_EQ(packed->plate2, c.plate2);
        EXPECT_EQ(unpackClusterPlates(*packed), c.plates);
    }
    // A stored word with bit 15 set reads as a negative high byte, which matches no plate.
    ClusterPlates odd;
    odd.plate1 = int16_t(uint16_t(0x8011));
    EXPECT_EQ(unpackClusterPlates(odd)[2], -128);
    EXPECT_EQ(unpackClusterPlates(odd)[3], 17);
}

TEST(UnitWords, EngineClusterSpeedIsOneFormula)
{
    EXPECT_EQ(speedEngineCluster(0), 110);
    EXPECT_EQ(speedEngineCluster(100), 10);
}

} // namespace
