#pragma once
// Numbers the unit dialogs compute before they send or show them: free of widgets, so
// each rule is tested on its own.

#include <QDate>
#include <QString>
#include <array>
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
int speedEngineCluster(int s);  // 110 - s, the delay the unit keeps

// The model-2 needle calibration box after a nudge: a result below 0 becomes 1079, one
// above 1079 becomes 0.
double nudgedCalibration(double box, int delta);

// Display test of a needle with a digit display, in tenths: the span between the two
// typed limits (rounded, times 10) scaled by the needle position 0..944; the minimum is
// not added. None when the maximum lies below the minimum.
std::optional<int> displayTestValue(double minimum, double maximum, int position);
// The display word of a value in tenths 0..9999: nibbles d2 d3 A d4 below 1000 (one
// decimal shown), d1 d2 d3 B from 1000 up (none). None outside that range.
std::optional<int> displayWord(int tenths);
// The value as the dialog shows it: "000" from 1000 up, else "#00.0".
QString displayText(int tenths);

// Motorized trim wheel: a test position -100..100 as the position value 0..1023, and the
// percentage of a position read back (high and low byte, 512 the neutral position).
int trimPositionValue(int position);
int trimPercent(int high, int low);

// The rotation word of a dual-needle gauge: bit 0 needle 1, bit 8 needle 2 counter-clockwise.
int rotationWord(bool needle1Ccw, bool needle2Ccw);

// Clock seconds count h x 3600 + m x 60 + s, and the value that carries it in a
// command: the count itself up to 65535, above that 65535 - count (negative, with the
// frame's sign flag). None when the value has no 16-bit magnitude.
int32_t clockSeconds(int32_t hours, int32_t minutes, int32_t seconds);
std::optional<int32_t> clockSecondsValue(int64_t count);
// The airliner clock's date word: year - 2000 in bits 10..15 (modulo 64), month in bits
// 6..9, day in bits 0..4, read as a signed 16-bit value (negative from 2032 on).
int16_t airlinerDateWord(const QDate& date);

// The light-aircraft clock's voltage word, high x 256 + low rounded half to even; none
// when it is no signed 16-bit value.
std::optional<int16_t> voltageWord(double high, double low);
// A temperature rounded down; none when it is no signed 16-bit value.
std::optional<int16_t> roundedDown(double v);

// The engine-cluster gauge keeps its eight meters' plates packed in one record: meters
// 1, 2, 5, 6 in a byte field each, meters 3 and 4 (7 and 8) as the high and low byte of
// one plate word.
struct ClusterPlates {
    uint8_t class1 = 0, seqNr1 = 0, class2 = 0, seqNr2 = 0;
    int16_t plate1 = 0, plate2 = 0;
};
// None when a plate does not fit its place (above 255, or above 127 for meters 3, 7).
std::optional<ClusterPlates> packClusterPlates(const std::array<int, 8>& plates);
// The eight stored plate numbers; a high byte reads as a signed number.
std::array<int, 8> unpackClusterPlates(const ClusterPlates& stored);

// An offset moved past one end of 0..last starts again at the other end (not wrapped by
// the remainder): above last it becomes 0, below 0 it becomes last.
double wrapAtEnds(double v, double last);

// List item texts: the number with three digits, a point, two blanks and the name.
QString numberedItem(int number, const QString& name);

} // namespace UnitWords
