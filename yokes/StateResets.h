#pragma once
// The yokes' program-wide state: their links and loops, the yoke state, the random source
// of the turbulence and the pedals' hook.

class ResetRegistry;

void registerYokeResets(ResetRegistry& registry);
