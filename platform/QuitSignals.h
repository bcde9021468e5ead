#pragma once
// A request to terminate (SIGTERM, SIGINT, SIGHUP: a shutdown, a closed terminal, Ctrl+C)
// ends the program through its event loop, the way closing its last window does, so the
// devices get what the program sends on its way out. While a modal box is open, or before
// the main loop runs, quitting the loop would not end the program: then `safeStop` runs
// and the process ends at once. A second request while the first is still being served
// ends the program at once.

#include <functional>

void quitOnTerminationRequests(std::function<void()> safeStop);
