#pragma once
// Constant name lists and the built-in gauge types.

#include <QString>
#include <array>
#include <cstdint>

// Names the windows show for FunctionClass (0..11), FunctionKind (0..7) and FunctionDataType (0..8).
extern const std::array<QString, 12> CategoryNames;
extern const std::array<QString, 8> SignalTypeNames;
extern const std::array<QString, 9> DataTypeNames;

// Writes the categories 0..11 and, from the unit-type table, gauge-type entries 1..29.
void InitConstants();

// Sets name to the name of the last entry among 1..29 whose number matches; leaves it
// unchanged when none matches.
void GetGaugeTypeName(int16_t number, QString& name);
