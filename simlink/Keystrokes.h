#pragma once
// Keystrokes typed into the simulator for keystroke switches of the I/O modules.
//
// A keystroke code is 16 bits: bit 15 Ctrl, bit 14 Shift, bits 8..13 the key-name index
// (0 none, 1 the character in bits 0..7, 2..37 a named key), bits 0..7 the character.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

inline constexpr int KeyNameLast = 37;
extern const std::array<QString, KeyNameLast + 1> KeyNames;

// The caption the switch editor shows for a keystroke switch.
extern QString KeyNameScratch;

// Tells whether the run window is minimized, so the simulator owns the keyboard focus.
// Set by the run window when it is created; unset means not minimized.
extern std::function<bool()> RunWindowMinimized;

// The key notation of a code ("^" Ctrl, "+" Shift, named keys and reserved characters in
// braces). nullopt when the code names no key: index 0, or an index without a name.
std::optional<QString> keystrokeNotation(uint16_t code);

void SendKeystroke(uint16_t code);
void ConvertKeytoName(uint16_t code);
