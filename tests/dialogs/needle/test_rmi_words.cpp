#include "dialogs/needle/RmiWords.h"

#include <gtest/gtest.h>

namespace {

using namespace RmiWords;

TEST(RmiWords, StepsAreFlooredInSinglePrecision)
{
    // Held in single precision, every whole degree is exactly 12 needle steps; in double
    // 13, 26, 52, 104, 149, 208, 253 and 298 degrees would fall one step short.
    for (int d = 0; d <= 359; ++d)
        ASSERT_EQ(steps(d, NeedleSteps), 12 * d) << d;
    // The card: 12.8 steps per degree, rounded down.
    for (int d = 0; d <= 359; ++d)
        ASSERT_EQ(steps(d, CardSteps), 128 * d / 10) << d;
    EXPECT_EQ(steps(359, CardSteps), 4595);
    EXPECT_EQ(steps(0.1, NeedleSteps), 1);
    EXPECT_EQ(steps(-1, NeedleSteps), -12);
    EXPECT_EQ(steps(-0.01, NeedleSteps), -1);
    EXPECT_FALSE(steps(1e30, NeedleSteps).has_value());
    EXPECT_FALSE(steps(std::numeric_limits<double>::infinity(), NeedleSteps).has_value());
}

TEST(RmiWords, BearingWordsCarryTheirSourceBits)
{
    struct Case {
        int steps, bits;
        int word;
    };
    const Case cases[] = {
        {1080, 0, 1080},
        {1080, SourceRight | SourceAdf, 0x6438},
        {0, SourceAdf, 0x2000},
        {NoBearing, 0, 5000},
        {NoBearing, SourceAdf, 13192},
        {NoBearing, SourceRight, 21384},
        {NoBearing, SourceRight | SourceAdf, 29576},
        {4308, SourceRight, 0x50D4},
        {-12, 0, -12},   // taken to 16 bits, sent as a signed number
    };
    for (const Case& c : cases)
        EXPECT_EQ(bearingWord(c.steps, c.bits), int16_t(c.word)) << c.steps << " " << c.bits;
}

TEST(RmiWords, DmeWords)
{
    struct Case {
        const char* text;
        bool show, right;
        int word;
    };
    const Case cases[] = {
        {" 12.3", true, false, 0x2123},
        {"45.6", true, true, 0x6456},
        {" 12.3", false, false, 0xAAA},
        {"45.6", false, true, 0x4AAA},
        {"7", true, false, 7},
        {"12.34", true, false, 0x3234},
        {"", true, false, 0},
        {"98765", true, false, int16_t(0x8765)},   // only the last four digits stay
        {"1:2", true, true, 0x6012},               // ':' counts as the point
        {".5", true, false, 0x2005},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dmeWord(QString::fromLatin1(c.text), c.show, c.right), int16_t(c.word)) << c.text;
}

TEST(RmiWords, CalibrationStepsAndWraps)
{
    struct Step {
        Nudge n;
        int card, needle;
    };
    const Step steps[] = {
        {Nudge::NL1, 10, -10}, {Nudge::NL10, 100, -100}, {Nudge::NR1, -10, 10}, {Nudge::NR10, -100, 100}};
    for (const Step& s : steps) {
        EXPECT_EQ(nudgeStep(s.n, true), s.card);
        EXPECT_EQ(nudgeStep(s.n, false), s.needle);
    }
    struct Wrap {
        int offset, step;
        bool card;
        int after;
    };
    const Wrap wraps[] = {
        {4600, 10, true, 0},   {0, -10, true, 4608},    {4598, 10, true, 4608}, {0, -10, false, 4320},
        {4320, 10, false, 0},  {4310, 10, false, 4320}, {10, 10, true, 20},     {4300, 100, false, 0},
        {4500, 100, true, 4600}, {50, -100, false, 4320},
    };
    for (const Wrap& w : wraps)
        EXPECT_EQ(calibrationOffset(w.offset, w.step, w.card), w.after) << w.offset << " " << w.step << " " << w.card;
}

TEST(RmiWords, FlagsAndSpeeds)
{
    EXPECT_EQ(flagsWord(true, true, true), 0x301);
    EXPECT_EQ(flagsWord(false, false, false), 0);
    EXPECT_EQ(flagsWord(true, false, false), 1);
    EXPECT_EQ(flagsWord(false, true, false), 0x200);
    EXPECT_EQ(flagsWord(false, false, true), 0x100);
    const std::tuple<int (*)(int), int, int> speeds[] = {
        {&cardSpeed, 4320, 320}, {&needleSpeed, 4140, 140}, {&cardSpeed737, 4150, 150}, {&needleSpeed737, 4080, 80}};
    for (auto [f, slow, fast] : speeds) {
        EXPECT_EQ(f(0), slow);
        EXPECT_EQ(f(100), fast);
    }
}

} // namespace
