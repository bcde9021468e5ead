#include "simlink/StateResets.h"

#include "platform/ResetRegistry.h"
#include "simlink/ConvertUDP.h"
#include "simlink/InstrumentValues.h"
#include "simlink/Keystrokes.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpConsole.h"
#include "simlink/UdpReceiver.h"

void registerSimlinkResets(ResetRegistry& registry)
{
    registry.add("simulator link", ResetStage::Links, resetUdpLink);
    registry.add("simulator ports", ResetStage::State, resetSimPorts);
    registry.add("UDP receiver", ResetStage::State, resetReceiver);
    registry.add("instrument values", ResetStage::State, resetInstrumentValues);
    registry.add("UDP console", ResetStage::State, [] { UdpConsole::LoggingPaused = 0; });
    registry.add("keystrokes", ResetStage::State, [] {
        KeyNameScratch.clear();
        RunWindowMinimized = {};
    });
    registry.add("simulator link hooks", ResetStage::State, [] { simlinkHooks = SimlinkHooks{}; });
}
