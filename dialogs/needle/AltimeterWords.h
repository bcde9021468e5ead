#pragma once
// Numbers the two altimeter dialogs compute before they send or show them.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace AltimeterWords {

// Option word of command 5 from the inHg/mBar options: 1 for mBar, plus 0x100 when the
// pressure knob works through the simulator and the unit's version is above 3.
int16_t modeOptionWord(bool mbar, bool viaSim, int version);
// Option word of command 5 from the check box: 0x11 for mBar (no version test), plus 0x100
// while it is checked.
int16_t checkOptionWord(bool mbar, bool viaSim);

// Intensity word of command 10: high byte 32 - altitude display, low byte 32 - pressure
// display (each slider 1..31); the night setting adds 0x4040.
int16_t intensityWord(int altitude, int pressure, bool night);

// The pressure typed for command 12: the leading number of the text (0 without one), in
// hundredths for inHg, rounded down; none when outside 0..9999. Worked on the typed
// decimal digits, so 0.29 inHg is 29 hundredths and 99.999 is beyond 9999.
std::optional<int> pressureToSend(const QString& text, bool inHg);

// A reply block's pressure (bytes 7 and 8), knob mode (byte 10) and knob rotation
// (byte 12, 128 at rest), as the dialogs show them; none for a block too short.
struct PressureReading {
    QString pressure;   // 29.92 inHg, 1013 hPa
    bool viaSim = false;
    int rotation = 0;
};
std::optional<PressureReading> readPressure(const QByteArray& block, bool inHg);

// Unit word of command 9 that Apply sends: version x 256 + model (1 inHg, 2 mBar).
int unitWord(int version, int model);

// Needle speed delays for slider positions 0..100.
int speedDigital(int s);    // (105 - s) x 2
int speedAnalogue(int s);   // 16 - s / 10, halves to even

// The digital altimeter's needle offset after a nudge of d: above 1067 it becomes 0,
// below 0 it becomes 1067.
double digitalOffsetAfterNudge(double offset, int d);
constexpr int DigitalOffsetLast = 1067;
// The three-needle altimeter's absolute offset after a step: above 4319 it becomes 0,
// below 0 it becomes 4319.
double analogueOffsetAfterStep(double offset, int step);

// A reply block's busy byte (byte 16): true while the needles still move; none when short.
std::optional<bool> needlesBusy(const QByteArray& block);

// A number as the offset boxes show it: shortest digits, a point for decimals.
QString shownNumber(double v);

} // namespace AltimeterWords
