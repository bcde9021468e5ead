#pragma once
// Numbers the heading, VOR, attitude and ADF indicator dialogs compute before they send or
// show them.

#include <QString>
#include <cstdint>
#include <vector>

namespace IndicatorWords {

// Course of a compass card from the two reply bytes: 1084 counts per turn, falling as the
// course rises; single precision, halves to even; 360 shows as 0, a count past a full
// turn as a negative course.
int courseFromReply(uint8_t high, uint8_t low);

// ---- Heading indicator (4320 steps per turn on both motors)
constexpr int FullTurnLast = 4319;

// Command 5 for a heading of v degrees; reversed compasses turn the other way.
int headingSteps(int v, bool reversed);
// Knob-switch word of command 9: 8 for the heading knob, 32 for the bug knob.
int knobSwitchWord(bool headingKnob, bool bugKnob);

// The preference word the unit's record keeps.
struct HeadingPreferences {
    bool headingKnob = false;   // bit 0
    bool bugKnob = false;       // bit 1
    bool gyroDrift = false;     // bit 2
    bool showCompass = false;   // bit 3
    bool reversed = false;      // bit 4
};
int16_t preferenceWord(const HeadingPreferences& p);
HeadingPreferences preferencesOf(int16_t word);
// The stored word with its knob bits (0 and 1) replaced, the others kept.
int16_t withKnobBits(int16_t stored, bool headingKnob, bool bugKnob);

// A calibration offset after a step: past the last step it starts at 0 again, below 0
// it is the last step (no remainder carried).
int16_t wrappedOffset(int offset);
// Disk and bug positions of the read-back, in degrees as "000.0".
QString headingReadout(int steps);

int headingSpeed(int s);   // (106 - s) x 40

// ---- VOR indicator
int vorNeedleSpeed(int s);   // (115 - s) x 2
int vorDiskSpeed(int s);     // (125 - s) x 2
enum class ToFrom { To = 0, None = 1, From = 2 };
// Command 12; the GS flag only on a VOR1 (type 106).
int flagsWord(ToFrom flag, bool gs, bool vor1);
// The command-13 values of a flag-disk calibration from the disk position.
std::vector<int> flagDiskSequence(int position, bool vor1);

// ---- Attitude indicator
struct AttitudeScales {
    int bankLast, bankSmall, bankLarge;
    int pitchLast, pitchSmall, pitchLarge;
    // Speed sliders: untouched (model 1), values only (model 2), or range and values.
    bool speedValues, speedRange;
    int speedMin, speedMax, bankSpeed, pitchSpeed;
};
AttitudeScales attitudeScales(int model);
// "Level": half the slider's range, halves to even.
int levelPosition(int last);
// What Apply stores: bank centre (last + 1) / 2, pitch centre last / 2.
int bankCentre(int bankLast);
int pitchCentre(int pitchLast);

// ---- ADF indicator
// Command 5 for a pointer test at s degrees: the step below s / 360 x 4319 taken in single
// precision.
int adfPointerSteps(int s);
int adfSpeed(int s);   // (155 - s) x 2
// The pointer offset after a nudge; it wraps only in the direction of the step.
double adfNudgedOffset(double offset, int step);

} // namespace IndicatorWords
