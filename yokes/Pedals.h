#pragma once
// Yoke 1's rudder pedals and toe brakes: the rudder and brake values from the joystick
// readings and the calibration, and the per-tick hand-over to the simulator. Free of
// widgets; the yoke-1 window's pedal page shows and edits the same settings.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class clsJoy;

// Elements of T.Yoke1.PedalConfig.
enum PedalConfigElement { PedalJoystick = 0, PedalRudderAxis = 1, PedalLeftAxis = 7, PedalRightAxis = 8, PedalInvert = 9 };
// Elements of T.Yoke1.PedalValue.
enum PedalValueElement {
    PedalRudderLow = 1, PedalRudderHigh = 2, PedalRudderCentre = 3,
    PedalLeftOff = 5, PedalRightOff = 6, PedalLeftFull = 7, PedalRightFull = 8, PedalDeadBand = 9
};
// Invert bits in element 9 of the configuration.
constexpr uint8_t InvertRudder = 1, InvertLeftBrake = 2, InvertRightBrake = 4;

// Rudder -1..1 from a reading; nullopt when the calibration yields no number (a zero
// span at the side the reading is on, as with pedals never calibrated, or a NaN).
std::optional<float> rudderValue(float x, const std::array<float, 12>& v, bool invert);
// Brake 0..1 from a reading. A zero range gives 1 above the released reading and 0
// otherwise; `divideByOne` is the pedal test's rule for it instead. nullopt for a NaN.
std::optional<float> brakeValue(float x, float off, float full, bool invert, bool divideByOne = false);

// Axis settings 1..6 name a reader axis, 0 none; anything else is no valid setting.
inline bool pedalAxisValid(int axis) { return axis >= 0 && axis <= 6; }

// Yoke 1's joystick reader, made on first use.
clsJoy& pedalJoystick();

// The per-tick conversion: items 15, 16 and 17 to the simulator. On any failure the
// pedals are switched off (CheckRudderPedalsExternal cleared, then
// onPedalsDeactivated) before the one message shows; false then.
bool SendPedalsToSim();
inline std::function<void()> onPedalsDeactivated;

extern const QString PedalErrorMessage;
