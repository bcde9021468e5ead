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

} // namespace
