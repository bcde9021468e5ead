#pragma once
// The program's state as a whole, for what starts from it: the program itself, the tests
// and the benchmarks.

#include <string>
#include <vector>

// Connects the core modules to each other as the program does once at its start: each
// device registers with the device owner (the first time only), the run loop's reply
// blocks go to the reply decoder, the simulator link's failures to the diagnostic dump;
// the gauge bus's clock takes its replies and starts its sender.
void wireCore();

// The owners of program-wide state whose resets resetProgramState runs, in that order.
std::vector<std::string> programStateOwners();

// Back to the program-start state of every core module: the device links and the
// simulator link first, then every other owner's state, the configuration tables after
// the run state; then the core wiring of wireCore.
void resetProgramState();
