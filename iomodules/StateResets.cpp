#include "iomodules/StateResets.h"

#include "iomodules/EcClock.h"
#include "iomodules/EcLoop.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/IomLink.h"
#include "iomodules/IomLoop.h"
#include "iomodules/IomTable.h"
#include "platform/ResetRegistry.h"

void registerIoModuleResets(ResetRegistry& registry)
{
    registry.add("I/O modules", ResetStage::Links, [] {
        IomLinkOf(1).reset();
        IomLinkOf(2).reset();
        IomLoopOf(1).reset();
        IomLoopOf(2).reset();
    });
    registry.add("engine cluster", ResetStage::Links, [] {
        ecClock().reset();
        ecLoop().reset();
        resetEngineClusterState();
    });
    registry.add("I/O module hand-over", ResetStage::State, resetIomHandOver);
}
