#pragma once
// The simulator link's program-wide state: the UDP link, the simulator ports, the receiver,
// the instrument values, the console, the keystrokes and the link's hooks.

class ResetRegistry;

void registerSimlinkResets(ResetRegistry& registry);
