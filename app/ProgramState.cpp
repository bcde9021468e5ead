#include "app/ProgramState.h"

#include "app/General.h"
#include "config/StateResets.h"
#include "configui/StateResets.h"
#include "devices/Devices.h"
#include "gaugebus/BusClock.h"
#include "gaugebus/Dump.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/Serial.h"
#include "gaugebus/StateResets.h"
#include "iomodules/StateResets.h"
#include "platform/ResetRegistry.h"
#include "platform/StateResets.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/StateResets.h"
#include "yokes/StateResets.h"

namespace {

// Each device subsystem registers its devices once, before any reset is registered.
void registerDevices(DeviceOwner& owner)
{
    registerGaugeBusDevices(owner);
    registerIoModuleDevices(owner);
    registerYokeDevices(owner);
}

// Within each stage the owners' resets run in this order: the device links from the gauge
// bus to the yokes, then the simulator link; then the run state, with the configuration
// tables after everything that may still read them.
void registerOwners(ResetRegistry& registry)
{
    registerDevices(deviceOwner());
    deviceOwner().registerResets(registry);
    registerGaugeBusResets(registry);
    registerIoModuleResets(registry);
    registerYokeResets(registry);
    registerSimlinkResets(registry);
    registerPlatformResets(registry);
    registerConfigUiResets(registry);
    registerConfigResets(registry);
    registry.add("program end", ResetStage::State, [] { programEnd = {}; });
}

const ResetRegistry& programResets()
{
    static const ResetRegistry registry = [] {
        ResetRegistry r;
        registerOwners(r);
        return r;
    }();
    return registry;
}

} // namespace

void wireCore()
{
    (void)programResets();
    DecodeReplyBlock = decodeReplyBlock;
    simlinkHooks.dump = ::DumpKVC;
    busClock();
}

std::vector<std::string> programStateOwners()
{
    std::vector<std::string> owners;
    for (const StateReset& s : programResets().resets())
        owners.push_back(s.owner);
    return owners;
}

void resetProgramState()
{
    programResets().runAll();
    wireCore();
}
