#pragma once
// Step counts of stepper needles: the calibration plate lookup and the fixed scales of the
// attitude, heading, VOR, ADF and radio magnetic indicators. Pure functions; every
// conversion to a whole number is checked and a value that cannot be converted throws
// OutputError, which the run loop reports as a failure of the unit it was working on.

#include <QString>
#include <cstdint>
#include <stdexcept>

struct PlateEntry;

class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The descriptions the run loop's error question shows.
inline const char* const OverflowText = "Overflow";
inline const char* const MissingPlateText = "Subscript out of range";

// Checked conversions (halves to the even neighbour); throw OutputError("Overflow") on NaN,
// infinity or a value that does not fit.
int16_t wholeInt16(double v);
int32_t wholeInt32(double v);
uint8_t flagByte(double v);          // 8-bit flag value, 0..255
int16_t floorInt16(double v);        // rounded down
int32_t floorInt32(double v);
// Throws OutputError("Overflow") for NaN or infinity.
void requireFinite(double v);

inline constexpr int NeedleMaxSteps = 1079;

// Linear interpolation over a plate's points. `value` is the current value: it is left
// limited to the plate's minimum and maximum. With needleClamp the result is limited to
// 0..1079 before rounding down. A segment of zero width gives its left step.
int16_t plateSteps(const PlateEntry& plate, float& value, bool needleClamp);

// Plate number `plate` of the configuration; a plate outside the table throws
// OutputError("Subscript out of range").
const PlateEntry& requirePlate(int plate);

// The lookup over plate number `plate` of the configuration (missing plate: as above).
int16_t CalibrateValue(int plate, float& value);
int16_t NeedleLookup(int plate, float& value);

// Attitude indicator: half ranges c1 (bank) and c2 (pitch) in steps.
int16_t attitudeBankSteps(float bank, int16_t c1);
int16_t attitudePitchSteps(float pitch, int16_t c2);

// Heading indicator; options are the dialog's bits (8 compass, 16 reverse).
int16_t headingSteps(float heading, float compass, int options);

// Course deviation needle: 472 +- deviation / 127 * 300; VOR 1 keeps it within 0..944.
int16_t vorNeedle(float deviation, bool limit);

// ADF bearing in degrees to 0..4319 steps (4320 per turn).
int16_t adfSteps(float bearing);

// Radio magnetic indicator: compass card (4608 steps per turn) and bearing needles
// (4320 per turn, a negative bearing gets 360 added).
int16_t rmiCardSteps(float degrees);
int16_t rmiNeedleSteps(float bearing);
