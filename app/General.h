#pragma once
// Program entry and the way out of the program.

#include <functional>

// Creates the start window if it does not exist and shows it; everything else follows
// from the start window.
void Main();

// How the program ends once the exit sequence has closed the link and the ports. The
// entry point makes it leave the event loop; tests put a recorder here so they go on.
inline std::function<void()> programEnd;
