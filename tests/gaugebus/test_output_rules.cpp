// The conversion rules of the unit outputs: plate lookups, needle scales, display and
// lamp words, clock, altimeter and trim wheel values.

#include "config/Tables.h"
#include "devices/IoPoints.h"
#include "gaugebus/DisplayWords.h"
#include "gaugebus/NeedleMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Point {
    double value;
    int16_t step;
};

// A plate as the plate editor stores it: min/max are the first and last point.
PlateEntry makePlate(const std::vector<Point>& pts)
{
    PlateEntry p;
    const int n = int(pts.size()) - 1;
    p.PlateValue[1] = n;
    p.PlateStep[1] = int16_t(n);
    p.PlateValue[2] = pts.front().value;
    p.PlateStep[2] = pts.front().step;
    p.PlateValue[3] = pts.back().value;
    p.PlateStep[3] = pts.back().step;
    for (int k = 0; k <= n; ++k) {
        p.PlateValue[4 + k] = pts[k].value;
        p.PlateStep[4 + k] = pts[k].step;
    }
    return p;
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

void expectOutputError(const std::function<void()>& f, const char* text)
{
    try {
        f();
        ADD_FAILURE() << "no OutputError";
    } catch (const OutputError& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

} // namespace

TEST(OutputsPlate, LookupTable)
{
    const PlateEntry rising = makePlate({{0, 0}, {50, 600}, {100, 1000}});
    const PlateEntry falling = makePlate({{0, 1000}, {100, 0}});
    struct Case {
        const PlateEntry* plate;
        float in;
        int16_t steps;
        float limited;
    } cases[] = {
        {&rising, -5, 0, 0},          // below the minimum: first step, value limited
        {&rising, 150, 1000, 100},    // above the maximum: last step
        {&rising, 0, 0, 0},
        {&rising, 100, 1000, 100},
        {&rising, 50, 600, 50},       // exactly on a point
        {&rising, 25, 300, 25},
        {&rising, 75, 800, 75},
        {&rising, 62.5f, 700, 62.5f},
        {&rising, 0.1f, 1, 0.1f},     // 1.2 rounded down
        {&rising, 49.99f, 599, 49.99f},
        {&falling, 25, 750, 25},
        {&falling, 12.5f, 875, 12.5f},
        {&falling, 99.99f, 0, 99.99f}, // 0.1 rounded down
    };
    for (const auto& c : cases) {
        float v = c.in;
        EXPECT_EQ(plateSteps(*c.plate, v, false), c.steps) << c.in;
        EXPECT_EQ(v, c.limited) << c.in;
        float w = c.in;
        EXPECT_EQ(plateSteps(*c.plate, w, true), c.steps) << c.in;
    }
}

TEST(OutputsPlate, NeedleClampOnlyForNeedles)
{
    const PlateEntry wide = makePlate({{0, -100}, {16, 2000}});
    struct Case {
        float in;
        int16_t needle;
        int16_t calibrated;
    } cases[] = {
        {1, 31, 31},          // -100 + 0.0625 * 2100 = 31.25
        {0.5f, 0, -35},       // -34.375
        {15, 1079, 1868},     // 1868.75
    };
    for (const auto& c : cases) {
        float a = c.in, b = c.in;
        EXPECT_EQ(plateSteps(wide, a, true), c.needle) << c.in;
        EXPECT_EQ(plateSteps(wide, b, false), c.calibrated) << c.in;
    }
}

TEST(OutputsPlate, ZeroWidthSegmentGivesLeftStep)
{
    // First point equal to the maximum: the segment before it has no width.
    PlateEntry p;
    p.PlateValue[2] = 0;   p.PlateStep[2] = 100;
    p.PlateValue[3] = 10;  p.PlateStep[3] = 700;
    p.PlateValue[4] = 10;  p.PlateStep[4] = 900;
    float v = 5;
    EXPECT_EQ(plateSteps(p, v, false), 700);

    // A maximum beyond the last point: the search runs out over the empty slots.
    const PlateEntry shortPlate = [] {
        PlateEntry q = makePlate({{0, 0}, {50, 500}});
        q.PlateValue[3] = 100;
        return q;
    }();
    float w = 60;
    EXPECT_EQ(plateSteps(shortPlate, w, true), 0);
    EXPECT_EQ(w, 60);
}

TEST(OutputsPlate, MissingPlateAndBadValuesAreErrors)
{
    resetTables();
    T.rebuildPlateTable(1);
    T.PlateTable[0] = makePlate({{0, 0}, {10, 1000}});
    float v = 5;
    EXPECT_EQ(NeedleLookup(0, v), 500);
    EXPECT_EQ(CalibrateValue(0, v), 500);
    expectOutputError([] { float x = 5; NeedleLookup(1, x); }, "Subscript out of range");
    expectOutputError([] { float x = 5; CalibrateValue(-1, x); }, "Subscript out of range");
    expectOutputError([] { float x = 5; CalibrateValue(300, x); }, "Subscript out of range");
    expectOutputError([] { float x = NaN; NeedleLookup(0, x); }, "Overflow");
    expectOutputError([] { float x = Inf; NeedleLookup(0, x); }, "Overflow");
    resetTables();
}

TEST(OutputsWords, DigitWord)
{
    struct Case {
        const char* text;
        uint16_t w;
        int sep;
    } cases[] = {
        {"12.3", 0x123, 3}, {"100", 0x100, 0}, {"05.0", 0x050, 3},
        {"1.25", 0x125, 2}, {"-5", 0x5, 1},    {"12345", 0x2345, 0},
    };
    for (const auto& c : cases) {
        const DigitWord d = digitWord(QString::fromLatin1(c.text));
        EXPECT_EQ(d.w, c.w) << c.text;
        EXPECT_EQ(d.sep, c.sep) << c.text;
    }
}

TEST(OutputsWords, GaugeDisplay)
{
    struct Case {
        float value;
        uint16_t w;
    } cases[] = {
        {12.34f, 0x12A3}, {123.4f, 0x123B}, {0, 0x00A0},      {99.9f, 0x99A9},
        {100, 0x100B},    {999.9f, 0x999B}, {1500, 0x999B},   {5000, 0x999B},
        {-3, 0x00A0},
    };
    for (const auto& c : cases) EXPECT_EQ(gaugeDisplayWord(c.value), c.w) << c.value;
    expectOutputError([] { gaugeDisplayWord(NaN); }, "Overflow");
}

TEST(OutputsWords, DmeDisplays)
{
    EXPECT_EQ(dmeDistanceWord(12.3f, false), 0x2123);
    EXPECT_EQ(dmeDistanceWord(12.3f, true), 0x3123);
    EXPECT_EQ(dmeDistanceWord(99.96f, false), 0x100);
    EXPECT_EQ(dmeDistanceWord(99.9f, false), 0x2999);
    EXPECT_EQ(dmeDistanceWord(5, false), 0x2050);
    EXPECT_EQ(dmeDistanceWord(145, false), 0x145);
    EXPECT_EQ(dmeSpeedWord(145, true, false), 0x145);
    EXPECT_EQ(dmeSpeedWord(45.5f, false, false), 0x2455);
    EXPECT_EQ(dmeSpeedWord(45.4f, true, false), 0x045);
    EXPECT_EQ(dmeSpeedWord(145, true, true), 0x3145);
    EXPECT_EQ(dmeTimeWord(7.9f, false), 0x07);
    EXPECT_EQ(dmeTimeWord(12, false), 0x12);
    EXPECT_EQ(dmeTimeWord(12, true), 0x99);
    expectOutputError([] { dmeDistanceWord(NaN, false); }, "Overflow");
    expectOutputError([] { dmeTimeWord(Inf, false); }, "Overflow");
}

TEST(OutputsWords, RmiDistance)
{
    EXPECT_EQ(rmiDistanceWord(123.4f, false), 0x123);
    EXPECT_EQ(rmiDistanceWord(5, false), 0x2050);
    EXPECT_EQ(rmiDistanceWord(5, true), 0x6050);
    EXPECT_EQ(rmiDistanceWord(-1, false), 0xAAA);
    EXPECT_EQ(rmiDistanceWord(-1, true), 0x4AAA);
    EXPECT_EQ(rmiDistanceWord(99.9f, false), 0x2999);
}

TEST(OutputsNeedles, Heading)
{
    struct Case {
        float heading, compass;
        int options;
        int16_t steps;
    } cases[] = {
        {90, 0, 0, 1080},      {359.99f, 0, 0, 4319}, {0, 0, 16, 4319},
        {90, 180, 8, 2160},    {90, 0, 16, 3240},     {90, 100, 24, 3120},
        {-10, 0, 0, 0},        {0.04f, 0, 0, 0},      {0.05f, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(headingSteps(c.heading, c.compass, c.options), c.steps) << c.heading << " " << c.options;
    expectOutputError([] { headingSteps(NaN, 0, 0); }, "Overflow");
}

TEST(OutputsNeedles, AttitudeSteps)
{
    struct Case {
        float angle;
        int16_t steps;
    } bank[] = {{0, 500}, {90, 750}, {180, 1000}, {200, 1000}, {-180, 0}, {-270, 0}, {1, 503}},
      pitch[] = {{0, 400}, {22.5f, 800}, {-22.5f, 0}, {30, 800}, {5, 489}, {-5, 311}};
    for (const auto& c : bank) EXPECT_EQ(attitudeBankSteps(c.angle, 500), c.steps) << c.angle;
    for (const auto& c : pitch) EXPECT_EQ(attitudePitchSteps(c.angle, 400), c.steps) << c.angle;
    expectOutputError([] { attitudeBankSteps(NaN, 500); }, "Overflow");
}

TEST(OutputsNeedles, Vor)
{
    struct Case {
        float deviation;
        int16_t vor1, vor2;
    } cases[] = {
        {0, 472, 472}, {127, 772, 772}, {-127, 172, 172}, {254, 944, 1072},
        {-254, 0, -128}, {63.4f, 621, 621},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorNeedle(c.deviation, true), c.vor1) << c.deviation;
        EXPECT_EQ(vorNeedle(c.deviation, false), c.vor2) << c.deviation;
    }
    expectOutputError([] { vorNeedle(40000, false); }, "Overflow");
    expectOutputError([] { vorNeedle(NaN, true); }, "Overflow");
}

TEST(OutputsNeedles, AdfAndRmi)
{
    EXPECT_EQ(adfSteps(90), 1080);
    EXPECT_EQ(adfSteps(-90), 3240);
    EXPECT_EQ(adfSteps(359.99f), 4319);
    EXPECT_EQ(adfSteps(0), 0);
    EXPECT_EQ(rmiCardSteps(90), 1152);
    EXPECT_EQ(rmiCardSteps(359.99f), 4608);
    EXPECT_EQ(rmiNeedleSteps(-90), 3240);
    EXPECT_EQ(rmiNeedleSteps(45), 540);
    expectOutputError([] { rmiNeedleSteps(Inf); }, "Overflow");
}

TEST(OutputsClock, SecondsDateAndWeather)
{
    EXPECT_EQ(foldDaySeconds(68400), -2865);     // 19:00:00
    EXPECT_EQ(foldDaySeconds(65535), 65535);
    EXPECT_EQ(foldDaySeconds(3600), 3600);
    EXPECT_EQ(clockDateWord(11, 3, 15), 11471);
    EXPECT_EQ(clockDateWord(24, 12, 31), 24 * 1024 + 12 * 64 + 31);
    EXPECT_EQ(clockDateWord(31, 12, 31), 32543);   // the last year that fits
    EXPECT_EQ(clockDateWord(32, 1, 1), 65);      // years past 2031 keep five bits
    EXPECT_EQ(clockVoltageWord(12.6f), 3078);
    EXPECT_EQ(clockVoltageWord(9.0f), 9 * 256);
    EXPECT_EQ(clockCelsius(15.5f), 16);
    EXPECT_EQ(clockCelsius(14.5f), 14);
    EXPECT_EQ(clockFahrenheit(20), 68);
    EXPECT_EQ(clockFahrenheit(-40), -40);
    expectOutputError([] { clockVoltageWord(NaN); }, "Overflow");
    expectOutputError([] { clockCelsius(Inf); }, "Overflow");
}

TEST(OutputsAltimeter, PressureInSinglePrecision)
{
    struct Case {
        float baro;
        bool inHg;
        int16_t sent;
        const char* box;
    } cases[] = {
        {29.97f, true, 2997, "29.97"},   // a double product would give 2996
        {29.99f, true, 2999, "29.99"},
        {28.57f, true, 2857, "28.57"},
        {29.92f, false, 1013, "1013"},
        {30.0f, false, 1015, "1016"},    // 1015.8: sent rounded down, shown rounded
    };
    for (const auto& c : cases) {
        QString box;
        EXPECT_EQ(altimeterPressure(c.baro, c.inHg, &box), c.sent) << c.baro;
        EXPECT_EQ(box, QString::fromLatin1(c.box)) << c.baro;
    }
    expectOutputError([] { altimeterPressure(NaN, true); }, "Overflow");
}

TEST(OutputsTrim, WheelPositionAndTrim)
{
    EXPECT_EQ(trimWheelPosition(0), 512);
    EXPECT_EQ(trimWheelPosition(1), 1023);
    EXPECT_EQ(trimWheelPosition(-1), 1);
    EXPECT_EQ(trimWheelPosition(0.5f), 768);    // 255.5 to the even 256
    EXPECT_EQ(trimFromWheel(0), 1.0f);
    EXPECT_EQ(trimFromWheel(1024), -1.0f);
    EXPECT_EQ(trimFromWheel(512), 0.0f);
    EXPECT_EQ(trimFromWheel(256), 0.5f);
    expectOutputError([] { trimWheelPosition(NaN); }, "Overflow");
}

TEST(OutputsLed, ConditionsWithInvert)
{
    auto row = [](int cond, float crossover, int freeValue, int invert) {
        IomRow r;
        r.IomKeyOn = int16_t(cond);
        r.IomOnValue = crossover;
        r.IomSwitchType = int16_t(freeValue);
        r.IomIncDecFlags = int16_t(invert);
        return r;
    };
    struct Case {
        IomRow r;
        float v;
        bool on;
    } cases[] = {
        {row(4, 50, 0, 0), 10.5f, true},    // crossover is a share of the range, not min + share
        {row(4, 50, 0, 0), 10, false},
        {row(4, 50, 0, 0), 25, true},
        {row(4, 50, 0, 1), 25, false},
        {row(4, 50, 0, 1), 5, true},
        {row(1, 0, 0, 0), 10, true},
        {row(1, 0, 0, 0), 11, false},
        {row(2, 0, 0, 0), 30, true},
        {row(2, 0, 0, 1), 30, false},
        {row(8, 0, 5, 0), 5, true},
        {row(8, 0, 5, 0), 6, false},
        {row(3, 0, 0, 0), 20, false},
        {row(0, 0, 0, 0), 20, false},
        {row(0, 0, 0, 1), 20, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ledOn(c.v, c.r, 10, 30), c.on) << c.r.IomKeyOn << " " << c.v << " " << c.r.IomIncDecFlags;
}
