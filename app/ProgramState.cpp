#include "app/ProgramState.h"

#include "app/General.h"
#include "config/Tables.h"
#include "configui/CalHandover.h"
#include "configui/ConfigReturn.h"
#include "gaugebus/Dump.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "gaugebus/UnitOutputs.h"
#include "iomodules/EcLoop.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/IomLink.h"
#include "iomodules/IomLoop.h"
#include "iomodules/IomTable.h"
#include "platform/PcClock.h"
#include "simlink/ConvertUDP.h"
#include "simlink/InstrumentValues.h"
#include "simlink/Keystrokes.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpConsole.h"
#include "simlink/UdpReceiver.h"
#include "yokes/Pedals.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeState.h"

void wireCore()
{
    DecodeReplyBlock = decodeReplyBlock;
    simlinkHooks.dump = ::DumpKVC;
}

void resetProgramState()
{
    // Links first: closing them may still touch the tables they serve.
    resetBusState();
    IomLinkOf(1).reset();
    IomLinkOf(2).reset();
    IomLoopOf(1).reset();
    IomLoopOf(2).reset();
    resetIomHandOver();
    ecLoop().reset();
    resetEngineClusterState();
    YokeLinkOf(1).reset();
    YokeLinkOf(2).reset();
    Yoke1Loop().reset();
    Yoke2LoopOf().reset();
    resetYokeState();
    resetYokeRandom();
    resetUdpLink();
    resetSimPorts();
    resetReceiver();
    resetInstrumentValues();
    resetRunTables();
    resetReplyState();
    resetOutputState();
    setPcClock({});
    resetCalHandover();
    resetTables();
    runDisplay = RunDisplay{};
    ConfigFromRunWindow = 0;
    UdpConsole::LoggingPaused = 0;
    KeyNameScratch.clear();
    simlinkHooks = SimlinkHooks{};
    programEnd = {};
    onPedalsDeactivated = {};
    RunWindowMinimized = {};
    wireCore();
}
