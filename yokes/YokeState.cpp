#include "yokes/YokeState.h"

#include "platform/Num.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SensorLow = 0;
constexpr int SensorHigh = 1023;
constexpr int SensorCentre = 512;

bool onSensor(int v) { return v >= SensorLow && v <= SensorHigh; }

// Limits and centre on the sensor, a positive range and a scale that turns it into positions.
bool usable(int16_t lo, int16_t hi, int16_t centre, float scale)
{
    return onSensor(lo) && onSensor(hi) && onSensor(centre) && hi - lo > 0 && std::isfinite(scale) && scale > 0;
}

} // namespace

bool YokeCalibration::valid() const
{
    return usable(ElevMin, ElevMax, ElevCentre, ElevScale) && usable(AilMin, AilMax, AilCentre, AilScale);
}

void YokeCalibration::derive()
{
    auto axis = [](int16_t lo, int16_t hi, float& scale, int16_t& centre) {
        const int range = int16_t(hi - lo);
        scale = range > 0 ? 1024.0f / float(range) : 0.0f;
        centre = int16_t(std::clamp(roundHalfEven(double(range) / 2 + lo), -32768.0, 32767.0));
    };
    axis(ElevMin, ElevMax, ElevScale, ElevCentre);
    axis(AilMin, AilMax, AilScale, AilCentre);
}

// An invalid calibration says nothing about where the yoke's travel is: its only target is the sensor's centre.
int YokeCalibration::rollLow() const { return valid() ? AilMin : SensorCentre; }
int YokeCalibration::rollHigh() const { return valid() ? AilMax : SensorCentre; }
int YokeCalibration::pitchLow() const { return valid() ? ElevMin : SensorCentre; }
int YokeCalibration::pitchHigh() const { return valid() ? ElevMax : SensorCentre; }

void resetYokeState()
{
    YokeState = YokeStateBlock{};
}
