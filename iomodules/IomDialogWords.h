#pragma once
// The numbers the I/O module dialog and its point editors compute before they show or
// send them: the live input report, the LED walk, and the command values of the editors.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

namespace IomWords {

// What a module's input report says: 48 inputs (true = active) and 8 channel readings.
// Characters missing from a short report read as 0.
struct LiveReport {
    std::array<bool, 48> active{};
    std::array<int, 8> channel{};
};
LiveReport decodeLiveReport(const QByteArray& report);

// The report the live display starts from: 25 characters 0 and a blank.
QByteArray primeReport();

// One tick of the LED walk: advances the counters and gives the command 10 value
// (LED index in the high byte, 1 on / 0 off in the low byte).
struct LedWalkStep {
    int16_t value = 0;
    bool on = false;
};
LedWalkStep ledWalkTick(int16_t& tick, int16_t& index, bool paused);

// Command 10 for one LED.
int16_t ledValue(int index, bool on);
// Command 11: the LED's master bits in the high byte, its index in the low byte.
int16_t mastersValue(int index, int masters);
// Command 13: the switch type the module runs (Repeat runs as On/Off) and the input + 1.
int16_t switchTypeValue(int switchType, int input);
// Command 14: the debounce time t in both bytes, t x 256 + t rounded half to even;
// nullopt outside 0..20.
std::optional<int16_t> debounceValue(double t);

} // namespace IomWords
