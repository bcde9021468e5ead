#pragma once
// The program-wide state of the stand-alone I/O modules and the engine cluster: their links
// and loops, and the point a module dialog hands over.

class DeviceOwner;
class ResetRegistry;

// The engine cluster and both modules as devices: their ports, the engine cluster's fresh
// frame on opening and what the run loop asks of it, the modules' bus IDs 1000 and 2000,
// their resets.
void registerIoModuleDevices(DeviceOwner& owner);
void registerIoModuleResets(ResetRegistry& registry);
