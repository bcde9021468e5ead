#include "platform/ResetRegistry.h"

#include <algorithm>
#include <stdexcept>

void ResetRegistry::add(std::string owner, ResetStage stage, std::function<void()> reset)
{
    if (std::any_of(resets_.begin(), resets_.end(), [&](const StateReset& s) { return s.owner == owner; }))
        throw std::logic_error("state owner registered twice: " + owner);
    // Kept in running order: after every reset of its own or an earlier stage.
    const auto at = std::find_if(resets_.begin(), resets_.end(), [&](const StateReset& s) { return s.stage > stage; });
    resets_.insert(at, StateReset{std::move(owner), stage, std::move(reset)});
}

void ResetRegistry::runAll() const
{
    for (const StateReset& s : resets_)
        s.reset();
}
