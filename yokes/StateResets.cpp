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

void registerYokeDevices(DeviceOwner& owner)
{
    DeviceSteps one;
    one.portNr = &StoredTables::ComPortYoke1;
    one.reader = BlockReader::bySilence(YokeReplyGapMs, YokeReplyLen);
    one.safeStop = [] { sendSafeState(YokeLinkOf(1)); };
    one.reset = [] {
        YokeLinkOf(1).reset();
        Yoke1Loop().reset();
    };
    owner.add(SerialDevice::Yoke1, std::move(one));

    DeviceSteps two;
    two.portNr = &StoredTables::ComPortYoke2;
    two.reader = BlockReader::bySilence(YokeReplyGapMs, YokeReplyLen);
    two.safeStop = [] { sendSafeState(YokeLinkOf(2)); };
    two.reset = [] {
        YokeLinkOf(2).reset();
        Yoke2LoopOf().reset();
    };
    owner.add(SerialDevice::Yoke2, std::move(two));

    registerYokeInputs();
}

void registerYokeResets(ResetRegistry& registry)
{
    registry.add("yoke inputs", ResetStage::State, resetYokeInputs);
    registry.add("yoke state", ResetStage::State, resetYokeState);
    registry.add("yoke random", ResetStage::State, resetYokeRandom);
    registry.add("pedals", ResetStage::State, [] { onPedalsDeactivated = {}; });
}
