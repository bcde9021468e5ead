#pragma once
// A request to terminate (SIGTERM, SIGINT, SIGHUP: a shutdown, a closed terminal, Ctrl+C)
// ends the program through its event loop, the way closing its last window does, so the
// devices get what the program sends on its way out. A second request while the first is
// still being served ends the program at once.

void quitOnTerminationRequests();
