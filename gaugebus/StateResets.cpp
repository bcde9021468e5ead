#include "gaugebus/StateResets.h"

#include "gaugebus/BusClock.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "gaugebus/UnitOutputs.h"
#include "platform/ResetRegistry.h"

void registerGaugeBusResets(ResetRegistry& registry)
{
    registry.add("gauge bus", ResetStage::Links, [] {
        busClock().reset();
        resetBusState();
    });
    registry.add("run tables", ResetStage::State, resetRunTables);
    registry.add("reply decoder", ResetStage::State, resetReplyState);
    registry.add("unit outputs", ResetStage::State, resetOutputState);
    registry.add("run display", ResetStage::State, [] { runDisplay = RunDisplay{}; });
}
