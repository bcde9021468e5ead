#pragma once
// The run loop's per-unit outputs: for active unit i, by its gauge type, the frames of its
// needles, displays, lamps and clocks (QueueGaugeCmd) and, at its poll slot, its poll frame
// (SetPollCmd). A value that cannot be converted throws OutputError (gaugebus/NeedleMath.h);
// the tick reports it as a failure of that unit.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

void UnitOutputs(int unitIndex);

// Runs one operation of a unit's output (a needle, a display word, a flag ...), named by
// `which` apart from the unit's other operations. The run loop passes one that asks its
// question on a failure and, on Yes, returns so the next operation runs; without one a
// failure ends the unit's output.
using UnitOperation = std::function<void(const std::function<void()>& op, const QString& which)>;
void UnitOutputs(int unitIndex, const UnitOperation& run);

// Output state that belongs to a gauge type rather than to one unit.
struct OutputState {
    float Vor1Cdi = 0;
    float Vor1GlideSlope = 0;
    uint8_t Vor1FlagA = 0;
    uint8_t Vor1FlagB = 0;
    uint8_t Vor1FlagBLast = 0;
    float Vor2Cdi = 0;
    uint8_t Vor2Flag = 0;

    int32_t ClockPcSeconds = 0;

    float RmiDmeLast1 = 0;
    float RmiDmeLast2 = 0;

    int32_t AudioPanelBits = 0;

    int16_t APSimWord2Last = 0;
    int16_t APAltitudeAlert = 0;
};
inline OutputState outputState;

void resetOutputState();
