#include "yokes/YokeState.h"

#include "platform/Num.h"

#include <algorithm>

namespace {

constexpr int SensorLow = 0;
constexpr int SensorHigh = 1023;

// The calibrated range within the sensor's, or none.
bool usable(int16_t lo, int16_t hi)
{
    return hi - lo > 0 && std::max<int>(lo, SensorLow) <= std::min<int>(hi, SensorHigh);
}

} // namespace

bool YokeCalibration::valid() const
{
    return usable(ElevMin, ElevMax) && usable(AilMin, AilMax);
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

int YokeCalibration::rollLow() const { return valid() ? std::max<int>(AilMin, SensorLow) : SensorLow; }
int YokeCalibration::rollHigh() const { return valid() ? std::min<int>(AilMax, SensorHigh) : SensorHigh; }
int YokeCalibration::pitchLow() const { return valid() ? std::max<int>(ElevMin, SensorLow) : SensorLow; }
int YokeCalibration::pitchHigh() const { return valid() ? std::min<int>(ElevMax, SensorHigh) : SensorHigh; }

void resetYokeState()
{
    YokeState = YokeStateBlock{};
}
