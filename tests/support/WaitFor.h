#pragma once

#include "platform/Wait.h"

#include <functional>

// Processes events until cond() holds or ms pass; true when it holds.
inline bool waitFor(const std::function<bool()>& cond, int ms = 5000)
{
    return waitUntil(cond, ms) == WaitEnd::Flag;
}

// Lets events run for ms (to show that something does NOT happen; keep it short).
inline void settle(int ms = 50)
{
    waitUntil([] { return false; }, ms);
}
