#include "dialogs/needle/UnitWords.h"

#include "platform/Num.h"

#include <cmath>
#include <cstdlib>

namespace UnitWords {

int16_t backlightWord(int intensity, bool setDefault, PowerOn powerOn, bool displayOn)
{
    int w = (intensity & 0x0F) | 0x50;
    if (setDefault)
        w |= 0x20;
    if (displayOn)
        w |= 0x80;
    switch (powerOn) {
    case PowerOn::AlwaysOn:
        w |= 0x100;
        break;
    case PowerOn::On:
        w |= 0x200;
        break;
    case PowerOn::Off:
        w |= 0x400;
        break;
    case PowerOn::None:
        break;
    }
    return int16_t(w);
}

std::optional<int> endStopThreshold(int sliderLast)
{
    if (sliderLast == LowResLast)
        return 945;
    if (sliderLast == HighResLast)
        return 3780;
    return std::nullopt;
}

int centreAfterWarning(int sliderLast) { return sliderLast == HighResLast ? HighResCentre : LowResCentre; }

int speedSingleNeedle(int s) { return 4300 - 40 * s; }

int speedDualNeedle(int s) { return (105 - s) * 40; }

int speedEngineCluster(int s) { return 110 - s; }

double nudgedCalibration(double box, int delta)
{
    const double v = box + delta;
    if (v < 0)
        return LowResLast;
    if (v > LowResLast)
        return 0;
    return v;
}

std::optional<int> displayTestValue(double minimum, double maximum, int position)
{
    const double span = roundHalfEven(maximum - minimum) * 10;
    if (!(span >= 0))
        return std::nullopt;
    const std::optional<int32_t> x = toInt32(position / 944.0 * span);
    if (!x)
        return std::nullopt;
    return *x;
}

std::optional<int> displayWord(int tenths)
{
    if (tenths < 0 || tenths > 9999)
        return std::nullopt;
    const int d1 = tenths / 1000, d2 = tenths / 100 % 10, d3 = tenths / 10 % 10, d4 = tenths % 10;
    if (tenths < 1000)
        return d2 * 4096 + d3 * 256 + 0xA0 + d4;
    return d1 * 4096 + d2 * 256 + d3 * 16 + 0xB;
}

QString displayText(int tenths)
{
    return Format(tenths / 10.0, tenths >= 1000 ? QStringLiteral("000") : QStringLiteral("#00.0"));
}

int trimPositionValue(int position)
{
    // Exact halves: 511.5 for neutral goes to 512.
    return int(roundHalfEven((position + 100) * 1023 / 200.0));
}

int trimPercent(int high, int low)
{
    const auto p = int16_t(uint16_t(high * 256 + low - 512));
    // p / 5.12 is 25 p / 128, exact in binary, so halves round to even as they should.
    return int(roundHalfEven(p * 25 / 128.0));
}

int rotationWord(bool needle1Ccw, bool needle2Ccw) { return (needle1Ccw ? 0x1 : 0) | (needle2Ccw ? 0x100 : 0); }

int32_t clockSeconds(int32_t hours, int32_t minutes, int32_t seconds)
{
    return hours * 3600 + minutes * 60 + seconds;
}

std::optional<int32_t> clockSecondsValue(int64_t count)
{
    const int64_t v = count <= 65535 ? count : 65535 - count;
    if (std::llabs(v) > 65535)
        return std::nullopt;
    return int32_t(v);
}

int16_t airlinerDateWord(const QDate& date)
{
    const int year = (date.year() - 2000) & 63;
    const int w = (year << 10) | ((date.month() & 15) << 6) | (date.day() & 31);
    return int16_t(uint16_t(w));
}

std::optional<int16_t> voltageWord(double high, double low) { return toInt16(high * 256 + low); }

std::optional<int16_t> roundedDown(double v) { return toInt16(std::floor(v)); }

std::optional<ClusterPlates> packClusterPlates(const std::array<int, 8>& p)
{
    for (size_t k = 0; k < p.size(); ++k) {
        const int last = (k == 2 || k == 6) ? 127 : 255;
        if (p[k] < 0 || p[k] > last)
            return std::nullopt;
    }
    ClusterPlates c;
    c.class1 = uint8_t(p[0]);
    c.seqNr1 = uint8_t(p[1]);
    c.plate1 = int16_t(p[2] * 256 + p[3]);
    c.class2 = uint8_t(p[4]);
    c.seqNr2 = uint8_t(p[5]);
    c.plate2 = int16_t(p[6] * 256 + p[7]);
    return c;
}

std::array<int, 8> unpackClusterPlates(const ClusterPlates& s)
{
    auto high = [](int16_t w) { return int16_t(uint16_t(w) & 0xFF00) / 256; };
    auto low = [](int16_t w) { return int(uint16_t(w) & 0xFF); };
    return {s.class1, s.seqNr1, high(s.plate1), low(s.plate1), s.class2, s.seqNr2, high(s.plate2), low(s.plate2)};
}

double wrapAtEnds(double v, double last)
{
    if (v > last)
        return 0;
    if (v < 0)
        return last;
    return v;
}

QString numberedItem(int number, const QString& name)
{
    return Format(number, QStringLiteral("000")) + QStringLiteral(".  ") + name;
}

} // namespace UnitWords
