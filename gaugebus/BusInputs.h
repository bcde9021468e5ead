#pragma once
// Switch and analogue inputs of the I/O modules on the gauge bus: the latest reports the
// receive event left in the run tables, turned into simulator writes and keystrokes.
// The run loop calls both at each I/O-module turn, switches first; each walks every module.

void ProcessBusSwitches();
void ProcessBusAnalogues();
