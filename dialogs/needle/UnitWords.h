#pragma once
// Numbers the unit dialogs compute before they send or show them: free of widgets, so
// each rule is tested on its own.

#include <QString>
#include <cstdint>
#include <optional>

namespace UnitWords {

// Step scales of the stepper needles.
constexpr int LowResLast = 1079;    // 1080 steps per turn
constexpr int HighResLast = 4319;   // 4320 steps per turn
constexpr int LowResCentre = 540;
constexpr int HighResCentre = 2160;
constexpr int Centre315 = 472;      // centre of a 315-degree needle

// The backlight word: intensity 0..15 in bits 0..3, always 0x50, 0x20 to make it the
// unit's default, one power-on bit (0x100 always on, 0x200 on, 0x400 off) and the
// display-on bit 0x80 on units with displays.
enum class PowerOn { None, AlwaysOn, On, Off };
int16_t backlightWord(int intensity, bool setDefault, PowerOn powerOn, bool displayOn);

// The position beyond which a needle runs against the end stop of a standard gauge
// (315 degrees), for a test slider ending at sliderLast; none for 315-degree sliders.
std::optional<int> endStopThreshold(int sliderLast);
// The centre a test slider gets once the user accepts going beyond the end stop.
int centreAfterWarning(int sliderLast);

// Needle speed delays, falling as the slider (0..100) moves to "Fast".
int speedSingleNeedle(int s);   // 4300 - 40 s
int speedDualNeedle(int s);     // (105 - s) x 40

// The model-2 needle calibration box after a nudge: a result below 0 becomes 1079, one
// above 1079 becomes 0.
double nudgedCalibration(double box, int delta);

// List item texts: the number with three digits, a point, two blanks and the name.
QString numberedItem(int number, const QString& name);

} // namespace UnitWords
