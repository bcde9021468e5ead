// What a point does with a value: the LED state of a stand-alone module's output, the
// analogue scaling and the decoding of input reports.
#include "devices/IoPoints.h"
#include "gaugebus/DisplayWords.h"
#include "iomodules/IomActions.h"
#include "iomodules/IomLoop.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();
const float NaN = std::nanf("");

IomRow ledRow(int conditions, float crossover = 0, int freeValue = 0, int invert = 0)
{
    IomRow r;
    r.IomKind = 3;
    r.IomKeyOn = int16_t(conditions);
    r.IomOnValue = crossover;
    r.IomSwitchType = int16_t(freeValue);
    r.IomIncDecFlags = int16_t(invert);
    return r;
}

// Value through the bit selection and the conditions, as one tick computes it.
bool ledFor(float value, int macro, const IomRow& r, float min, float max)
{
    return ledOn(iomLedValue(value, macro), r, min, max);
}

TEST(IomLedState, Conditions)
{
    const struct {
        const char* what;
        IomRow row;
        float min, max, value;
        int macro;
        bool on;
    } cases[] = {
        {"maximum only, at max", ledRow(2), 0, 1, 1, 0, true},
        {"maximum only, between", ledRow(2), 0, 1, 0.5f, 0, false},
        {"maximum only, inverted", ledRow(2, 0, 0, 1), 0, 1, 1, 0, false},
        {"maximum only, inverted, between", ledRow(2, 0, 0, 1), 0, 1, 0.5f, 0, true},
        {"minimum", ledRow(1), -5, 5, -5, 0, true},
        {"minimum, off", ledRow(1), -5, 5, -4.99f, 0, false},
        {"crossover 30% of 0..200, above 60", ledRow(4, 30), 0, 200, 60.001f, 0, true},
        {"crossover 30% of 0..200, at 60", ledRow(4, 30), 0, 200, 60, 0, false},
        {"crossover 30% of 0..200, below", ledRow(4, 30), 0, 200, 10, 0, false},
        // The level is a fraction of the width: 30 on 100..200, so all of the range is above it.
        {"crossover 30% of 100..200, at min", ledRow(4, 30), 100, 200, 100, 0, true},
        {"crossover 30% of 100..200, at 31", ledRow(4, 30), 100, 200, 31, 0, true},
        {"free value 3, exact", ledRow(8, 0, 3), 0, 10, 3.0f, 0, true},
        {"free value 3, near", ledRow(8, 0, 3), 0, 10, 2.9999f, 0, false},
        {"two conditions, second holds", ledRow(1 | 8, 0, 3), 0, 10, 3, 0, true},
        {"no condition", ledRow(0), 0, 10, 10, 0, false},
        {"no condition, inverted", ledRow(0, 0, 0, 1), 0, 10, 10, 0, true},
        // Bit selection: macro 4 with 6 is 1, with 9 is 0, 4.5 rounds to 4.
        {"macro 4, value 6", ledRow(2), 0, 1, 6, 4, true},
        {"macro 4, value 9", ledRow(2), 0, 1, 9, 4, false},
        {"macro 4, value 4.5", ledRow(2), 0, 1, 4.5f, 4, true},
        {"macro 4, value 5.5 rounds to 6", ledRow(2), 0, 1, 5.5f, 4, true},
        {"macro 1, value 2.5 rounds to 2", ledRow(2), 0, 1, 2.5f, 1, false},
        {"macro 1, value -1", ledRow(2), 0, 1, -1, 1, true},
        // Beyond 16 bits the low 16 bits of the rounded value count.
        {"macro 1, value 65537", ledRow(2), 0, 1, 65537, 1, true},
        {"macro 1, value 65536", ledRow(2), 0, 1, 65536, 1, false},
        {"macro 1, value 1e20", ledRow(2), 0, 1, 1e20f, 1, false},
        {"macro 0x8000, value -32768", ledRow(2), 0, 1, -32768, 0x8000, true},
        {"macro -1, value 3e9", ledRow(2), 0, 1, 3e9f, -1, true},
        {"macro 1, NaN", ledRow(2), 0, 1, NaN, 1, false},
        {"macro 1, infinity", ledRow(2), 0, 1, Inf, 1, false},
        {"macro 1, NaN, inverted", ledRow(2, 0, 0, 1), 0, 1, NaN, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ledFor(c.value, c.macro, c.row, c.min, c.max), c.on) << c.what;
}

TEST(IomLedState, ValueWithoutMacroPassesUnchanged)
{
    EXPECT_EQ(iomLedValue(4.5f, 0), 4.5f);
    EXPECT_TRUE(std::isnan(iomLedValue(NaN, 0)));
    EXPECT_EQ(iomLedValue(-70000.4f, 0), -70000.4f);
}

IomRow analogueRow(float min, float centre, int max)
{
    IomRow r;
    r.IomKind = 2;
    r.IomOnValue = min;
    r.IomOffValue = centre;
    r.IomSwitchType = int16_t(max);
    return r;
}

FunctionEntry range(float min, float max)
{
    FunctionEntry f;
    f.FunctionMinimum = min;
    f.FunctionMaximum = max;
    return f;
}

TEST(IomAnalogueValue, Scaling)
{
    const struct {
        const char* what;
        IomRow row;
        FunctionEntry f;
        int reading;
        std::optional<float> value;
    } cases[] = {
        {"zero-cross at centre", analogueRow(100, 500, 900), range(-1, 1), 500, 0.0f},
        {"zero-cross at max", analogueRow(100, 500, 900), range(-1, 1), 900, 1.0f},
        {"zero-cross at min", analogueRow(100, 500, 900), range(-1, 1), 100, -1.0f},
        {"zero-cross halfway down", analogueRow(100, 500, 900), range(-1, 1), 300, -0.5f},
        {"zero-cross clamped below", analogueRow(100, 500, 900), range(-1, 1), 50, -1.0f},
        {"zero-cross clamped above", analogueRow(100, 500, 900), range(-1, 1), 1023, 1.0f},
        {"zero-cross with positive minimum", analogueRow(100, 500, 900), range(2, 10), 300, 1.0f},
        {"no zero-cross", analogueRow(0, 0, 1000), range(0, 100), 250, 25.0f},
        // Without a zero-cross the minimum only clamps: 100 / 1000 of fmax.
        {"no zero-cross, clamped to min", analogueRow(100, 0, 1000), range(-50, 100), 0, 10.0f},
        {"negative centre counts as none", analogueRow(0, -3, 1000), range(0, 100), 500, 50.0f},
        {"centre rounded half to even", analogueRow(0, 500.5f, 1000), range(-10, 10), 750, 5.0f},
        // Limits that would divide by zero send nothing.
        {"zero-cross equal to max, at max", analogueRow(0, 900, 900), range(-1, 1), 900, std::nullopt},
        {"zero-cross equal to max, below", analogueRow(0, 900, 900), range(-1, 1), 450, -0.5f},
        {"zero-cross equal to min, below", analogueRow(500, 500, 900), range(-1, 1), 100, 0.0f},
        {"max 0 without zero-cross", analogueRow(0, 0, 0), range(0, 1), 500, std::nullopt},
        {"limits beyond 16 bits", analogueRow(1e9f, 0, 100), range(0, 1), 50, std::nullopt},
        {"NaN limit", analogueRow(NaN, 0, 100), range(0, 1), 50, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iomAnalogueValue(c.row, c.f, c.reading), c.value) << c.what;
}

QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray a;
    for (int v : b) a += char(v);
    return a;
}

TEST(IomReportDecoding, InputBitsMostSignificantFirst)
{
    const QByteArray in = bytes({0x80, 0x40, 0, 0, 0, 0x01});
    EXPECT_TRUE(IomReport::inputActive(in, 0));    // A1: bit 7 of byte 6
    EXPECT_FALSE(IomReport::inputActive(in, 1));
    EXPECT_TRUE(IomReport::inputActive(in, 9));    // B2: bit 6 of byte 7
    EXPECT_FALSE(IomReport::inputActive(in, 8));
    EXPECT_TRUE(IomReport::inputActive(in, 47));   // F8: bit 0 of byte 11
    EXPECT_FALSE(IomReport::inputActive(in, 48));
    EXPECT_FALSE(IomReport::inputActive(in, -1));
    EXPECT_FALSE(IomReport::inputActive(QByteArray(2, char(255)), 20));
}

TEST(IomReportDecoding, AnalogueNibblesAndLowBytes)
{
    // Byte 13 = 0x31, bytes 17, 18 = 0x20, 0x05: channel 0 reads 800, channel 1 reads 261.
    QByteArray a(12, '\0');
    a[0] = char(0x31);
    a[4] = char(0x20);
    a[5] = char(0x05);
    a[3] = char(0xF3);   // channels 6 and 7
    a[10] = char(0xFF);
    a[11] = char(0x01);
    const auto v = IomReport::readings(a);
    EXPECT_EQ(v[0], 800);
    EXPECT_EQ(v[1], 261);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[6], 4095);
    EXPECT_EQ(v[7], 3 * 256 + 1);
    EXPECT_EQ(IomReport::readings(QByteArray(5, char(255)))[0], 0);
}

TEST(IomReportDecoding, DumpIsUpperCaseHexWithDots)
{
    EXPECT_EQ(IomReport::dump(bytes({0, 10, 255})), QStringLiteral("0.A.FF."));
    EXPECT_EQ(IomReport::dump(bytes({0xab, 1})), QStringLiteral("AB.1."));
    EXPECT_EQ(IomReport::dump({}), QString());
}

} // namespace
