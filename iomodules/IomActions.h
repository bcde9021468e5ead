#pragma once
// What the points of an I/O module do, shared by the modules on the gauge bus and the
// stand-alone modules: the switch action, the analogue scaling and the LED value.

#include "config/Tables.h"

#include <optional>
#include <stdexcept>

// A row or function number the tables have no room for.
struct IomSubscriptError : std::runtime_error {
    IomSubscriptError() : std::runtime_error("Subscript out of range") {}
};

// Switch input of row `row` changed to on (Off->On) or off (On->Off): a keystroke, or a
// value written to the row's simulator port (increment mode: the current value plus the
// row's amount, kept within the function's range; absolute mode: a percentage of the
// range width, -1 meaning no action). A row whose function lies outside the table does
// nothing; a row outside the table throws IomSubscriptError.
void IomSwitchAction(int row, bool on);

// Value an analogue reading gives the row's function, or nullopt when the row's limits
// leave nothing to send for it (a division by zero, limits that are no 16-bit numbers).
std::optional<float> iomAnalogueValue(const IomRow& row, const FunctionEntry& f, int reading);

// Sends an analogue reading of row `row` to its simulator port. A row whose function lies
// outside the table does nothing; a row outside the table throws IomSubscriptError.
void IomAnalogueAction(int row, int reading);

// LED value after the bit selection of macro number `macro` (0: none): 1 when the value,
// rounded half to even, has a bit in common with the macro number, else 0. A value
// beyond 16 bits uses the low 16 bits of its rounded value; NaN or infinity selects none.
float iomLedValue(float v, int macro);
