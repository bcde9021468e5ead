#include "configui/StateResets.h"

#include "configui/CalHandover.h"
#include "configui/ConfigReturn.h"
#include "platform/ResetRegistry.h"

void registerConfigUiResets(ResetRegistry& registry)
{
    registry.add("calibration hand-over", ResetStage::State, resetCalHandover);
    registry.add("configuration return", ResetStage::State, [] { ConfigFromRunWindow = 0; });
}
