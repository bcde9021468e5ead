#include "gaugebus/DisplayWords.h"

#include "gaugebus/NeedleMath.h"
#include "platform/Num.h"

#include <cmath>

DigitWord digitWord(const QString& s)
{
    DigitWord d;
    for (int k = 0; k < s.size(); ++k) {
        const int c = s.at(k).unicode() & 15;
        if (c > 9)
            d.sep = k + 1;
        else
            d.w = uint16_t(d.w * 16 + c);
    }
    return d;
}

uint16_t gaugeDisplayWord(float value)
{
    requireFinite(value);
    if (value < 0) value = 0;
    if (value > 999.9f) value = 999.9f;
    const int16_t x = wholeInt16(10.0f * value);
    const QString s = Format(x, QStringLiteral("0000"));
    auto digit = [&](int k) { return s.at(k - 1).unicode() & 15; };
    if (x < 1000) return uint16_t(digit(2) * 4096 + digit(3) * 256 + 0xA0 + digit(4));
    return uint16_t(digit(1) * 4096 + digit(2) * 256 + digit(3) * 16 + 0xB);
}

namespace {

// Tenths, halves to even.
double oneDecimal(float v)
{
    requireFinite(v);
    return double(wholeInt32(double(v) * 10)) / 10;
}

uint16_t withSeparator(const DigitWord& d)
{
    uint16_t w = d.w;
    if (d.sep == 2) w |= 0x4000;
    if (d.sep == 3) w |= 0x2000;
    return w;
}

} // namespace

uint16_t dmeDistanceWord(float distance, bool invalid)
{
    return dmeSpeedWord(distance, false, invalid);
}

uint16_t dmeSpeedWord(float speed, bool wholeSpeed, bool invalid)
{
    const double v = oneDecimal(speed);
    const QString s = Format(v, (wholeSpeed || v > 99.9) ? QStringLiteral("000") : QStringLiteral("00.0"));
    uint16_t w = withSeparator(digitWord(s));
    if (invalid) w |= 0x3000;
    return w;
}

uint16_t dmeTimeWord(float minutes, bool invalid)
{
    const int32_t m = floorInt32(minutes);
    if (invalid) return 0x99;
    return withSeparator(digitWord(Format(m, QStringLiteral("00"))));
}

uint16_t rmiDistanceWord(float distance, bool second)
{
    requireFinite(distance);
    const QString s = Format(distance, distance > 99.9f ? QStringLiteral("000") : QStringLiteral("00.0"));
    const DigitWord d = digitWord(s);
    uint16_t w = d.w;
    if (d.sep > 0) w |= 0x2000;
    if (distance < 0) w = 0xAAA;
    if (second) w |= 0x4000;
    return w;
}

int32_t foldDaySeconds(int32_t seconds) { return seconds > 65535 ? 65535 - seconds : seconds; }

int16_t clockDateWord(int year2, int month, int day)
{
    return int16_t(((year2 & 31) << 10) | ((month & 15) << 6) | (day & 31));
}

int16_t clockVoltageWord(float volts)
{
    requireFinite(volts);
    const QString s = Format(volts, QStringLiteral("00.0"));
    return wholeInt16(leadingNumberOr0(s.left(2)) * 256 + leadingNumberOr0(s.mid(3, 1)));
}

int16_t clockCelsius(float oat) { return wholeInt16(oat); }

int16_t clockFahrenheit(float oat) { return wholeInt16(9.0f * oat / 5.0f + 32.0f); }

int16_t altimeterPressure(float baroInHg, bool inHg, QString* boxText)
{
    requireFinite(baroInHg);
    float p = baroInHg;
    if (inHg) {
        if (boxText) *boxText = Format(p, QStringLiteral("00.00"));
        p = p * 100.0f;
    } else {
        p = float(double(p) * 33.86);
        if (boxText) *boxText = Format(p, QStringLiteral("0000"));
    }
    return floorInt16(p);
}

int16_t trimWheelPosition(float trim)
{
    return wholeInt16(double(wholeInt16(trim * 511.0f)) + 512);
}

float trimFromWheel(int position) { return float(-(position - 512)) / 512.0f; }

