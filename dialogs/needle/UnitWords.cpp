#include "dialogs/needle/UnitWords.h"

#include "platform/Num.h"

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

double nudgedCalibration(double box, int delta)
{
    const double v = box + delta;
    if (v < 0)
        return LowResLast;
    if (v > LowResLast)
        return 0;
    return v;
}

QString numberedItem(int number, const QString& name)
{
    return Format(number, QStringLiteral("000")) + QStringLiteral(".  ") + name;
}

} // namespace UnitWords
