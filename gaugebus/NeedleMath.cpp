#include "gaugebus/NeedleMath.h"

#include "config/Tables.h"
#include "platform/Num.h"

#include <cmath>

namespace {

template <typename T>
T checked(std::optional<T> v)
{
    if (!v) throw OutputError(OverflowText);
    return *v;
}

} // namespace

int16_t wholeInt16(double v) { return checked(toInt16(v)); }
int32_t wholeInt32(double v) { return checked(toInt32(v)); }
uint8_t flagByte(double v) { return checked(toByte(v)); }

int16_t floorInt16(double v)
{
    requireFinite(v);
    return wholeInt16(std::floor(v));
}

int32_t floorInt32(double v)
{
    requireFinite(v);
    return wholeInt32(std::floor(v));
}

void requireFinite(double v)
{
    if (!std::isfinite(v)) throw OutputError(OverflowText);
}

int16_t plateSteps(const PlateEntry& plate, float& value, bool needleClamp)
{
    const auto& X = plate.PlateValue;
    const auto& Y = plate.PlateStep;
    double v = value;
    requireFinite(v);

    // The limiting is done on the double so that a value at the plate's minimum or maximum
    // lands exactly on its end point, whatever single precision makes of it.
    if (v < X[2]) v = X[2];
    if (v > X[3]) v = X[3];
    value = static_cast<float>(v);
    if (v == X[2]) return Y[2];
    if (v == X[3]) return Y[3];

    int s = 4;
    while (X[s] <= v) {
        ++s;
        if (s > 24) break;
    }
    const double width = X[s] - X[s - 1];
    if (width == 0) return Y[s - 1];
    const double t = (v - X[s - 1]) / width;
    const int d = int(Y[s]) - int(Y[s - 1]);
    if (d < INT16_MIN || d > INT16_MAX) throw OutputError(OverflowText);
    double r = Y[s - 1] + t * d;
    if (needleClamp) {
        if (r < 0) r = 0;
        if (r > NeedleMaxSteps) r = NeedleMaxSteps;
    }
    return floorInt16(r);
}

const PlateEntry& requirePlate(int plate)
{
    // Plates 0..PlateCount-1 exist; the spare entry behind them is no plate.
    if (plate < 0 || plate >= T.PlateCount || size_t(plate) >= T.PlateTable.size())
        throw OutputError(MissingPlateText);
    return T.PlateTable[size_t(plate)];
}

namespace {

// The unit's conversion of a step count to the nearest whole number within 0..max.
int16_t limitedSteps(float x, int max)
{
    int32_t steps = wholeInt32(x);
    if (steps < 0) steps = 0;
    if (steps > max) steps = max;
    return int16_t(steps);
}

} // namespace

int16_t CalibrateValue(int plate, float& value) { return plateSteps(requirePlate(plate), value, false); }

int16_t NeedleLookup(int plate, float& value) { return plateSteps(requirePlate(plate), value, true); }

int16_t attitudeBankSteps(float bank, int16_t c1)
{
    const float c = c1;
    float x = bank / 180.0f * c + c;
    requireFinite(x);
    if (x > 2 * c) x = 2 * c;
    if (x < 0) x = 0;
    return wholeInt16(x);
}

int16_t attitudePitchSteps(float pitch, int16_t c2)
{
    const float c = c2;
    float x = c + (pitch / 90.0f * c) * 4.0f;
    requireFinite(x);
    if (x > 2 * c) x = 2 * c;
    if (x < 0) x = 0;
    return wholeInt16(x);
}

int16_t headingSteps(float heading, float compass, int options)
{
    float a = (options & 8) ? compass : heading;
    if (options & 16) a = 360.0f - a;
    return limitedSteps(a / 360.0f * 4320.0f, 4319);
}

int16_t vorNeedle(float deviation, bool limit)
{
    float y = float(wholeInt16(deviation)) / 127.0f * 300.0f;
    if (limit) {
        if (y > 472) y = 472;
        if (y < -472) y = -472;
    }
    return wholeInt16(double(wholeInt16(y)) + 472);
}

int16_t adfSteps(float bearing)
{
    if (bearing < 0) bearing += 360.0f;
    return limitedSteps(bearing / 360.0f * 4320.0f, 4319);
}

int16_t rmiCardSteps(float degrees) { return wholeInt16(degrees / 360.0f * 4608.0f); }

int16_t rmiNeedleSteps(float bearing)
{
    if (bearing < 0) bearing += 360.0f;
    return wholeInt16(bearing / 360.0f * 4320.0f);
}
