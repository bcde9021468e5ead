#include "platform/StateResets.h"

#include "platform/PcClock.h"
#include "platform/ResetRegistry.h"

void registerPlatformResets(ResetRegistry& registry)
{
    registry.add("PC clock", ResetStage::State, [] { setPcClock({}); });
}
