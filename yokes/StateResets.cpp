#include "yokes/StateResets.h"

#include "platform/ResetRegistry.h"
#include "yokes/Pedals.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeState.h"

void registerYokeResets(ResetRegistry& registry)
{
    registry.add("yokes", ResetStage::Links, [] {
        YokeLinkOf(1).reset();
        YokeLinkOf(2).reset();
        Yoke1Loop().reset();
        Yoke2LoopOf().reset();
    });
    registry.add("yoke state", ResetStage::State, resetYokeState);
    registry.add("yoke random", ResetStage::State, resetYokeRandom);
    registry.add("pedals", ResetStage::State, [] { onPedalsDeactivated = {}; });
}
