#pragma once
// The platform's seams that hold state: the PC's clock.

class ResetRegistry;

void registerPlatformResets(ResetRegistry& registry);
