#pragma once
// The run loop tick: power and lights, display texts, per-unit outputs, standard
// values, light bits, poll or bus I/O module turn, one serial write, tick counter.
// Plain functions over runTables, so the tick runs without a window; the bus
// clock's run timer calls ProcessTick and the run window shows runDisplay afterwards.
// A failure inside the tick (an overflowing conversion, a failing port call) is any
// std::exception thrown by what the tick calls (the outputs throw OutputError); the
// tick then asks whether to continue.
#include <QString>

// Texts of the run window's value boxes, formed by the tick. Two unit types read
// BoxAltitude back, and the altimeter writes the pressure boxes.
struct RunDisplay {
    QString boxBank;
    QString boxPitch;
    QString BoxVS;
    QString BoxIAS;
    QString BoxHea;
    QString boxCompass;
    QString BoxAltitude;
    QString BoxAirPressHg;
    QString BoxAirPressmBar;
    QString boxVoltage;
    QString BoxInstrLights;
    QString boxNavLights;
};
inline RunDisplay runDisplay;

// Outputs of active unit i by its gauge type (needles, instruments, radios,
// avionics, bus I/O module LEDs, clocks ...): appends frames with QueueGaugeCmd
// and sets the tick's poll frame with SetPollCmd at the unit's poll slot.
// Implemented with the per-type outputs.
void UnitOutputs(int unitIndex);

// The inputs of the I/O modules on the bus: ProcessBusSwitches and
// ProcessBusAnalogues (gaugebus/BusInputs.h), called at every module turn.

// One tick. Does nothing when a tick is already under way (its error question
// is open), so no second tick starts inside the question's event loop.
void ProcessTick();
bool tickInProgress();
