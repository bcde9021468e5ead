#pragma once
// Numbers the two radio magnetic indicator dialogs compute before they send them.

#include <QString>
#include <cstdint>
#include <optional>

namespace RmiWords {

constexpr int CardSteps = 4608;     // compass card, steps per turn
constexpr int NeedleSteps = 4320;   // each needle, steps per turn

// Steps for d degrees: d / 360 x perTurn formed in double, held in single precision,
// then rounded down (a few whole degrees give one step more than in double); none when it
// is no finite number of 32 bits.
std::optional<int> steps(double degrees, int perTurn);

// Bearing word of command 9: the needle steps taken to 16 bits, plus the source bits
// (0x2000 ADF, 0x4000 the right needle); sent as a signed 16-bit number.
constexpr int SourceAdf = 0x2000;
constexpr int SourceRight = 0x4000;
constexpr int NoBearing = 5000;   // the 737 model's bearing without a good signal
int16_t bearingWord(int steps, int sourceBits);

// DME display word of command 15: the last four digits of the text as 4-bit groups, 0x2000
// when the text holds a decimal point (any character whose code And 15 is above 9), 0xAAA
// for a blank display, 0x4000 for the right display.
constexpr int DmeBlank = 0xAAA;
int16_t dmeWord(const QString& text, bool show, bool right);

// Settings words of command 13.
constexpr int DmeIntensityDay = 0x100;
constexpr int DmeIntensityNight = 0x200;
constexpr int HasDme = 0x301;
constexpr int NoDme = 0x300;
constexpr int ShowIfAdf = 0x400;
constexpr int HideIfAdf = 0x500;

// Bits of the settings field (GaugePlate1).
constexpr int BitHasDme = 1;
constexpr int BitShowIfAdf = 2;
constexpr int BitCompass = 4;
constexpr int BitVorDual = 8;     // 737 model
constexpr int BitAdfDual = 16;    // 737 model
// Bits of the VOR selection field (GaugePlate2).
constexpr int BitYellowVor2 = 1;
constexpr int BitGreenVor2 = 2;

// Calibration: the offset after a nudge, wrapping at the element's turn (above it 0,
// below 0 the turn itself).
int calibrationOffset(int offset, int step, bool card);
// The step a nudge button sends: "<" +10, "<<" +100, ">" -10, ">>" -100 for the card,
// the opposite for a needle.
enum class Nudge { NL1, NL10, NR1, NR10 };
int nudgeStep(Nudge n, bool card);

// The 737 model's flags word of command 14.
int16_t flagsWord(bool hdg, bool left, bool right);

// Speed delays for slider positions 0..100.
int cardSpeed(int s);          // (108 - s) x 40
int needleSpeed(int s);        // 4140 - 40 s
int cardSpeed737(int s);       // 4150 - 40 s
int needleSpeed737(int s);     // (102 - s) x 40

} // namespace RmiWords
