#pragma once
// A request to terminate (SIGTERM, SIGINT, SIGHUP: a shutdown, a closed terminal, Ctrl+C)
// ends the program as every way out does (`endProgram`): the safe stop first, then the end,
// from wherever the program is. Further requests wait until the safe stop has run (any
// number, in any order); after that one ends the program at once.

void quitOnTerminationRequests();
