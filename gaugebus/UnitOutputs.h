#pragma once
// The run loop's per-unit outputs: for active unit i, by its gauge type, the frames of its
// needles, displays, lamps and clocks (QueueGaugeCmd) and, at its poll slot, its poll frame
// (SetPollCmd). A value that cannot be converted throws OutputError (gaugebus/NeedleMath.h);
// the tick reports it as a failure of that unit.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>

void UnitOutputs(int unitIndex);

// One operation of a unit's output (a needle, a display word, a flag ...), named apart
// from the unit's other operations: what it does and, where one place does it for
// several needles or points in turn, which one.
struct UnitOperationName {
    const char* what = "";
    int part = 0;
};
QString operationText(const UnitOperationName& name);

// Called when an operation of a unit's output failed. Returning goes on with the unit's
// next operation (its poll included); throwing ends the unit's output. The run loop
// passes one that asks its question; without one a failure ends the unit's output.
using UnitOperationFailed = std::function<void(const std::exception& failure, const UnitOperationName& name)>;
void UnitOutputs(int unitIndex, const UnitOperationFailed& failed);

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
