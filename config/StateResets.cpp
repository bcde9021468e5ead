#include "config/StateResets.h"

#include "config/Tables.h"
#include "platform/ResetRegistry.h"

void registerConfigResets(ResetRegistry& registry)
{
    registry.add("configuration tables", ResetStage::State, resetTables);
}
