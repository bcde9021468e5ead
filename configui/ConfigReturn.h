#pragma once
// Where the configuration window goes back to; kept apart from the window so the
// program-wide reset reaches it.

#include <cstdint>

// Which window the configuration window returns to when it closes: 0 the start window,
// 1 the run window. Set by whoever opens it.
inline int16_t ConfigFromRunWindow = 0;
