#pragma once
// The gauge bus's program-wide state: its link and clock, the run tables, the reply decoder, the unit
// outputs and what the run window shows.

class DeviceOwner;
class ResetRegistry;

// The bus as a device: its port, the pending frame kept over a reopen, the carrier check,
// its link's reset.
void registerGaugeBusDevices(DeviceOwner& owner);
void registerGaugeBusResets(ResetRegistry& registry);
