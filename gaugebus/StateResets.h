#pragma once
// The gauge bus's program-wide state: its link and clock, the run tables, the reply decoder, the unit
// outputs and what the run window shows.

class ResetRegistry;

void registerGaugeBusResets(ResetRegistry& registry);
