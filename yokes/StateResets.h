#pragma once
// The yokes' program-wide state: their links and loops, their inputs from the simulator,
// the yoke state, the random source of the turbulence and the pedals' hook.

class DeviceOwner;
class ResetRegistry;

// Both yokes as devices: their ports, their safe frames before any port closes, their
// links' and loops' resets; and their inputs with the simulator link.
void registerYokeDevices(DeviceOwner& owner);
void registerYokeResets(ResetRegistry& registry);
