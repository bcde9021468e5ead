#pragma once
// Every way out of the program ends here. The safe stop (the yokes left without force) runs
// first and once, whatever ends the program: Exit, a request to terminate, or a call of
// exit() from below, as Qt makes when the display goes away. Where only the main loop runs,
// the program leaves through it; from inside a wait, a search, a box or a start-up sequence
// whose code would go on driving the units once it returned, the process ends at once.

#include <functional>

// What the safe stop does, and what exit() does in its place where nothing ran it before:
// exit() comes from anywhere, Qt's own state may be gone by then, so `atExit` only writes to
// what is open, through nothing else. Whatever `atExit` uses must exist already, so that it
// outlives the call.
void setSafeStop(std::function<void()> stop, std::function<void()> atExit);

// Runs the safe stop unless it has run already.
void runSafeStop();

// True once the safe stop has run; may be read from a signal handler.
bool safeStopHasRun();

// Safe stop, then the end of the program with `code`.
void endProgram(int code);
