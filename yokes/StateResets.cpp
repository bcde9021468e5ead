#include "yokes/StateResets.h"

#include "devices/Devices.h"
#include "platform/ResetRegistry.h"
#include "yokes/Pedals.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeInputs.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeStartup.h"
#include "yokes/YokeState.h"

namespace {

// Yoke `yoke` (1 or 2); `loopReset` brings its control loop back.
DeviceSteps yokeSteps(int yoke, void (*loopReset)())
{
    DeviceSteps s;
    s.portNr = yoke == 1 ? &StoredTables::ComPortYoke1 : &StoredTables::ComPortYoke2;
    s.reader = yokeReplyReader();
    s.safeStop = [yoke] { sendSafeState(YokeLinkOf(yoke)); };
    s.reset = [yoke, loopReset] {
        YokeLinkOf(yoke).reset();
        loopReset();
    };
    return s;
}

} // namespace

void registerYokeDevices(DeviceOwner& owner)
{
    owner.add(SerialDevice::Yoke1, yokeSteps(1, [] { Yoke1Loop().reset(); }));
    owner.add(SerialDevice::Yoke2, yokeSteps(2, [] { Yoke2LoopOf().reset(); }));
    registerYokeInputs();
}

void registerYokeResets(ResetRegistry& registry)
{
    registry.add("yoke inputs", ResetStage::State, resetYokeInputs);
    registry.add("yoke state", ResetStage::State, resetYokeState);
    registry.add("yoke random", ResetStage::State, resetYokeRandom);
    registry.add("pedals", ResetStage::State, [] { onPedalsDeactivated = {}; });
}
