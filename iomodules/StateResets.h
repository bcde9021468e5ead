#pragma once
// The program-wide state of the stand-alone I/O modules and the engine cluster: their links
// and loops, and the point a module dialog hands over.

class ResetRegistry;

void registerIoModuleResets(ResetRegistry& registry);
