#pragma once
// A request to terminate (SIGTERM, SIGINT, SIGHUP: a shutdown, a closed terminal, Ctrl+C)
// ends the program through its event loop, whatever windows are shown, so the devices get
// what the program sends on its way out. `safeStop` runs first in every case;
// while a modal box is open, or before the main loop runs, quitting the loop would not end
// the program, so the process then ends right after it. Further requests wait until
// `safeStop` has run (any number, in any order); after that one ends the program at once.

#include <functional>

void quitOnTerminationRequests(std::function<void()> safeStop);
