#include "dialogs/needle/IndicatorWords.h"

#include <gtest/gtest.h>


namespace {

using namespace IndicatorWords;

TEST(IndicatorWords, CourseFromTheCompassCardCount)
{
    struct Case {
        int high, low;
        int course;
    };
    const Case cases[] = {
        {0, 0, 0},       // 360 shows as 0
        {4, 60, 0},      // 1084: a full turn
        {2, 30, 180},    // 542
        {3, 135, 60},    // 903: 60.1
        {0, 3, 359},     // 359.0037
        {0, 1, 0},       // 359.67 rounds to 360
        {3, 45, 90},     // 813
        {4, 76, -5},     // 1100: past a full turn keeps its sign
        {4, 61, 0},      // 1085: -0.33
        {4, 62, -1},     // 1086: -0.66
        {255, 255, 0},   // the difference wraps to 1085 in 16 bits: 360.3
    };
    for (const Case& c : cases)
        EXPECT_EQ(courseFromReply(uint8_t(c.high), uint8_t(c.low)), c.course) << c.high * 256 + c.low;
}

TEST(IndicatorWords, HeadingWords)
{
    EXPECT_EQ(headingSteps(90, false), 1080);
    EXPECT_EQ(headingSteps(90, true), 3240);
    EXPECT_EQ(headingSteps(0, true), 4320);
    EXPECT_EQ(headingSteps(359, false), 4308);

    EXPECT_EQ(knobSwitchWord(false, false), 0);
    EXPECT_EQ(knobSwitchWord(true, false), 8);
    EXPECT_EQ(knobSwitchWord(false, true), 32);
    EXPECT_EQ(knobSwitchWord(true, true), 40);

    for (int w = 0; w < 32; ++w)
        EXPECT_EQ(preferenceWord(preferencesOf(int16_t(w))), w);
    EXPECT_EQ(preferenceWord({.showCompass = true, .reversed = true}), 24);
    EXPECT_EQ(withKnobBits(0x7C, true, false), 0x7D);
    EXPECT_EQ(withKnobBits(0x7F, false, true), 0x7E);
    EXPECT_EQ(withKnobBits(int16_t(0x8003), false, false), int16_t(0x8000));

    struct Wrap {
        int in, out;
    };
    for (const Wrap& w : {Wrap{-2, 4319}, Wrap{-50, 4319}, Wrap{0, 0}, Wrap{4319, 4319}, Wrap{4320, 0}, Wrap{4369, 0}})
        EXPECT_EQ(wrappedOffset(w.in), w.out) << w.in;

    EXPECT_EQ(headingReadout(1080), QStringLiteral("090.0"));
    EXPECT_EQ(headingReadout(0), QStringLiteral("000.0"));
    EXPECT_EQ(headingReadout(4319), QStringLiteral("359.9"));
    EXPECT_EQ(headingReadout(3), QStringLiteral("000.3"));
    EXPECT_EQ(headingReadout(5000), QStringLiteral("416.7"));

    EXPECT_EQ(headingSpeed(0), 4240);
    EXPECT_EQ(headingSpeed(100), 240);
}

TEST(IndicatorWords, VorFlagsAndSpeeds)
{
    struct Case {
        ToFrom flag;
        bool gs, vor1;
        int word;
    };
    const Case cases[] = {
        {ToFrom::None, false, true, 1}, {ToFrom::To, false, true, 2},  {ToFrom::From, false, true, 3},
        {ToFrom::None, true, true, 5},  {ToFrom::To, true, true, 6},   {ToFrom::From, true, true, 7},
        {ToFrom::From, true, false, 3}, {ToFrom::None, true, false, 1}, {ToFrom::To, false, false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flagsWord(c.flag, c.gs, c.vor1), c.word) << int(c.flag) << c.gs << c.vor1;

    EXPECT_EQ(vorNeedleSpeed(0), 230);
    EXPECT_EQ(vorNeedleSpeed(100), 30);
    EXPECT_EQ(vorDiskSpeed(0), 250);
    EXPECT_EQ(vorDiskSpeed(100), 50);
}

TEST(IndicatorWords, FlagDiskSequences)
{
    struct Case {
        int position;
        bool vor1;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {0, true, {0x7000, 0x51A4, 0x6348, 0x24EC, 0x1690, 0x3834, 0x49D8}},
        {0, false, {0x3000, 0x1E5C, 0x2CB8}},
        {3775, true, {7 * 4096 + 3775, 5 * 4096 + 99, 6 * 4096 + 519, 2 * 4096 + 939, 1 * 4096 + 1359,
                      3 * 4096 + 1779, 4 * 4096 + 2199}},
        {3775, false, {3 * 4096 + 3775, 1 * 4096 + 3355, 2 * 4096 + 2935}},
        {300, false, {3 * 4096 + 300, 1 * 4096 + 3976, 2 * 4096 + 3556}},
        {4096 + 5, true, {7 * 4096 + 5, 5 * 4096 + 425, 6 * 4096 + 845, 2 * 4096 + 1265, 1 * 4096 + 1685,
                          3 * 4096 + 2105, 4 * 4096 + 2525}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flagDiskSequence(c.position, c.vor1), c.sent) << c.position << " " << c.vor1;
}

TEST(IndicatorWords, AttitudeScalesByModel)
{
    struct Case {
        int model;
        int bankLast, bankCentre, pitchLast, pitchCentre;
    };
    const Case cases[] = {
        {1, 4319, 2160, 1200, 600}, {2, 959, 480, 160, 80}, {0, 3839, 1920, 640, 320}, {3, 3839, 1920, 640, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const AttitudeScales s = attitudeScales(c.model);
        EXPECT_EQ(s.bankLast, c.bankLast);
        EXPECT_EQ(s.pitchLast, c.pitchLast);
        EXPECT_EQ(bankCentre(s.bankLast), c.bankCentre);
        EXPECT_EQ(pitchCentre(s.pitchLast), c.pitchCentre);
        // "Level" halves the range to the even neighbour and meets the stored centre.
        EXPECT_EQ(levelPosition(s.bankLast), c.bankCentre);
        EXPECT_EQ(levelPosition(s.pitchLast), c.pitchCentre);
    }
    EXPECT_EQ(levelPosition(5), 2);
    EXPECT_EQ(levelPosition(7), 4);
}

TEST(IndicatorWords, AdfPointerStepsAreFlooredInSinglePrecisionOverEveryDegree)
{
    EXPECT_EQ(adfPointerSteps(0), 0);
    EXPECT_EQ(adfPointerSteps(90), 1079);   // 1079.75
    EXPECT_EQ(adfPointerSteps(359), 4307);
    for (int s = 0; s <= 359; ++s) {
        // The exact quotient's whole part, unless single precision reaches the next step.
        const int exact = s * 4319 / 360;
        const auto single = float(double(s) / 360.0 * 4319.0);
        const int expected = single >= float(exact + 1) ? exact + 1 : exact;
        EXPECT_EQ(adfPointerSteps(s), expected) << s;
        EXPECT_LE(adfPointerSteps(s), 4307);
    }
    EXPECT_EQ(adfSpeed(0), 310);
    EXPECT_EQ(adfSpeed(100), 110);
}

TEST(IndicatorWords, AdfOffsetWrapsOnlyTheWayTheButtonTurns)
{
    struct Case {
        double offset;
        int step;
        double out;
    };
    const Case cases[] = {
        {0, -5, 4319},  {4319, 5, 0},    {4300, 50, 0},  {4270, 50, 0}, {4269, 50, 4319},
        {10, -50, 4319}, {4400, -5, 4395}, {-20, 5, -15}, {100, 5, 105},
        {12.5, 5, 17.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(adfNudgedOffset(c.offset, c.step), c.out) << c.offset << " " << c.step;
}

} // namespace
