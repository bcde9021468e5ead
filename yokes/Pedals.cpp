#include "yokes/Pedals.h"

#include "config/Tables.h"
#include "platform/MsgBox.h"
#include "simlink/SimPorts.h"
#include "yokes/clsJoy.h"
#include "yokes/YokeInputs.h"

#include <algorithm>
#include <cmath>

const QString PedalErrorMessage = QStringLiteral("Error when handling Rudder Pedals;") + QStringLiteral("\r\n")
    + QStringLiteral("Please check configuration and Calibration.") + QStringLiteral("\r\n")
    + QStringLiteral("Pedals will be deactivated. ");

std::optional<float> rudderValue(float x, const std::array<float, 12>& v, bool invert)
{
    const float l = v[PedalRudderLow], r = v[PedalRudderHigh], c = v[PedalRudderCentre];
    const float db = (r - l) / 200 * v[PedalDeadBand];
    float value = 0;
    if (std::isnan(x) || std::isnan(c) || std::isnan(db))
        return std::nullopt;
    if (std::fabs(x - c) > db) {
        const float span = x < c ? c - l - db : r - c - db;
        if (span == 0)
            return std::nullopt;
        value = x < c ? -((c - x - db) / span) : (x - c - db) / span;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    if (invert)
        value = -value;
    return std::clamp(value, -1.0f, 1.0f);
}

std::optional<float> brakeValue(float x, float off, float full, bool invert, bool divideByOne)
{
    if (std::isnan(x) || std::isnan(off) || std::isnan(full))
        return std::nullopt;
    float value;
    if (full == off)
        value = divideByOne ? x - off : (x > off ? 1.0f : 0.0f);
    else
        value = (x - off) / (full - off);
    if (std::isnan(value))
        return std::nullopt;
    value = std::clamp(value, 0.0f, 1.0f);
    if (invert)
        value = 1 - value;
    return value;
}

clsJoy& pedalJoystick()
{
    static clsJoy* joy = new clsJoy;
    return *joy;
}

namespace {

// A reading of an axis setting 1..6; nullopt when the setting is no axis or the
// joystick gave no report.
std::optional<float> reading(int axis)
{
    if (!pedalAxisValid(axis) || axis == 0)
        return std::nullopt;
    clsJoy& joy = pedalJoystick();
    joy.mvarJoyID = T.Yoke1.PedalConfig[PedalJoystick];
    const float x = float(joy.readAxisNumber(axis));
    if (!joy.lastReadOk())
        return std::nullopt;
    return x;
}

bool deactivate()
{
    // Off before the box shows: the ticks that run meanwhile must not stack boxes.
    T.Yoke1.CheckRudderPedalsExternal = 0;
    if (onPedalsDeactivated)
        onPedalsDeactivated();
    MsgBox(PedalErrorMessage);
    return false;
}

} // namespace

bool SendPedalsToSim()
{
    const auto& c = T.Yoke1.PedalConfig;
    const auto& v = T.Yoke1.PedalValue;
    const uint8_t invert = c[PedalInvert];

    // A pedal without an axis stays at its neutral value (rudder 0, brake released),
    // whatever its invert bit and calibration would make of a made-up reading.
    auto value = [](int axis, const std::function<std::optional<float>(float)>& of) -> std::optional<float> {
        if (axis == 0)
            return 0.0f;
        const auto x = reading(axis);
        return x ? of(*x) : std::nullopt;
    };
    const auto rudder =
        value(c[PedalRudderAxis], [&](float x) { return rudderValue(x, v, invert & InvertRudder); });
    if (!rudder)
        return deactivate();
    FFBRudder = *rudder;
    PutPortFFB(15);

    auto brake = [&](int axisElement, int off, int full, uint8_t bit, float& item, int itemNr) {
        const auto b = value(c[size_t(axisElement)],
                             [&](float x) { return brakeValue(x, v[size_t(off)], v[size_t(full)], invert & bit); });
        if (!b)
            return false;
        item = *b;
        PutPortFFB(itemNr);
        return true;
    };
    if (!brake(PedalLeftAxis, PedalLeftOff, PedalLeftFull, InvertLeftBrake, FFBLeftBrake, 16)
        || !brake(PedalRightAxis, PedalRightOff, PedalRightFull, InvertRightBrake, FFBRightBrake, 17))
        return deactivate();
    return true;
}
