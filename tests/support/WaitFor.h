#pragma once

#include "platform/Wait.h"

#include <functional>

// Processes events until cond() holds or ms pass; true when it holds. The default is
// generous: a loaded or small machine must not fail a test that waits for an event.
inline bool waitFor(const std::function<bool()>& cond, int ms = 10000)
{
    return waitUntil(cond, ms) == WaitEnd::Flag;
}

// Lets events run for ms (to show that something does NOT happen; keep it short).
inline void settle(int ms = 50)
{
    waitUntil([] { return false; }, ms);
}
