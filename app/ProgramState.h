#pragma once
// The program's state as a whole, for what starts from it: the program itself, the tests
// and the benchmarks.

// Connects the core modules to each other as the program does once at its start: the
// run loop's reply blocks go to the reply decoder, the simulator link's failures to the
// diagnostic dump.
void wireCore();

// Back to the program-start state of every core module: configuration tables, simulator
// link, receiver, instrument values, simulator ports, gauge bus, stand-alone module
// links, loops and hand-over, engine-cluster and yoke links, yoke state, run tables, reply and output state,
// calibration hand-over, the run window's texts and return flag, the console's pause, the
// hooks to the program's end, the run window and the pedals; then the core wiring of wireCore.
void resetProgramState();
